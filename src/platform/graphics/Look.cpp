/*
 * Turns look data in JSON into a Look. FromJsonFile opens and parses the file, then hands the
 * result to FromJson with the path as the name used in errors; color() later reads the palette
 * filled there.
 */
#include "graphics/Look.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace engine {

Look Look::FromJson(const nlohmann::json& data, std::string_view source) {
  Look look;
  look.render = RenderSettings::FromJson(data, source);
  // Without a "palette" field the map stays empty, and each later color() call throws.
  if (auto it = data.find("palette"); it != data.end()) {
    if (!it->is_object())
      throw std::runtime_error(std::string(source) + ": field 'palette': expected an object");
    for (auto e = it->begin(); e != it->end(); ++e) {
      // A value that is not a string gives nullopt, so it shares the error for a malformed colour.
      std::optional<Color> c = e->is_string() ? Color::TryFromHex(e->get<std::string>()) : std::nullopt;
      if (!c) {
        throw std::runtime_error(std::string(source) + ": field 'palette." + e.key() +
                                 "': expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
      }
      look.palette.emplace(e.key(), *c);
    }
  }
  return look;
}

Look Look::FromJsonFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error(path + ": cannot open the file");
  nlohmann::json data;
  try {
    data = nlohmann::json::parse(in);
  } catch (const nlohmann::json::parse_error& e) {
    throw std::runtime_error(path + ": not valid JSON (" + e.what() + ")");
  }
  return FromJson(data, path);
}

Color Look::color(std::string_view name) const {
  // The map's std::less<> lets find() compare the string_view directly, without building a
  // std::string.
  auto it = palette.find(name);
  if (it == palette.end())
    throw std::out_of_range("the look has no colour named '" + std::string(name) + "'");
  return it->second;
}

}  // namespace engine
