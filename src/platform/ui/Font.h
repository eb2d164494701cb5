#pragma once
// A font baked into a glyph atlas (white, coverage in alpha) with stb_truetype, and the text
// layout texts use: lines, word wrap, alignment, best fit, outlines. Sizes are in canvas units;
// the atlas is baked once at a large size and scaled.
//
// An outline is what 8 copies of each glyph, moved by the outline width along the axes and the
// diagonals and drawn in the outline colour under the glyphs, give. Drawing those copies samples
// the atlas 8 more times per pixel, which a software rasteriser feels; so for the outline widths
// a game prepares (as a share of the font size) the atlas also holds outline tiles: each glyph's
// coverage of its 8 copies, 1 - the product of (1 - alpha) over them, made once with a margin of
// the width. A text whose width has a tile set draws one quad per glyph for its outline; any other
// width falls back to the 8 copies (the same look, the old cost).
//
// The game's font is DejaVu Sans Bold: assets/fonts/DejaVuSans-Bold.ttf when present, else the
// system's copy (fonts-dejavu-core). Characters the font lacks show as '?'.

#include <cstdint>
#include <memory>
#include <mutex>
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
  // Bakes a TrueType file, with outline tiles for `outlines` (outline widths over font sizes);
  // nullptr and an error naming the file when it cannot.
  static std::shared_ptr<const Font> Load(const std::string& path, float bakeSize = 64.0f,
                                          const std::vector<float>& outlines = {});
  // Adds outline tiles to the shared game font for these outline widths over font sizes: when the
  // font is baked (the first text that needs it), or at once when it is there already, making the
  // atlas again (a new texture, uploaded at its next draw). Call it while loading, before the texts
  // that use these widths are drawn, never in the middle of a race.
  static void PrepareDefaultOutlines(const std::vector<float>& outlines);

  const std::string& name() const { return m_Name; }
  // The atlas texture: the glyphs and their outline tiles. Their place (every uv, the atlas's
  // size) is known from the bake on; the pixels are made the first time this is asked for, which
  // is the first draw of a text (a run that never draws, headless, never makes them: the tiles'
  // coverage costs tens of milliseconds). Later outline widths make them again at once.
  std::shared_ptr<const Texture> atlas() const;
  bool atlasMade() const;   // whether the pixels are made yet
  int atlasHeight() const;  // rows of the atlas (its width is the packed glyphs' side)
  int atlasWidth() const { return m_Side; }
  // Distance between baselines at size 1 (times the font size).
  float lineHeight() const { return m_LineHeight; }
  float ascent() const { return m_Ascent; }
  float descent() const { return m_Descent; }  // below the baseline: negative
  float bakeSize() const { return m_BakeSize; }

  // Lays `text` out in `rect` (local canvas units) and adds its quads: the outline first (one
  // tile per glyph, or the 8 copies), then the glyphs. Returns the size actually used (best fit
  // may shrink it).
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
    float advance = 0.0f;  // at size 1
    int index = -1;        // in the font's baked glyphs; -1: none
  };
  const Glyph& GlyphFor(char32_t c) const;

  // The outline tiles for one outline width: per baked glyph its quad (the glyph's grown by the
  // margin, at size 1) and where its tile is in the atlas.
  struct OutlineLayer {
    float offset = 0.0f;  // the outline width in atlas texels: width / font size * bake size
    int margin = 0;       // texels the tiles reach beyond their glyphs on every side
    std::vector<Glyph> tiles;
  };
  // The tiles for an outline width in atlas texels (within 1/16 of a texel), or nullptr.
  const OutlineLayer* OutlineFor(float offsetTexels) const;
  const std::vector<OutlineLayer>& outlines() const { return m_Outlines; }

  Font() = default;

 private:
  friend struct FontBaker;
  // Outline tiles for these widths over sizes, the ones not there yet; then the atlas again.
  void AddOutlines(const std::vector<float>& outlines);
  // The place of the glyphs and tiles in the atlas (uvs, outline layers, size), no pixels.
  void MakeAtlas();
  std::shared_ptr<const Texture> MakeAtlasPixels() const;

  struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // texels of the packed glyphs, rows from the top
  };
  std::string m_Name;
  float m_BakeSize = 64.0f;
  int m_Side = 0;                    // the packed glyphs' square
  std::vector<std::uint8_t> m_Pack;  // their coverage, m_Side x m_Side, rows from the top
  std::vector<Box> m_Boxes;          // per baked glyph
  std::vector<float> m_OutlineOffsets;
  std::vector<OutlineLayer> m_Outlines;
  // Where MakeAtlas put the tiles: what MakeAtlasPixels fills in.
  struct TilePlace {
    int layer, glyph, x, y;
  };
  int m_AtlasRows = 0;
  std::vector<TilePlace> m_Tiles;
  std::vector<int> m_Margins;
  std::vector<float> m_TileOffsets;
  mutable std::mutex m_AtlasMutex;
  mutable std::shared_ptr<const Texture> m_Atlas;
  std::unordered_map<char32_t, Glyph> m_Glyphs;
  Glyph m_Missing{};
  float m_LineHeight = 1.2f;
  float m_Ascent = 0.9f;
  float m_Descent = -0.2f;
};

// The coverage 8 copies of a glyph give when moved by `offset` texels along the axes and the
// diagonals, over the glyph's box grown by `margin` on every side (rows as `alpha`'s): each copy
// sampled as the GPU samples it (bilinear at the texel's centre, nothing outside the copy's quad),
// 1 - the product of (1 - alpha) over the copies, rounded to bytes. `alpha` is the glyph's own
// box, `width` x `height`, rows `stride` bytes apart.
std::vector<std::uint8_t> OutlineCoverage(const std::uint8_t* alpha, int width, int height, int stride,
                                          float offset, int margin);

// UTF-8 to code points; each broken sequence (its longest valid start, or one stray byte) reads as
// one U+FFFD. Encoding leaves out surrogates and values past U+10FFFF.
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);

}  // namespace engine
