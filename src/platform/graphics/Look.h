#pragma once
// The look file (assets/look.json): the render settings (sky, ambient light, fog, sun) and the
// palette of named colours scene builders paint with, kept in one place instead of in code.

#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "graphics/Color.h"
#include "graphics/Graphics.h"

namespace engine {

struct Look {
  RenderSettings render;
  std::map<std::string, Color, std::less<>> palette;

  // Throws std::runtime_error naming `source`, the field and what was expected.
  static Look FromJson(const nlohmann::json& data, std::string_view source = "look");
  static Look FromJsonFile(const std::string& path);
  // A palette colour; an unknown name throws std::out_of_range naming it.
  Color color(std::string_view name) const;
};

}  // namespace engine
