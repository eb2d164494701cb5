/*
 * Reads the draw-state file from the data folder and parses it into keys; whatever goes wrong, the
 * caller gets an empty list and can carry on.
 */
#include "app/WarmUp.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Log.h"
#include "services/Application.h"

namespace app {

std::vector<engine::DrawKey> ReadWarmUpList() {
  const std::string& data = engine::Application::dataPath();
  // No data folder returns silently, while a file that cannot be opened logs a warning and one
  // that fails to parse logs an error.
  if (data.empty()) return {};
  const std::filesystem::path file = std::filesystem::path(data) / kDrawStatesFile;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    engine::Log::Warning("No " + file.string() + "; the first frames make their draw states as they meet them.");
    return {};
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::string error;
  std::optional<std::vector<engine::DrawKey>> keys = engine::ParseDrawKeys(text.str(), &error);
  if (!keys) {
    engine::Log::Error(file.string() + ": " + error + "; no warm-up.");
    return {};
  }
  return std::move(*keys);
}

}  // namespace app
