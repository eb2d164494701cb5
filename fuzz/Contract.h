#pragma once
// What every fuzz target checks besides "no crash": a parser either gives a valid result or one
// clear line of error, never both, never neither. A broken rule stops the run with the input that
// broke it (libFuzzer keeps it as a crash-* file).

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/Log.h"

namespace fuzz {

[[noreturn]] inline void Broken(std::string_view rule, std::string_view detail = {}) {
  std::fprintf(stderr, "contract broken: %.*s\n%.*s\n", static_cast<int>(rule.size()), rule.data(),
               static_cast<int>(detail.size()), detail.data());
  std::abort();
}

inline void Require(bool ok, std::string_view rule, std::string_view detail = {}) {
  if (!ok) Broken(rule, detail);
}

// One line that names where it comes from.
inline void RequireErrorLine(const std::string& error, std::string_view source) {
  Require(!error.empty(), "an error without a message");
  Require(error.find('\n') == std::string::npos, "an error of more than one line", error);
  Require(error.rfind(source, 0) == 0, "an error that does not name its source", error);
}

// The log would drown the fuzzer's own output; it is still there for observers.
inline void QuietLog() {
  static const bool once = [] {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    return true;
  }();
  (void)once;
}

}  // namespace fuzz
