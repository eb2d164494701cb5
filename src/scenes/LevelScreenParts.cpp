/*
 * Paints the faces and icons of the level screens and moves two things on them: a column that
 * scrolls under a drag and a box that pulses. The painting functions share one pattern: look up a
 * key in Cached, return the sprite if it is there, otherwise paint it and store it in the same
 * slot. IconButton puts such a face and an icon together into a clickable button. ScrollColumn
 * sends drags through ScrollTo, which holds the range.
 */
#include "scenes/LevelScreenParts.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "scenes/ScreenKit.h"
#include "ui/Image.h"
#include "ui/Sprites.h"
#include "ui/Ui.h"

namespace scenes {

using engine::Color;
using engine::SpritePtr;
using engine::Vector2;

namespace {

const Color kInk{0.106f, 0.165f, 0.227f, 1.0f};

// Whether `p` lies in the rectangle [x0, x1] x [y0, y1] with corners rounded by `r`.
bool InRounded(Vector2 p, float x0, float y0, float x1, float y1, float r) {
  // Pulls p to the nearest point of the inner rectangle that has the corner centres at its
  // corners, then compares the distance with r. In a 96 square with r = 34, (5, 5) goes to (34,
  // 34); 841 + 841 = 1682 is more than 1156, so it lies outside. r must be at most half of either
  // side, or the clamp bounds cross.
  const float cx = std::clamp(p.x, x0 + r, x1 - r);
  const float cy = std::clamp(p.y, y0 + r, y1 - r);
  const float dx = p.x - cx, dy = p.y - cy;
  return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1 && dx * dx + dy * dy <= r * r;
}

// Returns an empty slot on the first use of a key, for the caller to fill. Map nodes stay put when
// others are added, so the reference holds while the caller paints.
SpritePtr& Cached(const std::string& key) {
  static std::map<std::string, SpritePtr> painted;
  return painted[key];
}

constexpr int kIcon = 128;

}  // namespace

SpritePtr RoundedFace(const Color& fill, const Color& rimColor, int rim) {
  SpritePtr& sprite = Cached("face" + fill.ToHex() + rimColor.ToHex() + std::to_string(rim));
  if (sprite) return sprite;
  constexpr int kSize = 96;
  constexpr float kRadius = 30.0f;
  engine::SpritePainter p(kSize, kSize);
  p.FillRoundedRect(engine::Rect(0, 0, kSize, kSize), kRadius, rimColor);
  const auto r = static_cast<float>(rim);
  // The inset and the smaller radius keep the corner centres shared, so the rim is equally wide
  // round the bends. rim must stay below 30 for the inner corners to stay round.
  p.FillRoundedRect(engine::Rect(r, r, kSize - 2 * r, kSize - 2 * r), kRadius - r, fill);
  // A border of 40 covers the radius of 30, so slicing leaves the corners unstretched.
  return sprite = p.ToSprite("screen_face", engine::Vector4(40.0f));
}

SpritePtr RoundFace() {
  // The key holds no colours, so the colours of the first call stay for later ones.
  SpritePtr& sprite = Cached("round");
  if (sprite) return sprite;
  constexpr float kSize = 96.0f;
  engine::SpritePainter p(96, 96);
  p.FillCircle({kSize / 2.0f, kSize / 2.0f}, kSize / 2.0f, ScreenColor("HudButtonRim", kInk));
  p.FillCircle({kSize / 2.0f, kSize / 2.0f}, kSize / 2.0f - 6.0f, ScreenColor("HudButton", engine::Colors::white));
  return sprite = p.ToSprite("screen_round");
}

SpritePtr RoundedRing(const Color& color, int rim) {
  SpritePtr& sprite = Cached("ring" + color.ToHex() + std::to_string(rim));
  if (sprite) return sprite;
  constexpr float kSize = 96.0f;
  constexpr float kRadius = 34.0f;
  const auto r = static_cast<float>(rim);
  engine::SpritePainter p(96, 96);
  p.Fill(engine::Rect(0, 0, kSize, kSize), color, [&](Vector2 q) {
    return InRounded(q, 0, 0, kSize, kSize, kRadius) && !InRounded(q, r, r, kSize - r, kSize - r, kRadius - r);
  });
  return sprite = p.ToSprite("screen_ring", engine::Vector4(42.0f));
}

SpritePtr LockIcon() {
  SpritePtr& sprite = Cached("lock");
  if (sprite) return sprite;
  engine::SpritePainter p(kIcon, kIcon);
  const Color white = engine::Colors::white;
  // The body with a keyhole cut out of it.
  p.Fill(engine::Rect(0, 0, kIcon, kIcon), white, [](Vector2 q) {
    const bool body = InRounded(q, 22, 8, 106, 74, 14);
    const float dx = q.x - 64.0f, dy = q.y - 48.0f;
    const bool hole = dx * dx + dy * dy <= 81.0f || (std::abs(dx) <= 4.0f && q.y >= 24.0f && q.y <= 48.0f);
    return body && !hole;
  });
  // The shackle: the upper half of a ring and its two legs down to the body.
  p.Fill(engine::Rect(0, 0, kIcon, kIcon), white, [](Vector2 q) {
    const float dx = q.x - 64.0f, dy = q.y - 84.0f;
    const float d2 = dx * dx + dy * dy;
    const bool arc = q.y >= 84.0f && d2 <= 32.0f * 32.0f && d2 >= 19.0f * 19.0f;
    // The legs cover 19 to 32 on either side of the centre, in line with the ring, and start at 70
    // to overlap the body, whose top is at 74.
    const bool legs = q.y >= 70.0f && q.y < 84.0f && std::abs(std::abs(dx) - 25.5f) <= 6.5f;
    return arc || legs;
  });
  return sprite = p.ToSprite("icon_lock");
}

SpritePtr GridIcon() {
  SpritePtr& sprite = Cached("grid");
  if (sprite) return sprite;
  engine::SpritePainter p(kIcon, kIcon);
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      p.FillRoundedRect(engine::Rect(12.0f + 36.0f * static_cast<float>(col), 12.0f + 36.0f * static_cast<float>(row),
                                     32.0f, 32.0f),
                        8.0f, engine::Colors::white);
    }
  }
  return sprite = p.ToSprite("icon_grid");
}

SpritePtr CrossIcon() {
  SpritePtr& sprite = Cached("cross");
  if (sprite) return sprite;
  engine::SpritePainter p(kIcon, kIcon);
  p.Line({30, 30}, {98, 98}, 18.0f, engine::Colors::white);
  p.Line({30, 98}, {98, 30}, 18.0f, engine::Colors::white);
  return sprite = p.ToSprite("icon_cross");
}

engine::Button& IconButton(engine::Transform& parent, const std::string& name, float size, const Color& fill,
                           const SpritePtr& icon, const Color& iconColor) {
  engine::Image& face = engine::CreateImage(parent, name, {size, size}, engine::Colors::white,
                                            RoundedFace(fill, ScreenColor("HudButtonRim", kInk), 6));
  face.type = engine::ImageType::Sliced;
  engine::Image& mark = engine::CreateImage(face.transform(), "Icon", {size * 0.6f, size * 0.6f}, iconColor, icon);
  mark.raycastTarget = false;
  auto& button = face.gameObject().AddComponent<engine::Button>();
  button.targetGraphic = &face;
  AddButtonFeel(button);
  return button;
}

float ScrollColumn::maxOffset() const {
  const auto* viewport = GetComponent<engine::RectTransform>();
  const engine::RectTransform* c = content.Get();
  if (!viewport || !c) return 0.0f;
  return std::max(0.0f, c->rect().height - viewport->rect().height);
}

float ScrollColumn::offset() const {
  const engine::RectTransform* c = content.Get();
  return c ? c->anchoredPosition().y : 0.0f;
}

void ScrollColumn::ScrollTo(float offset) {
  engine::RectTransform* c = content.Get();
  if (!c) return;
  const engine::Vector2 at = c->anchoredPosition();
  c->SetAnchoredPosition({at.x, std::clamp(offset, 0.0f, maxOffset())});
}

void ScrollColumn::OnDrag(engine::PointerEventData& e) {
  const auto* canvas = GetComponentInParent<engine::Canvas>();
  // Dividing by the scale turns pointer movement into canvas units: 50 at a scale of 2 scrolls by
  // 25. The floor guards against dividing by zero.
  const float scale = canvas ? std::max(canvas->scaleFactor(), 0.0001f) : 1.0f;
  ScrollTo(offset() + e.delta.y / scale);  // dragging up moves the content up
}

void Pulse::Start() { m_Base = transform().localScale(); }

void Pulse::Update() {
  const double phase = engine::Time::unscaledTime() / static_cast<double>(std::max(period, 0.01f));
  const float s = 1.0f + amplitude * static_cast<float>(std::sin(phase * 2.0 * std::numbers::pi));
  // Scales from the stored base, not from the current scale, so the changes don't build up from
  // frame to frame.
  transform().SetLocalScale(m_Base * s);
}

}  // namespace scenes
