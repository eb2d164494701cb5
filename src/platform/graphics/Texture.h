#pragma once
// An RGBA image (8 bits per channel, sRGB, rows from the bottom up as texture coordinates run).
// Textures are shared (std::shared_ptr<Texture>); changing the pixels bumps version() so the
// renderer uploads the new content before its next frame.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/Color.h"

namespace engine {

enum class TextureWrap { Repeat, Clamp };
enum class TextureFilter { Linear, Nearest };

class Texture {
 public:
  // `rgba` holds width * height * 4 bytes, row 0 at v = 0. Throws std::invalid_argument when the
  // size does not fit or a side is not positive.
  Texture(int width, int height, std::vector<std::uint8_t> rgba, std::string name = {});
  static std::shared_ptr<Texture> Create(int width, int height, const Color& fill, std::string name = {});
  // A PNG (or any format stb_image reads). Throws std::runtime_error naming the file.
  static std::shared_ptr<Texture> FromFile(const std::string& path);
  // One white pixel: what a material without a texture samples.
  static std::shared_ptr<const Texture> White();

  int width() const { return m_Width; }
  int height() const { return m_Height; }
  const std::string& name() const { return m_Name; }
  const std::vector<std::uint8_t>& pixels() const { return m_Pixels; }
  Color GetPixel(int x, int y) const;           // coordinates clamped into the image
  void SetPixel(int x, int y, const Color& c);  // outside the image: ignored
  // Replaces every pixel; the size must match. Throws std::invalid_argument otherwise.
  void SetPixels(std::vector<std::uint8_t> rgba);

  TextureWrap wrap() const { return m_Wrap; }
  void SetWrap(TextureWrap w);
  TextureFilter filter() const { return m_Filter; }
  void SetFilter(TextureFilter f);

  std::uint64_t id() const { return m_Id; }
  // Changes with every edit of the pixels or the sampling settings.
  std::uint64_t version() const { return m_Version; }

 private:
  int m_Width;
  int m_Height;
  std::vector<std::uint8_t> m_Pixels;
  std::string m_Name;
  TextureWrap m_Wrap = TextureWrap::Repeat;
  TextureFilter m_Filter = TextureFilter::Linear;
  std::uint64_t m_Id;
  std::uint64_t m_Version = 1;
};

// Generated art: the patterns the look is made of, made once at start-up.
namespace Textures {
// `cells` x `cells` squares alternating a and b (the finish gate's chequers).
std::shared_ptr<Texture> Checker(int size, int cells, const Color& a, const Color& b);
// `count` stripes across v, `ratio` of each period in `stripe`, the rest `base` (water, barriers).
std::shared_ptr<Texture> Stripes(int size, int count, float ratio, const Color& base, const Color& stripe);
// `base` with `count` random dots of `dot` colour (sand speckles, grass tufts); same seed, same image.
std::shared_ptr<Texture> Speckles(int size, int count, const Color& base, const Color& dot,
                                  std::uint32_t seed);
// White rounded rectangle with soft edges on clear (buttons, panels); corner radius in pixels.
std::shared_ptr<Texture> RoundedRect(int width, int height, int radius);
// A round white dot fading out to clear towards its edge (particles, soft shadow discs).
std::shared_ptr<Texture> SoftDot(int size, float hardness = 0.4f);
}  // namespace Textures

}  // namespace engine
