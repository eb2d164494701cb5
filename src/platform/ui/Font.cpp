#include "ui/Font.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/Log.h"
#include "engine/Unicode.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// UTF-8

std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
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

struct FontBaker {
  static std::shared_ptr<const Font> Bake(const std::string& path, float bakeSize) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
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
      // Rows flipped: texture row 0 is the bottom (v = 0).
      std::vector<std::uint8_t> rgba(static_cast<std::size_t>(side) * side * 4);
      for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
          std::size_t dst = (static_cast<std::size_t>(side - 1 - y) * side + x) * 4;
          rgba[dst] = rgba[dst + 1] = rgba[dst + 2] = 255;
          rgba[dst + 3] = alpha[static_cast<std::size_t>(y) * side + x];
        }
      }
      font->m_Atlas = std::make_shared<Texture>(side, side, std::move(rgba), "font " + font->m_Name);
      const float s = static_cast<float>(side);
      for (std::size_t i = 0; i < codepoints.size(); ++i) {
        const stbtt_packedchar& p = packed[i];
        Font::Glyph g;
        g.quad = {p.xoff / bakeSize, -p.yoff2 / bakeSize, (p.xoff2 - p.xoff) / bakeSize,
                  (p.yoff2 - p.yoff) / bakeSize};
        g.uv = Rect::MinMax({p.x0 / s, 1.0f - p.y1 / s}, {p.x1 / s, 1.0f - p.y0 / s});
        g.advance = p.xadvance / bakeSize;
        font->m_Glyphs[static_cast<char32_t>(codepoints[i])] = g;
      }
      int ascent, descent, gap;
      stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
      const float scale = stbtt_ScaleForPixelHeight(&info, bakeSize) / bakeSize;
      font->m_Ascent = ascent * scale;
      font->m_Descent = descent * scale;
      font->m_LineHeight = (ascent - descent + gap) * scale;
      font->m_Missing = font->m_Glyphs.count(U'?') ? font->m_Glyphs[U'?'] : Font::Glyph{};
      return font;
    }
    Log::Error("Font: '" + path + "' does not fit a glyph atlas at size " + std::to_string(bakeSize) + ".");
    return nullptr;
  }
};

std::shared_ptr<const Font> Font::Load(const std::string& path, float bakeSize) {
  if (!std::filesystem::exists(path)) {
    Log::Error("Font: no file '" + path + "'.");
    return nullptr;
  }
  return FontBaker::Bake(path, bakeSize);
}

std::shared_ptr<const Font> Font::Default() {
  static const std::shared_ptr<const Font> font = []() -> std::shared_ptr<const Font> {
    const char* name = "DejaVuSans-Bold.ttf";
    std::vector<std::string> candidates = {std::string("assets/fonts/") + name};
#ifdef VORNING_SOURCE_ASSETS
    candidates.push_back(std::string(VORNING_SOURCE_ASSETS) + "/fonts/" + name);
#endif
    candidates.push_back(std::string("/usr/share/fonts/truetype/dejavu/") + name);
    for (const std::string& path : candidates) {
      if (std::filesystem::exists(path)) {
        if (auto f = FontBaker::Bake(path, 64.0f)) return f;
      }
    }
    Log::Error("Font: DejaVu Sans Bold not found (install fonts-dejavu-core); texts are not drawn.");
    return nullptr;
  }();
  return font;
}

// ---------------------------------------------------------------------------------------------
// Layout

const Font::Glyph& Font::GlyphFor(char32_t c) const {
  auto it = m_Glyphs.find(c);
  return it != m_Glyphs.end() ? it->second : m_Missing;
}

float Font::LineWidth(const std::u32string& line, float fontSize) const {
  float w = 0.0f;
  for (char32_t c : line) w += GlyphFor(c).advance;
  return w * fontSize;
}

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
        if (!line.empty() && width + space + ww > wrapWidth + 1e-3f) {
          lines.push_back(line);
          line.clear();
          width = 0.0f;
          continue;
        }
        if (line.empty() && ww > wrapWidth + 1e-3f) {
          for (char32_t c : word) {
            const float cw = GlyphFor(c).advance * fontSize;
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
    int lo = static_cast<int>(std::floor(std::min(s.minSize, s.fontSize)));
    int hi = static_cast<int>(std::floor(s.fontSize));
    if (!fits(static_cast<float>(hi))) {
      while (lo < hi) {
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
    std::size_t fit = static_cast<std::size_t>(std::floor((rect.height + 1e-3f) / lineH));
    if (lines.size() > fit) lines.resize(fit);
  }
  const float blockH = static_cast<float>(lines.size()) * lineH;
  const int h = static_cast<int>(s.alignment) % 3;  // left, centre, right
  const int v = static_cast<int>(s.alignment) / 3;  // upper, middle, lower
  const float top = v == 0 ? rect.yMax() : v == 1 ? rect.center().y + blockH * 0.5f : rect.yMin() + blockH;

  struct Placed {
    Rect quad;
    Rect uv;
  };
  std::vector<Placed> placed;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const float w = LineWidth(lines[i], size);
    float x = h == 0 ? rect.xMin() : h == 1 ? rect.center().x - w * 0.5f : rect.xMax() - w;
    const float baseline =
        top - (static_cast<float>(i) + 0.5f) * lineH - (m_Ascent + m_Descent) * 0.5f * size;
    for (char32_t c : lines[i]) {
      const Glyph& g = GlyphFor(c);
      if (g.quad.width > 0.0f && g.quad.height > 0.0f) {
        placed.push_back(
            {{x + g.quad.x * size, baseline + g.quad.y * size, g.quad.width * size, g.quad.height * size},
             g.uv});
      }
      x += g.advance * size;
    }
  }
  if (s.outlineWidth > 0.0f) {
    Color oc = s.outlineColor;
    oc.a *= color.a;
    const float d = s.outlineWidth, k = s.outlineWidth * 0.7071f;
    const Vector2 offsets[8] = {{d, 0}, {-d, 0}, {0, d}, {0, -d}, {k, k}, {-k, k}, {k, -k}, {-k, -k}};
    for (const Vector2& o : offsets) {
      for (const Placed& p : placed)
        out.AddQuad({p.quad.x + o.x, p.quad.y + o.y, p.quad.width, p.quad.height}, p.uv, oc);
    }
  }
  for (const Placed& p : placed) out.AddQuad(p.quad, p.uv, color);
  return size;
}

}  // namespace engine
