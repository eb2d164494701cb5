/*
 * Reads single pixels out of an RGBA image and moves whole images to and from PNG files with the
 * stb libraries. Reading, saving and loading all count on the same layout: rows without padding,
 * four bytes a pixel. The PNG writer's code is compiled here.
 */
#include "render/RgbaImage.h"

#include <cerrno>
#include <cstring>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wcast-align"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

// The PNG reader lives in the graphics module (Texture::FromFile); its declarations suffice here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace engine {

Color RgbaImage::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return Colors::clear;
  // The sum is done in size_t, so large images do not overflow int. With width 10, pixel (3, 2)
  // starts at byte (2 * 10 + 3) * 4 = 92.
  const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

bool RgbaImage::SavePng(const std::string& path, std::string* error) const {
  if (empty()) {
    if (error) *error = "there is no image to write";
    return false;
  }
  // Cleared so that an older failure is not given as the reason; if it stays 0, the message ends
  // after the path.
  errno = 0;
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    if (error)
      *error = "cannot write " + path + (errno ? std::string(": ") + std::strerror(errno) : std::string());
    return false;
  }
  return true;
}

RgbaImage RgbaImage::LoadPng(const std::string& path, std::string* error) {
  RgbaImage img;
  int channels = 0;
  // The flip setting is shared by stb's users, so it is set before loading to keep the top row
  // first.
  stbi_set_flip_vertically_on_load(0);
  // The final 4 asks for four channels whatever the file holds; `channels` receives the file's own
  // count and is not used.
  unsigned char* data = stbi_load(path.c_str(), &img.width, &img.height, &channels, 4);
  if (!data) {
    if (error) *error = "cannot read " + path + ": " + stbi_failure_reason();
    img.width = img.height = 0;
    return img;
  }
  img.rgba.assign(data,
                  data + static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height) * 4);
  stbi_image_free(data);
  return img;
}

}  // namespace engine
