/*
 * Bakes a TrueType file into one glyph atlas and lays text out as quads that point into it.
 * FontBaker packs the glyphs and stores metrics at size 1; AddOutlines and MakeAtlas then decide
 * where glyphs and outline tiles sit, and MakeAtlasPixels fills in the texture once atlas() asks
 * for it. Generate breaks text into lines, places the glyphs and picks tiles or shifted copies for
 * the outline. A glyph's index ties its box, quad and tiles together, so it must match the baking
 * order. The default font sits behind its own mutex, with early outline requests kept until it is
 * baked.
 */
#include "ui/Font.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

#include "engine/Log.h"
#include "engine/Unicode.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// UTF-8

std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  // A code point takes at least one byte, so the byte count is enough room for the result.
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    // The loop has no increment of its own: it relies on this call moving i forward, also over a
    // broken sequence.
    const int c = unicode::NextCodePoint(s, i);
    out.push_back(c < 0 ? char32_t{0xFFFD} : static_cast<char32_t>(c));
  }
  return out;
}

std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) unicode::AppendUtf8(out, c);
  return out;
}

// ---------------------------------------------------------------------------------------------
// Baking

namespace {

// Outline widths further apart than this (in atlas texels) get tiles of their own.
constexpr float kOutlineTolerance = 1.0f / 16.0f;
// Texels between tiles, as between the packed glyphs.
constexpr int kTilePadding = 2;
// The atlas grows downwards for outline tiles up to this many times the packed glyphs' side.
constexpr int kMaxAtlasRows = 4;

// The 8 directions of the outline copies, at unit width.
constexpr float kDiagonal = 0.7071f;
// The set is symmetric in y, so the same table serves the atlas, whose rows run downwards, and
// Generate, where y runs upwards.
constexpr float kOutlineDirections[8][2] = {{1, 0}, {-1, 0}, {0, 1},         {0, -1},
                                            {kDiagonal, kDiagonal},  {-kDiagonal, kDiagonal},
                                            {kDiagonal, -kDiagonal}, {-kDiagonal, -kDiagonal}};

// The characters that get outline tiles: what the game's texts are written in (printable ASCII
// and the signs they use). The other Latin-1 letters keep their 8 copies, to keep the atlas small.
bool HasOutlineTile(char32_t c) { return (c > 32 && c < 127) || c == 0xB7 || c == 0xD7 || c >= 0x2000; }

// An exact power stays as it is: 2048 gives 2048, 2049 gives 4096. Values of 1 or less give 1.
int NextPowerOfTwo(int v) {
  int p = 1;
  while (p < v) p *= 2;
  return p;
}

}  // namespace

std::vector<std::uint8_t> OutlineCoverage(const std::uint8_t* alpha, int width, int height, int stride,
                                          float offset, int margin) {
  const int tw = width + 2 * margin, th = height + 2 * margin;
  std::vector<std::uint8_t> out(static_cast<std::size_t>(tw) * static_cast<std::size_t>(th), 0);
  if (width <= 0 || height <= 0) return out;
  auto texel = [&](int x, int y) -> float {
    // Texels beyond the box count as empty. In the packed atlas the memory there may belong to a
    // neighbouring glyph, which must not bleed into this tile.
    if (x < 0 || y < 0 || x >= width || y >= height) return 0.0f;
    return static_cast<float>(alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(stride) +
                                    static_cast<std::size_t>(x)]) /
           255.0f;
  };
  // A copy's quad is the glyph's box: a point outside it is not drawn by that copy at all.
  auto sample = [&](float qx, float qy) -> float {
    if (qx < 0.0f || qy < 0.0f || qx > static_cast<float>(width) || qy > static_cast<float>(height))
      return 0.0f;
    // Texel centres lie at half coordinates, so half a texel is taken off first. At qx = 0.5 the
    // weight ax is 0 and texel 0 is read exactly; at qx = 0 it is half of texel 0 and half of the
    // empty texel -1.
    const float fx = qx - 0.5f, fy = qy - 0.5f;
    const float x0 = std::floor(fx), y0 = std::floor(fy);
    const float ax = fx - x0, ay = fy - y0;
    const int ix = static_cast<int>(x0), iy = static_cast<int>(y0);
    const float top = texel(ix, iy) * (1.0f - ax) + texel(ix + 1, iy) * ax;
    const float bottom = texel(ix, iy + 1) * (1.0f - ax) + texel(ix + 1, iy + 1) * ax;
    return top * (1.0f - ay) + bottom * ay;
  };
  for (int y = 0; y < th; ++y) {
    for (int x = 0; x < tw; ++x) {
      // The texel's centre on the glyph's box.
      const float px = static_cast<float>(x - margin) + 0.5f, py = static_cast<float>(y - margin) + 0.5f;
      float uncovered = 1.0f;
      // Moving a copy by +d is the same as sampling the unmoved glyph at -d. Multiplying what each
      // copy leaves uncovered matches blending them one over another: two copies of 0.5 leave
      // 0.25, so the coverage is 0.75, stored as 191.
      for (const auto& d : kOutlineDirections) uncovered *= 1.0f - sample(px - d[0] * offset, py - d[1] * offset);
      const float c = std::clamp(1.0f - uncovered, 0.0f, 1.0f);
      out[static_cast<std::size_t>(y) * static_cast<std::size_t>(tw) + static_cast<std::size_t>(x)] =
          static_cast<std::uint8_t>(c * 255.0f + 0.5f);
    }
  }
  return out;
}

// Ratios are outline width over font size: 0.04 at a bake size of 64 is 2.56 texels. Widths
// already present within the tolerance are skipped, also when the duplicate is in the same list,
// so repeated calls don't rebuild the atlas.
void Font::AddOutlines(const std::vector<float>& outlines) {
  bool added = false;
  for (float ratio : outlines) {
    const float offset = ratio * m_BakeSize;
    // Written as a negated comparison so that NaN is refused along with zero and negative widths.
    // The upper limit is a quarter of the bake size, 16 texels at 64.
    if (!(offset > 0.0f) || offset > m_BakeSize * 0.25f) continue;
    bool known = false;
    for (float o : m_OutlineOffsets) known = known || std::abs(o - offset) <= kOutlineTolerance;
    if (known) continue;
    m_OutlineOffsets.push_back(offset);
    added = true;
  }
  // Zero rows means the atlas was not laid out yet. The layout must then run even without
  // outlines, as it is what gives the glyphs their uvs.
  if (added || m_AtlasRows == 0) MakeAtlas();
}

// Lays out everything from scratch on each call: the atlas height may change, and with it the v of
// the packed glyphs too. A layer is placed whole or not at all, so OutlineFor doesn't find a width
// whose tiles ran out of room.
void Font::MakeAtlas() {
  // The packed glyphs on top, then a shelf of tiles per outline width below them (rows from the
  // top here; flipped into the texture at the end).
  std::vector<TilePlace> tiles;
  std::vector<int> margins;
  std::vector<float> offsets;
  int x = 0, y = m_Side + kTilePadding, shelf = 0;
  const int maxRows = m_Side * kMaxAtlasRows;
  for (float offset : m_OutlineOffsets) {
    // Rounding up covers the furthest copy, and the extra texel leaves room for the soft edge of
    // bilinear sampling. An offset of 2.56 gives a margin of 4.
    const int margin = static_cast<int>(std::ceil(offset)) + 1;
    std::vector<int> order;
    for (const auto& [c, g] : m_Glyphs) {
      const Box& b = m_Boxes[static_cast<std::size_t>(g.index)];
      if (HasOutlineTile(c) && b.x1 > b.x0 && b.y1 > b.y0) order.push_back(g.index);
    }
    // The map has no fixed order. Sorting by index first, then stably by height, makes the layout
    // the same on each run; tall glyphs go first so that a shelf holds tiles of similar height.
    std::sort(order.begin(), order.end());
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      return m_Boxes[static_cast<std::size_t>(a)].y1 - m_Boxes[static_cast<std::size_t>(a)].y0 >
             m_Boxes[static_cast<std::size_t>(b)].y1 - m_Boxes[static_cast<std::size_t>(b)].y0;
    });
    std::vector<TilePlace> layer;
    // Work on copies of the shelf position. If the layer doesn't fit, they are dropped and the
    // next width starts where the last accepted layer ended.
    int lx = x, ly = y, lshelf = shelf;
    bool fits = true;
    for (int g : order) {
      const Box& b = m_Boxes[static_cast<std::size_t>(g)];
      const int w = b.x1 - b.x0 + 2 * margin, h = b.y1 - b.y0 + 2 * margin;
      // The tile would cross the right edge, so open a new shelf below the tallest tile of the
      // current one.
      if (lx + w > m_Side) {
        lx = 0;
        ly += lshelf + kTilePadding;
        lshelf = 0;
      }
      if (w > m_Side || ly + h > maxRows) {
        fits = false;
        break;
      }
      // The layer number is the count of accepted widths so far, not the position in
      // m_OutlineOffsets, because refused widths leave no gap in offsets and margins.
      layer.push_back({static_cast<int>(offsets.size()), g, lx, ly});
      lx += w + kTilePadding;
      lshelf = std::max(lshelf, h);
    }
    if (!fits) {
      Log::Warning("Font: no room in the atlas of '" + m_Name + "' for outline tiles of width " +
                   std::to_string(offset) + " texels; those outlines are drawn as copies.");
      continue;
    }
    tiles.insert(tiles.end(), layer.begin(), layer.end());
    margins.push_back(margin);
    offsets.push_back(offset);
    x = lx;
    y = ly;
    shelf = lshelf;
  }
  // Refused widths are forgotten here, so a later AddOutlines with the same width tries them
  // again.
  m_OutlineOffsets = offsets;
  const int used = tiles.empty() ? m_Side : y + shelf;
  // Tiles end at or above maxRows, which is a power of two for the baked sides, so rounding up
  // can't pass it. With a side of 1024, 1300 used rows become 2048.
  const int rows = NextPowerOfTwo(std::max(used, m_Side));
  // The place of everything is known now; the pixels wait for the first draw (atlas()).
  {
    // The lock covers what MakeAtlasPixels reads, so that atlas() on another thread can't see new
    // tiles with the old row count.
    std::lock_guard<std::mutex> lock(m_AtlasMutex);
    m_AtlasRows = rows;
    m_Tiles = tiles;
    m_Margins = margins;
    m_TileOffsets = offsets;
    // Pixels made already (a texture drawn) are made again at once, not in a later frame.
    if (m_Atlas) m_Atlas = MakeAtlasPixels();
  }

  const float w = static_cast<float>(m_Side), h = static_cast<float>(rows);
  auto uvOf = [&](int x0, int y0, int x1, int y1) {
    // Boxes count rows from the top while v = 0 is the bottom, so the lower edge y1 gives the
    // smaller v. A box over rows 100 to 140 of 1024 ends at v = 1 - 140/1024; if the atlas grows
    // to 2048 rows, the same box needs 1 - 140/2048.
    return Rect::MinMax({static_cast<float>(x0) / w, 1.0f - static_cast<float>(y1) / h},
                        {static_cast<float>(x1) / w, 1.0f - static_cast<float>(y0) / h});
  };
  for (auto& [c, g] : m_Glyphs) {
    if (g.index < 0) continue;
    const Box& b = m_Boxes[static_cast<std::size_t>(g.index)];
    g.uv = uvOf(b.x0, b.y0, b.x1, b.y1);
  }
  // Copied after the uvs are set, since it is a copy and would otherwise keep the old ones.
  // Without a '?' it has no advance and index -1.
  m_Missing = m_Glyphs.count(U'?') ? m_Glyphs[U'?'] : Glyph{};

  // The tiles' quads: the glyph's grown by the margin on every side, at the same texel scale.
  std::vector<Rect> quads(m_Boxes.size());
  for (const auto& [c, g] : m_Glyphs) {
    if (g.index >= 0) quads[static_cast<std::size_t>(g.index)] = g.quad;
  }
  m_Outlines.clear();
  for (std::size_t l = 0; l < offsets.size(); ++l) {
    OutlineLayer layer;
    layer.offset = offsets[l];
    layer.margin = margins[l];
    // Sized for the whole glyph set, so a glyph index can be used directly. Entries without a tile
    // keep index -1, which Generate takes as a sign to draw the copies.
    layer.tiles.resize(m_Boxes.size());
    m_Outlines.push_back(std::move(layer));
  }
  for (const TilePlace& t : tiles) {
    OutlineLayer& layer = m_Outlines[static_cast<std::size_t>(t.layer)];
    const Box& b = m_Boxes[static_cast<std::size_t>(t.glyph)];
    // Margin in size-1 units: 4 texels at a bake size of 64 are 0.0625. The quad must grow by
    // exactly what the tile's box grows, or the outline would be scaled against its glyph.
    const float m = static_cast<float>(layer.margin) / m_BakeSize;
    const Rect& q = quads[static_cast<std::size_t>(t.glyph)];
    Glyph& tile = layer.tiles[static_cast<std::size_t>(t.glyph)];
    tile.quad = {q.x - m, q.y - m, q.width + 2.0f * m, q.height + 2.0f * m};
    tile.uv = uvOf(t.x, t.y, t.x + b.x1 - b.x0 + 2 * layer.margin, t.y + b.y1 - b.y0 + 2 * layer.margin);
    tile.index = t.glyph;
  }
}

// The caller must hold m_AtlasMutex. It must not be taken again in here, nor atlas() called, as
// the mutex is not recursive.
std::shared_ptr<const Texture> Font::MakeAtlasPixels() const {
  const int rows = m_AtlasRows;
  const std::size_t side = static_cast<std::size_t>(m_Side);

  std::vector<std::uint8_t> alpha(side * static_cast<std::size_t>(rows), 0);
  // The packed square fills the top m_Side rows. The layout keeps rows at m_Side or more, so it
  // fits, and tiles start below it.
  std::copy(m_Pack.begin(), m_Pack.end(), alpha.begin());
  for (const TilePlace& t : m_Tiles) {
    const Box& b = m_Boxes[static_cast<std::size_t>(t.glyph)];
    const int margin = m_Margins[static_cast<std::size_t>(t.layer)];
    const int w = b.x1 - b.x0 + 2 * margin, h = b.y1 - b.y0 + 2 * margin;
    const std::vector<std::uint8_t> c =
        OutlineCoverage(&m_Pack[static_cast<std::size_t>(b.y0) * side + static_cast<std::size_t>(b.x0)], b.x1 - b.x0,
                        b.y1 - b.y0, m_Side, m_TileOffsets[static_cast<std::size_t>(t.layer)], margin);
    for (int r = 0; r < h; ++r) {
      std::copy_n(&c[static_cast<std::size_t>(r) * static_cast<std::size_t>(w)], w,
                  &alpha[static_cast<std::size_t>(t.y + r) * side + static_cast<std::size_t>(t.x)]);
    }
  }
  // Rows flipped: texture row 0 is the bottom (v = 0).
  std::vector<std::uint8_t> rgba(alpha.size() * 4);
  for (int r = 0; r < rows; ++r) {
    const std::size_t src = static_cast<std::size_t>(r) * side;
    std::size_t dst = static_cast<std::size_t>(rows - 1 - r) * side * 4;
    for (std::size_t i = 0; i < side; ++i, dst += 4) {
      // The colour stays white where alpha is 0 too, so filtering at glyph edges doesn't mix in a
      // dark fringe.
      rgba[dst] = rgba[dst + 1] = rgba[dst + 2] = 255;
      rgba[dst + 3] = alpha[src + i];
    }
  }
  return std::make_shared<Texture>(m_Side, rows, std::move(rgba), "font " + m_Name);
}

std::shared_ptr<const Texture> Font::atlas() const {
  std::lock_guard<std::mutex> lock(m_AtlasMutex);
  // A font that was default constructed has a side of 0 and yields nullptr. Holders of an earlier
  // texture keep it alive after a remake replaces m_Atlas.
  if (!m_Atlas && m_Side > 0) m_Atlas = MakeAtlasPixels();
  return m_Atlas;
}

bool Font::atlasMade() const {
  std::lock_guard<std::mutex> lock(m_AtlasMutex);
  return m_Atlas != nullptr;
}

int Font::atlasHeight() const { return m_AtlasRows; }

const Font::OutlineLayer* Font::OutlineFor(float offsetTexels) const {
  for (const OutlineLayer& l : m_Outlines) {
    if (std::abs(l.offset - offsetTexels) <= kOutlineTolerance) return &l;
  }
  return nullptr;
}

struct FontBaker {
  static std::shared_ptr<Font> Bake(const std::string& path, float bakeSize, const std::vector<float>& outlines) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    // The extra parentheses keep this from being read as a function declaration. The buffer must
    // outlive info and the packing, because stb_truetype keeps pointers into it instead of
    // copying.
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    if (data.empty() || !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
      Log::Error("Font: '" + path + "' is not a TrueType font.");
      return nullptr;
    }
    // Printable ASCII, Latin-1, and the punctuation and signs a game text uses.
    std::vector<int> codepoints;
    for (int c = 32; c < 127; ++c) codepoints.push_back(c);
    for (int c = 160; c < 256; ++c) codepoints.push_back(c);
    for (int c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC, 0x2190, 0x2192,
                  0x2605, 0x2713, 0xFFFD}) {
      codepoints.push_back(c);
    }
    // Try the small square first and pack again from the start in the larger one if some glyph
    // found no room. Other failures return at once.
    for (int side : {1024, 2048}) {
      std::vector<unsigned char> alpha(static_cast<std::size_t>(side) * side);
      std::vector<stbtt_packedchar> packed(codepoints.size());
      stbtt_pack_context pc;
      if (!stbtt_PackBegin(&pc, alpha.data(), side, side, 0, 2, nullptr)) return nullptr;
      stbtt_pack_range range{};
      range.font_size = bakeSize;
      range.array_of_unicode_codepoints = codepoints.data();
      range.num_chars = static_cast<int>(codepoints.size());
      range.chardata_for_range = packed.data();
      int ok = stbtt_PackFontRanges(&pc, data.data(), 0, &range, 1);
      stbtt_PackEnd(&pc);
      if (!ok) continue;

      auto font = std::make_shared<Font>();
      font->m_Name = std::filesystem::path(path).stem().string();
      font->m_BakeSize = bakeSize;
      font->m_Side = side;
      font->m_Pack = std::move(alpha);
      for (std::size_t i = 0; i < codepoints.size(); ++i) {
        const stbtt_packedchar& p = packed[i];
        Font::Glyph g;
        // stb_truetype measures y downwards from the baseline, quads go upwards, so the bottom
        // edge is -yoff2. With yoff = -40 and yoff2 = 4 at size 64, the quad starts at -0.0625 and
        // is 0.6875 high.
        g.quad = {p.xoff / bakeSize, -p.yoff2 / bakeSize, (p.xoff2 - p.xoff) / bakeSize,
                  (p.yoff2 - p.yoff) / bakeSize};
        g.advance = p.xadvance / bakeSize;
        g.index = static_cast<int>(i);
        // Pushed in step with g.index, so m_Boxes[g.index] is this glyph's box.
        font->m_Boxes.push_back({p.x0, p.y0, p.x1, p.y1});
        font->m_Glyphs[static_cast<char32_t>(codepoints[i])] = g;
      }
      int ascent, descent, gap;
      stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
      // Scale from font units to size 1. The ascent to descent span becomes 1: with 1500, -500 and
      // a gap of 200 the scale is 1/2000, which gives ascent 0.75, descent -0.25 and a line height
      // of 1.1.
      const float scale = stbtt_ScaleForPixelHeight(&info, bakeSize) / bakeSize;
      font->m_Ascent = ascent * scale;
      font->m_Descent = descent * scale;
      font->m_LineHeight = (ascent - descent + gap) * scale;
      font->AddOutlines(outlines);
      return font;
    }
    Log::Error("Font: '" + path + "' does not fit a glyph atlas at size " + std::to_string(bakeSize) + ".");
    return nullptr;
  }
};

std::shared_ptr<const Font> Font::Load(const std::string& path, float bakeSize, const std::vector<float>& outlines) {
  if (!std::filesystem::exists(path)) {
    Log::Error("Font: no file '" + path + "'.");
    return nullptr;
  }
  return FontBaker::Bake(path, bakeSize, outlines);
}

namespace {

std::shared_ptr<Font> BakeDefault() {
  const char* name = "DejaVuSans-Bold.ttf";
  std::vector<std::string> candidates = {std::string("assets/fonts/") + name};
#ifdef VORNING_SOURCE_ASSETS
  candidates.push_back(std::string(VORNING_SOURCE_ASSETS) + "/fonts/" + name);
#endif
  candidates.push_back(std::string("/usr/share/fonts/truetype/dejavu/") + name);
  for (const std::string& path : candidates) {
    if (std::filesystem::exists(path)) {
      // A file that exists but can't be baked doesn't end the search; the next candidate is tried.
      if (auto f = FontBaker::Bake(path, 64.0f, {})) return f;
    }
  }
  Log::Error("Font: DejaVu Sans Bold not found (install fonts-dejavu-core); texts are not drawn.");
  return nullptr;
}

// The shared font is baked when a text first needs it (a run that draws no text never bakes it),
// with the outline widths prepared before that.
struct DefaultState {
  std::mutex mutex;
  bool made = false;
  std::shared_ptr<Font> font;
  std::vector<float> pending;
};
DefaultState& Shared() {
  static DefaultState state;
  return state;
}

}  // namespace

std::shared_ptr<const Font> Font::Default() {
  DefaultState& s = Shared();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (!s.made) {
    // Set before baking, so that a failure counts as done: later calls return nullptr without
    // searching the disk and logging again.
    s.made = true;
    s.font = BakeDefault();
    // These widths came in before the font existed. Laying out again is cheap at this point, as no
    // atlas pixels have been made.
    if (s.font && !s.pending.empty()) s.font->AddOutlines(s.pending);
    s.pending.clear();
  }
  return s.font;
}

void Font::PrepareDefaultOutlines(const std::vector<float>& outlines) {
  DefaultState& s = Shared();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (!s.made) {
    s.pending.insert(s.pending.end(), outlines.begin(), outlines.end());
  } else if (s.font) {
    s.font->AddOutlines(outlines);
  }
}

// ---------------------------------------------------------------------------------------------
// Layout

const Font::Glyph& Font::GlyphFor(char32_t c) const {
  auto it = m_Glyphs.find(c);
  // Characters outside the baked set share the '?' glyph, for measuring as well as drawing, so
  // line widths agree with what is shown.
  return it != m_Glyphs.end() ? it->second : m_Missing;
}

float Font::LineWidth(const std::u32string& line, float fontSize) const {
  float w = 0.0f;
  for (char32_t c : line) w += GlyphFor(c).advance;
  return w * fontSize;
}

// Each newline ends a line, so empty text gives one empty line and a trailing newline adds
// another. When wrapping, a space at a break is dropped, and so are leading spaces, while a run of
// spaces inside a line is kept.
std::vector<std::u32string> Font::BreakLines(std::string_view text, float fontSize, float wrapWidth) const {
  std::vector<std::u32string> lines;
  std::u32string all = DecodeUtf8(text);
  std::size_t start = 0;
  while (true) {
    std::size_t nl = all.find(U'\n', start);
    std::u32string para = all.substr(start, nl == std::u32string::npos ? std::u32string::npos : nl - start);
    if (!para.empty() && para.back() == U'\r') para.pop_back();
    if (wrapWidth <= 0.0f) {
      lines.push_back(para);
    } else {
      // Greedy: words while they fit; a word wider than the line breaks between characters.
      std::u32string line;
      float width = 0.0f;
      std::size_t i = 0;
      while (i < para.size()) {
        std::size_t end = para.find(U' ', i);
        if (end == std::u32string::npos) end = para.size();
        std::u32string word = para.substr(i, end - i);
        const float space = line.empty() ? 0.0f : GlyphFor(U' ').advance * fontSize;
        const float ww = LineWidth(word, fontSize);
        // With a wrap width of 100, a line of 60, a space of 10 and a word of 40 make 110, so the
        // word moves down. The small allowance keeps rounding from breaking a line that fits
        // exactly.
        if (!line.empty() && width + space + ww > wrapWidth + 1e-3f) {
          lines.push_back(line);
          line.clear();
          width = 0.0f;
          // i is unchanged, so the same word is tried again on the now empty line. This branch
          // can't be taken twice in a row, because it needs a line with text.
          continue;
        }
        if (line.empty() && ww > wrapWidth + 1e-3f) {
          for (char32_t c : word) {
            const float cw = GlyphFor(c).advance * fontSize;
            // The check for an empty line puts at least one character on each line, even when the
            // wrap width is narrower than that character.
            if (!line.empty() && width + cw > wrapWidth + 1e-3f) {
              lines.push_back(line);
              line.clear();
              width = 0.0f;
            }
            line.push_back(c);
            width += cw;
          }
        } else {
          if (!line.empty()) {
            line.push_back(U' ');
            width += space;
          }
          line += word;
          width += ww;
        }
        // Step over the space too; at the end of the paragraph this passes its size and ends the
        // loop.
        i = end + 1;
      }
      lines.push_back(line);
    }
    if (nl == std::u32string::npos) break;
    start = nl + 1;
  }
  return lines;
}

Vector2 Font::Measure(std::string_view text, float fontSize, float lineSpacing, float wrapWidth) const {
  auto lines = BreakLines(text, fontSize, wrapWidth);
  float w = 0.0f;
  for (auto& l : lines) w = std::max(w, LineWidth(l, fontSize));
  return {w, static_cast<float>(lines.size()) * m_LineHeight * fontSize * lineSpacing};
}

float Font::Generate(std::string_view text, const TextSettings& s, const Rect& rect, const Color& color,
                     UiMesh& out) const {
  float size = s.fontSize;
  const float wrapWidth = s.wrap ? rect.width : 0.0f;
  if (s.bestFit) {
    auto fits = [&](float sz) {
      Vector2 m = Measure(text, sz, s.lineSpacing, s.wrap ? rect.width : 0.0f);
      return m.y <= rect.height + 1e-3f && m.x <= rect.width + 1e-3f;
    };
    // The search runs over whole sizes. If even the minimum doesn't fit, it is used anyway and the
    // text may overflow or be clipped.
    int lo = static_cast<int>(std::floor(std::min(s.minSize, s.fontSize)));
    int hi = static_cast<int>(std::floor(s.fontSize));
    if (!fits(static_cast<float>(hi))) {
      while (lo < hi) {
        // Rounding up is what lets the loop end: with lo = 28 and hi = 29, rounding down would
        // pick 28 again and again. From 10 and 48 the first try is 29.
        int mid = (lo + hi + 1) / 2;
        if (fits(static_cast<float>(mid)))
          lo = mid;
        else
          hi = mid - 1;
      }
      size = static_cast<float>(lo);
    }
  }
  std::vector<std::u32string> lines = BreakLines(text, size, wrapWidth);
  const float lineH = m_LineHeight * size * s.lineSpacing;
  if (s.clipVertically && lineH > 0.0f) {
    // Whole lines that fit: a height of 100 with lines of 48 keeps two. Lines are cut from the
    // end, before blockH is taken, so the alignment applies to what remains.
    std::size_t fit = static_cast<std::size_t>(std::floor((rect.height + 1e-3f) / lineH));
    if (lines.size() > fit) lines.resize(fit);
  }
  const float blockH = static_cast<float>(lines.size()) * lineH;
  // Relies on the order of TextAnchor, three columns per row: MiddleRight is 5, so h = 2 and v =
  // 1.
  const int h = static_cast<int>(s.alignment) % 3;  // left, centre, right
  const int v = static_cast<int>(s.alignment) / 3;  // upper, middle, lower
  const float top = v == 0 ? rect.yMax() : v == 1 ? rect.center().y + blockH * 0.5f : rect.yMin() + blockH;

  struct Placed {
    Rect quad;
    Rect uv;
    Vector2 pen;
    int index;
  };
  std::vector<Placed> placed;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const float w = LineWidth(lines[i], size);
    float x = h == 0 ? rect.xMin() : h == 1 ? rect.center().x - w * 0.5f : rect.xMax() - w;
    // Centres the span from ascent to descent in the line's band. With top 100, lineH 12, size 10,
    // ascent 0.9 and descent -0.2, the first band's centre is 94 and the baseline 90.5, so the
    // glyphs span 88.5 to 99.5.
    const float baseline =
        top - (static_cast<float>(i) + 0.5f) * lineH - (m_Ascent + m_Descent) * 0.5f * size;
    for (char32_t c : lines[i]) {
      const Glyph& g = GlyphFor(c);
      if (g.quad.width > 0.0f && g.quad.height > 0.0f) {
        placed.push_back(
            {{x + g.quad.x * size, baseline + g.quad.y * size, g.quad.width * size, g.quad.height * size},
             g.uv,
             {x, baseline},
             g.index});
      }
      x += g.advance * size;
    }
  }
  if (s.outlineWidth > 0.0f && !placed.empty()) {
    Color oc = s.outlineColor;
    oc.a *= color.a;
    // One tile per glyph when the font has them for this width; the 8 copies for any glyph
    // without one.
    const OutlineLayer* layer = OutlineFor(s.outlineWidth / size * m_BakeSize);
    // Points into placed, which must not grow from here on.
    std::vector<const Placed*> copies;
    for (const Placed& p : placed) {
      const Glyph* tile = layer && p.index >= 0 ? &layer->tiles[static_cast<std::size_t>(p.index)] : nullptr;
      if (!tile || tile->index < 0) {
        copies.push_back(&p);
        continue;
      }
      // Tile quads are relative to the pen, which is why Placed keeps the pen beside the finished
      // glyph quad.
      out.AddQuad({p.pen.x + tile->quad.x * size, p.pen.y + tile->quad.y * size, tile->quad.width * size,
                   tile->quad.height * size},
                  tile->uv, oc);
    }
    const float d = s.outlineWidth;
    for (const auto& dir : kOutlineDirections) {
      for (const Placed* p : copies)
        out.AddQuad({p->quad.x + dir[0] * d, p->quad.y + dir[1] * d, p->quad.width, p->quad.height}, p->uv, oc);
    }
  }
  // Added after the outlines of the whole text, so that a neighbour's outline doesn't cover a
  // glyph.
  for (const Placed& p : placed) out.AddQuad(p.quad, p.uv, color);
  return size;
}

}  // namespace engine
