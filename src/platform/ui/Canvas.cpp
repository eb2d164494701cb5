/*
 * Works out the scale of a canvas and lays out the rects below it. OnEnable hands the canvas to
 * the world's event system and lays it out at once. After that LayoutChanges picks the cheapest
 * sufficient step by comparing the current inputs with those the last Layout recorded, and
 * OnDisable ends the registration.
 */
#include "ui/Canvas.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "graphics/Screen.h"
#include "ui/EventSystem.h"
#include "ui/RectTransform.h"

namespace engine {

Vector2 ScreenSize() { return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}; }

float Canvas::ScaleFor(Vector2 reference, float match, Vector2 screen) {
  if (reference.x <= 0.0f || reference.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f) return 1.0f;
  float m = Mathf::Clamp01(match);
  // Blending the logarithms lets doubling on one axis cancel halving on the other. Reference 1080
  // x 1920 on a 2160 x 960 screen gives 1 and -1; match 0.5 makes that 0, so the scale is 1, where
  // averaging the ratios would give 1.25.
  float logW = std::log2(screen.x / reference.x);
  float logH = std::log2(screen.y / reference.y);
  return std::exp2(logW + (logH - logW) * m);
}

float Canvas::ScaleFor(Vector2 screen) const {
  return isScreenSpace() ? ScaleFor(referenceResolution, matchWidthOrHeight, screen) : 1.0f;
}

float Canvas::scaleFactor() const { return ScaleFor(ScreenSize()); }

Vector2 Canvas::SizeFor(Vector2 screen) const {
  if (!isScreenSpace()) return rectTransform().sizeDelta();
  return screen / ScaleFor(screen);
}

bool Canvas::isRootCanvas() const {
  for (Transform* t = transform().parent(); t; t = t->parent()) {
    if (t->gameObject().GetComponent<Canvas>()) return false;
  }
  return true;
}

RectTransform& Canvas::rectTransform() const {
  if (RectTransform* rt = m_Rect.Get()) return *rt;
  RectTransform& rt = RectTransform::Of(gameObject());
  m_Rect = &rt;
  return rt;
}

void Canvas::Awake() {
  RectTransform::Of(gameObject());
  world().System<EventSystem>();
}

Canvas::Canvas() {
  static std::uint64_t made = 0;
  m_Sequence = ++made;
}

void Canvas::OnEnable() {
  EventSystem::Of(world()).AddCanvas(*this);
  Layout();
}

void Canvas::OnDisable() {
  if (auto* events = world().FindSystem<EventSystem>()) events->RemoveCanvas(*this);
}

void Canvas::Layout() {
  RectTransform& rt = rectTransform();
  LayoutWrites writes;
  // A nested or world-space canvas keeps its own transform; only its children are laid out.
  if (isScreenSpace() && isRootCanvas()) {
    Vector2 screen = ScreenSize();
    float s = ScaleFor(screen);
    transform().SetPosition({screen.x * 0.5f, screen.y * 0.5f, 0.0f});
    transform().SetRotation(kIdentity);
    transform().SetLocalScale(Vector3(s));
    m_LaidOutFor = screen;
  }
  rt.ForgetChanges();
  rt.LayoutChildren();
  m_Laid = true;
  // LayoutChanges compares exactly these values, so a new setting that affects layout must be
  // recorded here and tested there.
  m_LaidScreen = ScreenSize();
  m_LaidStructure = world().structureVersion();
  m_LaidMode = renderMode;
  m_LaidReference = referenceResolution;
  m_LaidMatch = matchWidthOrHeight;
}

void Canvas::LayoutChanges() {
  RectTransform& rt = rectTransform();
  if (!m_Laid || rt.changedItself() || m_LaidStructure != world().structureVersion() ||
      m_LaidScreen != ScreenSize() || m_LaidMode != renderMode || m_LaidReference != referenceResolution ||
      m_LaidMatch != matchWidthOrHeight) {
    Layout();
    return;
  }
  if (!rt.changedSinceLayout()) return;
  LayoutWrites writes;
  rt.ForgetChanges();
  rt.LayoutChangedChildren();
}

void Canvas::EnsureLayout() {
  // m_LaidOutFor starts at -1 x -1, which no real screen matches, so the first call lays out.
  if (isScreenSpace() && isRootCanvas() && ScreenSize() != m_LaidOutFor) Layout();
}

}  // namespace engine
