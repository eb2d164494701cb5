/*
 * Passes a text's settings to its Font, which does the measuring and builds the mesh. Size, atlas
 * and mesh all go through resolvedFont, so they agree on one font.
 */
#include "ui/Text.h"

#include "ui/RectTransform.h"

namespace engine {

Text::Text() { raycastTarget = false; }

const Font* Text::resolvedFont() const {
  if (font) return font.get();
  return Font::Default().get();
}

std::shared_ptr<const Texture> Text::mainTexture() const {
  const Font* f = resolvedFont();
  return f ? f->atlas() : nullptr;
}

Vector2 Text::PreferredSize(float wrapWidth) const {
  const Font* f = resolvedFont();
  return f ? f->Measure(m_Text, fontSize, lineSpacing, wrapWidth) : Vector2(0.0f);
}

void Text::PopulateMesh(UiMesh& mesh) const {
  const Font* f = resolvedFont();
  // Adds nothing to the mesh; Draw then finds its fresh mesh empty and skips the text.
  if (!f || m_Text.empty()) return;
  TextSettings s;
  s.fontSize = fontSize;
  s.alignment = alignment;
  s.lineSpacing = lineSpacing;
  s.wrap = !horizontalOverflow;
  s.clipVertically = !verticalOverflow;
  s.bestFit = bestFit;
  s.minSize = minSize;
  // An outline that is switched off is passed on as width 0.
  s.outlineWidth = outline ? outlineWidth : 0.0f;
  s.outlineColor = outlineColor;
  f->Generate(m_Text, s, rectTransform().rect(), drawColor(), mesh);
}

}  // namespace engine
