#pragma once
// The game's own logger. Every message is dropped: Log, Warn and Error take any number of message
// strings and do nothing. Diagnostics that must be seen go to the platform log (engine/Log.h).

#include <string_view>
#include <type_traits>

namespace Vorning {

class Logger {
 public:
  template <class... M>
  requires(std::is_convertible_v<const M&, std::string_view>&&...) static void Log(const M&...) {}
  template <class... M>
  requires(std::is_convertible_v<const M&, std::string_view>&&...) static void Warn(const M&...) {}
  template <class... M>
  requires(std::is_convertible_v<const M&, std::string_view>&&...) static void Error(const M&...) {}
};

}  // namespace Vorning
