#pragma once
// The run's settings: one JSON object read at start-up (--settings FILE, else settings.json in the
// assets folder when there is one), split into sections by service ("application", later the ad
// and analytics services). Each service checks its own section and names the file and field in
// its errors.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

class Settings {
 public:
  // Reads `path`; false with `error` naming the file (and where the JSON broke) when it cannot be
  // read or is not a JSON object. Nothing changes on failure.
  static bool LoadFile(const std::string& path, std::string* error);
  // Replaces the settings (tests, or no file): `root` must be an object.
  static void Set(nlohmann::json root, std::string source = "settings");
  static const nlohmann::json& Root();
  // The section's object, or an empty object when absent.
  static const nlohmann::json& Section(std::string_view name);
  // The file name used in error messages.
  static const std::string& source();
};

}  // namespace engine
