#pragma once
// A font baked into a glyph atlas (white, coverage in alpha) with stb_truetype, and the text
// layout texts use: lines, word wrap, alignment, best fit, outline copies. Sizes are in canvas
// units; the atlas is baked once at a large size and scaled.
//
// The game's font is DejaVu Sans Bold: assets/fonts/DejaVuSans-Bold.ttf when present, else the
// system's copy (fonts-dejavu-core). Characters the font lacks show as '?'.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "graphics/Texture.h"
#include "ui/Rect.h"
#include "ui/UiMesh.h"

namespace engine {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

struct TextSettings {
  float fontSize = 48.0f;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  float lineSpacing = 1.0f;
  bool wrap = true;            // break lines at the rect's width
  bool clipVertically = true;  // drop lines below the rect
  bool bestFit = false;
  float minSize = 10.0f;
  float outlineWidth = 0.0f;  // 0: no outline
  Color outlineColor = Colors::black;
};

class Font {
 public:
  // The shared game font; nullptr (and one error in the log) when no font file is found.
  static std::shared_ptr<const Font> Default();
  // Bakes a TrueType file; nullptr and an error naming the file when it cannot.
  static std::shared_ptr<const Font> Load(const std::string& path, float bakeSize = 64.0f);

  const std::string& name() const { return m_Name; }
  const std::shared_ptr<const Texture>& atlas() const { return m_Atlas; }
  // Distance between baselines at size 1 (times the font size).
  float lineHeight() const { return m_LineHeight; }
  float ascent() const { return m_Ascent; }
  float descent() const { return m_Descent; }  // below the baseline: negative

  // Lays `text` out in `rect` (local canvas units) and adds its quads, outline copies first.
  // Returns the size actually used (best fit may shrink it).
  float Generate(std::string_view text, const TextSettings& s, const Rect& rect, const Color& color,
                 UiMesh& out) const;
  // Width and height the text needs at `fontSize`, wrapping at `wrapWidth` when it is positive.
  Vector2 Measure(std::string_view text, float fontSize, float lineSpacing = 1.0f,
                  float wrapWidth = 0.0f) const;
  // The lines the text breaks into (wrapping at `wrapWidth` when positive).
  std::vector<std::u32string> BreakLines(std::string_view text, float fontSize, float wrapWidth) const;
  float LineWidth(const std::u32string& line, float fontSize) const;

  struct Glyph {
    Rect quad;  // at size 1, relative to the pen on the baseline
    Rect uv;
    float advance;  // at size 1
  };
  const Glyph& GlyphFor(char32_t c) const;

  Font() = default;

 private:
  friend struct FontBaker;
  std::string m_Name;
  std::shared_ptr<const Texture> m_Atlas;
  std::unordered_map<char32_t, Glyph> m_Glyphs;
  Glyph m_Missing{};
  float m_LineHeight = 1.2f;
  float m_Ascent = 0.9f;
  float m_Descent = -0.2f;
};

// UTF-8 to code points; each broken sequence (its longest valid start, or one stray byte) reads as
// one U+FFFD. Encoding leaves out surrogates and values past U+10FFFF.
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);

}  // namespace engine
