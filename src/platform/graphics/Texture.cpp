/*
 * Builds RGBA byte images from a fill colour, an image file or a per-pixel formula, and tracks
 * their edits. Every route ends in the Texture constructor, which checks the byte count against
 * the size and takes a fresh id. Changing pixels or sampling settings raises the version, so id
 * and version together tell a holder when its copy is stale. The generators compute a colour per
 * pixel through Paint, except Speckles, which stamps dots onto a filled image.
 */
#include "graphics/Texture.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <stdexcept>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wcast-align"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image.h>
#pragma GCC diagnostic pop

#include "engine/Math.h"

namespace engine {

namespace {
// Atomic, so textures built on different threads still get distinct ids; counting starts at 1.
std::atomic<std::uint64_t> s_NextTextureId{1};

// Clamps first, since converting an out-of-range float to a byte is undefined, then adds 0.5 to
// round to nearest: 0.5 gives 127.5 + 0.5 = 128.
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(Mathf::Clamp01(v) * 255.0f + 0.5f); }

// A tiny generator of our own so generated art is the same everywhere.
struct Xorshift {
  std::uint32_t s;
  // A zero state would stay zero through every shift and xor, so seed 0 is swapped for a fixed
  // non-zero one.
  explicit Xorshift(std::uint32_t seed) : s(seed ? seed : 0x9E3779B9u) {}
  std::uint32_t Next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
  }
  // Keeps the top 24 bits, which a float holds exactly, and divides by 2^24, so the result lies in
  // [0, 1) and never reaches 1.
  float Unit() { return static_cast<float>(Next() >> 8) / 16777216.0f; }
};
}  // namespace

Texture::Texture(int width, int height, std::vector<std::uint8_t> rgba, std::string name)
    : m_Width(width),
      m_Height(height),
      m_Pixels(std::move(rgba)),
      m_Name(std::move(name)),
      m_Id(s_NextTextureId.fetch_add(1)) {
  if (width <= 0 || height <= 0) {
    throw std::invalid_argument("texture '" + m_Name + "': size " + std::to_string(width) + " x " +
                                std::to_string(height) + " is not positive");
  }
  // Widened before multiplying, so the product is not computed in int.
  if (m_Pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    throw std::invalid_argument("texture '" + m_Name + "': expected " + std::to_string(width * height * 4) +
                                " bytes, got " + std::to_string(m_Pixels.size()));
  }
}

std::shared_ptr<Texture> Texture::Create(int width, int height, const Color& fill, std::string name) {
  // Checked before the allocation below: a negative side cast to size_t would ask for an enormous
  // buffer before the constructor could refuse it.
  if (width <= 0 || height <= 0) {
    throw std::invalid_argument("texture '" + name + "': size is not positive");
  }
  std::vector<std::uint8_t> px(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  for (std::size_t k = 0; k < px.size(); k += 4) {
    px[k] = Byte(fill.r);
    px[k + 1] = Byte(fill.g);
    px[k + 2] = Byte(fill.b);
    px[k + 3] = Byte(fill.a);
  }
  return std::make_shared<Texture>(width, height, std::move(px), std::move(name));
}

std::shared_ptr<Texture> Texture::FromFile(const std::string& path) {
  int w = 0, h = 0, channels = 0;
  // Image files are usually decoded top row first; flipping puts the bottom row at index 0, as the
  // class expects.
  stbi_set_flip_vertically_on_load(1);
  // The final 4 forces four channels whatever the file holds, so the copy below can count on w * h
  // * 4 bytes.
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (!data) throw std::runtime_error(path + ": cannot read the image (" + stbi_failure_reason() + ")");
  std::vector<std::uint8_t> px(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  stbi_image_free(data);
  return std::make_shared<Texture>(w, h, std::move(px), path);
}

std::shared_ptr<const Texture> Texture::White() {
  // Made on the first call and then shared by all callers, who get it as const and so cannot
  // repaint it.
  static const std::shared_ptr<const Texture> white = Create(1, 1, Colors::white, "White");
  return white;
}

Color Texture::GetPixel(int x, int y) const {
  x = std::clamp(x, 0, m_Width - 1);
  y = std::clamp(y, 0, m_Height - 1);
  const std::uint8_t* p = &m_Pixels[(static_cast<std::size_t>(y) * m_Width + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture::SetPixel(int x, int y, const Color& c) {
  if (x < 0 || y < 0 || x >= m_Width || y >= m_Height) return;
  std::uint8_t* p = &m_Pixels[(static_cast<std::size_t>(y) * m_Width + x) * 4];
  p[0] = Byte(c.r);
  p[1] = Byte(c.g);
  p[2] = Byte(c.b);
  p[3] = Byte(c.a);
  // Raised once per pixel written; an ignored write outside the image returns earlier and leaves
  // the version alone.
  ++m_Version;
}

void Texture::SetPixels(std::vector<std::uint8_t> rgba) {
  // Width and height stay fixed, so only an equal byte count fits. On a throw the old pixels and
  // version remain.
  if (rgba.size() != m_Pixels.size()) {
    throw std::invalid_argument("texture '" + m_Name + "': expected " + std::to_string(m_Pixels.size()) +
                                " bytes, got " + std::to_string(rgba.size()));
  }
  m_Pixels = std::move(rgba);
  ++m_Version;
}

void Texture::SetWrap(TextureWrap w) {
  m_Wrap = w;
  ++m_Version;
}

void Texture::SetFilter(TextureFilter f) {
  m_Filter = f;
  ++m_Version;
}

namespace Textures {

namespace {
// Calls colourAt(x, y) once per pixel, starting from the bottom row, and stores the result as
// bytes.
std::shared_ptr<Texture> Paint(int w, int h, const char* name, auto&& colourAt) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      Color c = colourAt(x, y);
      std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
      p[0] = Byte(c.r);
      p[1] = Byte(c.g);
      p[2] = Byte(c.b);
      p[3] = Byte(c.a);
    }
  }
  return std::make_shared<Texture>(w, h, std::move(px), name);
}
}  // namespace

std::shared_ptr<Texture> Checker(int size, int cells, const Color& a, const Color& b) {
  cells = std::max(cells, 1);
  auto t = Paint(size, size, "Checker", [&](int x, int y) {
    // Integer division maps pixels to cells, and uneven sizes spread the remainder: size 10 with 3
    // cells gives columns 4, 3 and 3 pixels wide. The cell at (0, 0) gets colour a.
    int cx = x * cells / size, cy = y * cells / size;
    return ((cx + cy) % 2 == 0) ? a : b;
  });
  // Linear filtering would blur the hard edges between squares.
  t->SetFilter(TextureFilter::Nearest);
  return t;
}

std::shared_ptr<Texture> Stripes(int size, int count, float ratio, const Color& base, const Color& stripe) {
  count = std::max(count, 1);
  return Paint(size, size, "Stripes", [&](int, int y) {
    // Position within the current period, 0 to 1, taken at the pixel centre. With size 8 and count
    // 2, rows 0 to 3 give 0.125, 0.375, 0.625 and 0.875, so a ratio of 0.5 paints the first two.
    float phase = std::fmod((static_cast<float>(y) + 0.5f) * count / static_cast<float>(size), 1.0f);
    return phase < ratio ? stripe : base;
  });
}

std::shared_ptr<Texture> Speckles(int size, int count, const Color& base, const Color& dot,
                                  std::uint32_t seed) {
  auto t = Texture::Create(size, size, base, "Speckles");
  Xorshift rng(seed);
  for (int k = 0; k < count; ++k) {
    // Each dot draws x, y and radius in this order; changing the order or number of draws changes
    // the image for a given seed.
    int x = static_cast<int>(rng.Unit() * size), y = static_cast<int>(rng.Unit() * size);
    // Unit() * 2 is below 2, so the radius is 1 or 2 pixels.
    int r = 1 + static_cast<int>(rng.Unit() * 2.0f);
    for (int dy = -r; dy <= r; ++dy) {
      for (int dx = -r; dx <= r; ++dx) {
        // Wrap so the pattern tiles.
        if (dx * dx + dy * dy <= r * r) t->SetPixel((x + dx + size) % size, (y + dy + size) % size, dot);
      }
    }
  }
  return t;
}

std::shared_ptr<Texture> RoundedRect(int width, int height, int radius) {
  // Capped at half the shorter side, so opposite corners cannot overlap.
  float r = static_cast<float>(std::clamp(radius, 0, std::min(width, height) / 2));
  return Paint(width, height, "RoundedRect", [&](int x, int y) {
    // Distance outside the rounded shape, in pixels (negative inside), from the pixel centre.
    float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
    float qx = std::max(std::abs(px - width * 0.5f) - (width * 0.5f - r), 0.0f);
    float qy = std::max(std::abs(py - height * 0.5f) - (height * 0.5f - r), 0.0f);
    float d = std::sqrt(qx * qx + qy * qy) - r;
    // A ramp one pixel wide across the outline: opaque at d = -0.5, half at 0, clear from 0.5
    // outwards.
    float alpha = Mathf::Clamp01(0.5f - d);
    return Color{1, 1, 1, alpha};
  });
}

std::shared_ptr<Texture> SoftDot(int size, float hardness) {
  // Stays below 1 so that the division by 1 - hardness is never by zero.
  hardness = Mathf::Clamp(hardness, 0.0f, 0.99f);
  return Paint(size, size, "SoftDot", [&](int x, int y) {
    // Maps pixel centres to -1..1 across the image, so d is 0 in the middle and 1 where the circle
    // touches the sides; the corners lie beyond 1 and end up clear.
    float dx = (static_cast<float>(x) + 0.5f) / size * 2.0f - 1.0f;
    float dy = (static_cast<float>(y) + 0.5f) / size * 2.0f - 1.0f;
    float d = std::sqrt(dx * dx + dy * dy);
    float alpha = d <= hardness ? 1.0f : Mathf::Clamp01((1.0f - d) / (1.0f - hardness));
    // Smoothstep flattens the fade at both ends. With hardness 0.4, d = 0.85 gives a linear 0.25,
    // which becomes about 0.16.
    return Color{1, 1, 1, alpha * alpha * (3.0f - 2.0f * alpha)};
  });
}

}  // namespace Textures

}  // namespace engine
