#pragma once
// A text on a canvas: UTF-8 content in the game's font (DejaVu Sans Bold), a size in canvas
// units, an alignment inside the rect, a colour, and the dark outline the look asks for.
// Long lines wrap at the rect's width unless horizontalOverflow is set; lines that do not fit
// the height are dropped unless verticalOverflow is set; bestFit shrinks the size (down to
// minSize) until everything fits. Texts are no raycast targets unless set (a label does not hide
// what lies under it from the pointer).

#include <memory>
#include <string>

#include "ui/Font.h"
#include "ui/Graphic.h"

namespace engine {

class Text : public Graphic {
 public:
  Text();
  float fontSize = 48.0f;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  float lineSpacing = 1.0f;
  bool horizontalOverflow = false;
  bool verticalOverflow = false;
  bool bestFit = false;
  float minSize = 10.0f;
  bool outline = true;
  Color outlineColor{0.13f, 0.13f, 0.13f, 1.0f};
  float outlineWidth = 3.0f;
  // nullptr: Font::Default().
  std::shared_ptr<const Font> font;

  const std::string& text() const { return m_Text; }
  void SetText(std::string text) { m_Text = std::move(text); }

  // The size the content needs at fontSize (width unbounded unless `wrapWidth` > 0).
  Vector2 PreferredSize(float wrapWidth = 0.0f) const;
  const Font* resolvedFont() const;

  std::shared_ptr<const Texture> mainTexture() const override;
  void PopulateMesh(UiMesh& mesh) const override;

 private:
  std::string m_Text;
};

}  // namespace engine
