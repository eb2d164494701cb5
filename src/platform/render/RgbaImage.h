#pragma once
// A frame read back from the screen: RGBA bytes, top row first (as PNG files store them).

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/Color.h"

namespace engine {

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  bool empty() const { return width <= 0 || height <= 0; }
  // (0, 0) is the top-left pixel; outside the image reads as clear.
  Color At(int x, int y) const;
  // Writes a PNG. False, with `error` saying why, when the file cannot be written.
  bool SavePng(const std::string& path, std::string* error = nullptr) const;
  // Reads a PNG (tests compare screenshots with this).
  static RgbaImage LoadPng(const std::string& path, std::string* error = nullptr);
};

}  // namespace engine
