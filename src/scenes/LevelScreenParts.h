#pragma once
// The pieces of the level selection and the shape preview beside those of ScreenKit.h: rounded
// faces and rings painted once and shared, bold simple icons (lock, grid, cross), round icon
// buttons, and a gentle pulse. Everything is painted at start-up; nothing is loaded.

#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "graphics/Color.h"
#include "ui/Button.h"
#include "ui/EventData.h"
#include "ui/RectTransform.h"
#include "ui/Sprite.h"

namespace scenes {

// A rounded face in `fill` with a rim `rim` pixels wide in `rimColor`, nine-sliced; one per
// colours and sizes, shared by every visit of a scene.
engine::SpritePtr RoundedFace(const engine::Color& fill, const engine::Color& rimColor, int rim = 7);
// A round face: a white disc with a dark rim, as the race screen's round buttons have.
engine::SpritePtr RoundFace();
// Only the rim of a rounded face, transparent inside, nine-sliced (a highlight around a box).
engine::SpritePtr RoundedRing(const engine::Color& color, int rim = 10);

// White on transparent, tinted by the image that shows them.
engine::SpritePtr LockIcon();
engine::SpritePtr GridIcon();
engine::SpritePtr CrossIcon();

// A round button of `size` with a rounded face in `fill` and `icon` on it in `iconColor`; it clicks
// and squashes (AddButtonFeel); the icon is its child "Icon".
engine::Button& IconButton(engine::Transform& parent, const std::string& name, float size,
                           const engine::Color& fill, const engine::SpritePtr& icon,
                           const engine::Color& iconColor);

// Scrolls `content` (a child anchored and pivoted at its top centre) up and down when the pointer
// drags over this object (a masked viewport), from its top at the viewport's top until its bottom
// reaches the viewport's bottom; a content no taller than the viewport stays put. A drag that
// starts on a button of the content scrolls too; a tap still clicks it.
class ScrollColumn : public engine::Component, public engine::IDragHandler {
 public:
  engine::Ref<engine::RectTransform> content;

  void OnDrag(engine::PointerEventData& e) override;
  // Scrolls by `offset` canvas units from the top, kept within the content.
  void ScrollTo(float offset);
  float offset() const;
  float maxOffset() const;
};

// Scales its object gently up and down around its own scale (real time, so a frozen game still
// shows which box is the current one).
class Pulse : public engine::Component {
 public:
  float amplitude = 0.06f;  // share of the scale
  float period = 1.2f;      // seconds of real time

  void Start() override;
  void Update() override;

 private:
  engine::Vector3 m_Base{1.0f};
};

}  // namespace scenes
