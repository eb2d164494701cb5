/*
 * Holds the run's settings as one JSON object in a function-local static, beside the name that
 * error messages use for them. LoadFile works on local values and puts the new object and name in
 * place only after every check has passed, while Set replaces both at once. Section hands out
 * references into the held object, so one kept across a later LoadFile or Set would dangle.
 */
#include "services/Settings.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace engine {

namespace {
struct State {
  nlohmann::json root = nlohmann::json::object();
  std::string source = "settings";
};
State& S() {
  static State s;
  return s;
}
}  // namespace

bool Settings::LoadFile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = path + ": cannot be read (" + std::strerror(errno) + ")";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  nlohmann::json root;
  try {
    root = nlohmann::json::parse(text.str());
  } catch (const nlohmann::json::parse_error& e) {
    if (error) *error = path + ": not valid JSON (" + e.what() + ")";
    return false;
  } catch (const nlohmann::json::exception& e) {  // a number too large for a double (1e400)
    if (error) *error = path + ": not a usable JSON value (" + e.what() + ")";
    return false;
  }
  if (!root.is_object()) {
    if (error) *error = path + ": expected a JSON object at the top";
    return false;
  }
  S().root = std::move(root);
  S().source = path;
  return true;
}

void Settings::Set(nlohmann::json root, std::string source) {
  S().root = root.is_object() ? std::move(root) : nlohmann::json::object();
  S().source = std::move(source);
}

const nlohmann::json& Settings::Root() { return S().root; }

const nlohmann::json& Settings::Section(std::string_view name) {
  static const nlohmann::json empty = nlohmann::json::object();
  // A value that is present but no object, such as "ads": 3, reads as empty just like a missing
  // one.
  auto it = S().root.find(name);
  return it != S().root.end() && it->is_object() ? *it : empty;
}

const std::string& Settings::source() { return S().source; }

}  // namespace engine
