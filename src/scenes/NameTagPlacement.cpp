#include "scenes/NameTagPlacement.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "graphics/Camera.h"
#include "race/CanvasFollow.h"
#include "scenes/ShapeOutline.h"
#include "graphics/Screen.h"
#include "ui/RectTransform.h"

namespace scenes {

TagPlacement PlaceTag(const TagPlacementInput& in, float minShare, float maxShare) {
  TagPlacement out;
  if (!in.inFront || !(in.height > 0.0f)) return out;
  const float lo = minShare * in.screenHeight, hi = maxShare * in.screenHeight;
  out.scale = std::clamp(in.height, lo, hi) / in.height;
  const float half = in.height * out.scale / 2.0f;
  const float bottom = in.bandBottom + half, top = in.bandTop - half;
  if (top < bottom) return out;  // no room at all
  const float y = std::max(in.screenY, in.clearOf + half);
  if (!in.own && (y < in.bandBottom || y > in.bandTop)) return out;  // its racer is behind the controls
  out.screenY = std::clamp(y, bottom, top);
  out.visible = true;
  return out;
}

namespace {

// No shape stands taller than this above its origin (the balloon's envelope is the tallest).
constexpr float kTallestShape = 10.0f;

// The screen rect's bottom and top edges in pixels (a screen canvas's world is its pixels).
std::pair<float, float> Edges(const engine::RectTransform& rt) {
  engine::Vector3 corners[4];
  rt.GetWorldCorners(corners);
  float lo = corners[0].y, hi = corners[0].y;
  for (const auto& c : corners) {
    lo = std::min(lo, c.y);
    hi = std::max(hi, c.y);
  }
  return {lo, hi};
}

}  // namespace

void NameTagPlacement::Start() {
  if (engine::RectTransform* f = face.Get()) m_FaceScale = f->transform().localScale();
}

void NameTagPlacement::LateUpdate() {
  engine::RectTransform* f = face.Get();
  const engine::Camera* camera = engine::Camera::main();
  if (!f || !camera) return;
  engine::Transform& t = transform();
  // CanvasFollow puts the tag over its racer on every frame tick; where it did not (no racer
  // yet), start again from where it stood before this component moved it.
  engine::Vector3 at = t.position();
  if (m_HasPlaced && at == m_Placed) at = m_Unplaced;
  m_Unplaced = at;
  const float worldHeight = f->sizeDelta().y * m_FaceScale.y * t.lossyScale().y;
  const float screenHeight = static_cast<float>(engine::Screen::height());
  const engine::Vector3 screen = camera->WorldToScreenPoint(at);
  TagPlacementInput in;
  in.inFront = screen.z > camera->nearClipPlane();
  in.screenY = screen.y;
  in.screenHeight = screenHeight;
  in.bandBottom = 0.0f;
  in.bandTop = screenHeight;
  if (const engine::RectTransform* b = below.Get()) in.bandBottom = Edges(*b).second + margin;
  if (const engine::RectTransform* a = above.Get()) in.bandTop = Edges(*a).first - margin;
  in.own = own;
  // The top of the followed shape's outline on screen.
  const CanvasFollow* c = follow.Get();
  const engine::Transform* followed = c ? c->Followed() : nullptr;
  if (followed && in.inFront) {
    if (const auto box = ModelBounds(followed->gameObject(), kTallestShape)) {
      const ScreenBox outline = OnScreen(*camera, *box);
      if (outline.seen) in.clearOf = outline.y1 + margin;
    }
  }
  if (in.inFront) {
    // The face's height on screen at the tag's depth.
    const engine::Vector3 top = camera->WorldToScreenPoint(at + camera->transform().up() * worldHeight);
    in.height = std::abs(top.y - screen.y);
  }
  TagPlacement placed = PlaceTag(in, minShare, maxShare);
  for (const auto& screen : coveredBy) {
    if (const engine::GameObject* cover = screen.Get(); cover && cover->activeInHierarchy()) placed.visible = false;
  }
  if (f->gameObject().activeSelf() != placed.visible) f->gameObject().SetActive(placed.visible);
  if (!placed.visible) {
    m_HasPlaced = false;
    return;
  }
  f->transform().SetLocalScale(m_FaceScale * placed.scale);
  m_Placed = placed.screenY == screen.y ? at : camera->ScreenToWorldPoint({screen.x, placed.screenY, screen.z});
  t.SetPosition(m_Placed);
  m_HasPlaced = true;
}

}  // namespace scenes
