#pragma once
// The look file (assets/look.json): the render settings (sky, ambient light, fog, sun) and the
// palette of named colours the scene builders paint with, kept in one place instead of in code.
// Read by the strict reader (scenes/DataReader.h) like the levels and the tuning: every section
// and field is optional (a field left out keeps the renderer's default), an unknown one or a value
// of the wrong kind is an error naming the file and the field.
//
//   {"sky": {"top": "#5EC8F2", "horizon": "#CDEFFF"},
//    "ambient": {"color": "#FFFFFF", "intensity": 0.45},
//    "fog": {"enabled": true, "color": "#CDEFFF", "start": 45, "end": 190},
//    "light": {"color": "#FFF2DB", "intensity": 1.0, "euler": [50, 30, 0]},
//    "palette": {"Water": "#2FA3E6", "Shadow": "#00000040"}}
//
// The fog fades into the sky's horizon unless it names a colour; "light.euler" turns the sun
// (degrees about x, y and z) from shining along +z.

#include <map>
#include <string>
#include <string_view>

#include "graphics/Color.h"
#include "graphics/Graphics.h"
#include "scenes/DataReader.h"

namespace scenes {

struct Look {
  engine::RenderSettings render;
  std::map<std::string, engine::Color, std::less<>> palette;

  // A palette colour; an unknown name throws std::out_of_range naming it.
  engine::Color color(std::string_view name) const;
};

Loaded<Look> ParseLook(std::string_view text, const std::string& source);
Loaded<Look> LoadLookFile(const std::string& path);

}  // namespace scenes
