#include "ui/RectTransform.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "ui/Canvas.h"

namespace engine {

RectTransform& RectTransform::Of(GameObject& object) {
  if (auto* r = object.GetComponent<RectTransform>()) return *r;
  return object.AddComponent<RectTransform>();
}

void RectTransform::Awake() { EnsureInit(); }

RectTransform* RectTransform::parentRect() const {
  Transform* p = transform().parent();
  return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::canvas() const { return gameObject().GetComponentInParent<Canvas>(); }

Canvas* RectTransform::rootCanvas() const {
  Canvas* found = nullptr;
  for (Transform* t = &transform(); t; t = t->parent()) {
    if (auto* c = t->gameObject().GetComponent<Canvas>()) found = c;
  }
  return found;
}

Vector2 RectTransform::size() const {
  if (auto* c = gameObject().GetComponent<Canvas>(); c && c->isRootCanvas()) return c->SizeFor(ScreenSize());
  RectTransform* parent = parentRect();
  if (!parent) return m_SizeDelta;
  return parent->size() * (m_AnchorMax - m_AnchorMin) + m_SizeDelta;
}

Rect RectTransform::rect() const {
  Vector2 s = size();
  return {-m_Pivot.x * s.x, -m_Pivot.y * s.y, s.x, s.y};
}

Vector3 RectTransform::AnchorReference() const {
  RectTransform* parent = parentRect();
  if (!parent) return Vector3(0.0f);
  return AnchorReferenceIn(parent->rect());
}

Vector3 RectTransform::AnchorReferenceIn(const Rect& pr) const {
  Vector2 a = m_AnchorMin + (m_AnchorMax - m_AnchorMin) * m_Pivot;
  return {pr.x + pr.width * a.x, pr.y + pr.height * a.y, 0.0f};
}

void RectTransform::EnsureInit() const {
  if (m_Init) return;
  m_Init = true;
  const_cast<RectTransform*>(this)->WatchTransform();
  // A Transform placed before it had a rect transform keeps its place.
  m_PushedLocal = transform().localPosition();
  m_Anchored = m_PushedLocal - AnchorReference();
}

void RectTransform::Pull() const {
  EnsureInit();
  Vector3 local = transform().localPosition();
  if (local != m_PushedLocal) {
    m_Anchored = local - AnchorReference();
    m_PushedLocal = local;
  }
}

void RectTransform::ApplyLayout() {
  if (auto* c = gameObject().GetComponent<Canvas>(); c && c->isRootCanvas()) return;  // placed by the canvas
  RectTransform* parent = parentRect();
  ApplyLayoutIn(parent ? AnchorReferenceIn(parent->rect()) : Vector3(0.0f));
}

void RectTransform::ApplyLayoutIn(const Vector3& anchorReference) {
  EnsureInit();
  Vector3 local = transform().localPosition();
  if (local != m_PushedLocal) {  // moved by someone else: a new anchored position (Pull)
    m_Anchored = local - anchorReference;
    m_PushedLocal = local;
  }
  local = anchorReference + m_Anchored;
  if (local != transform().localPosition()) transform().SetLocalPosition(local);
  m_PushedLocal = transform().localPosition();
}

void RectTransform::LayoutChildren() { LayoutChildrenIn(rect(), canvas() != nullptr); }

void RectTransform::LayoutChangedChildren() { LayoutChangedChildrenIn(rect()); }

void RectTransform::OnTransformChanged() {
  if (LayoutWrites::active()) return;
  // The object's rect transform (should it have two, the one layout uses).
  if (auto* primary = GetComponent<RectTransform>()) primary->MarkChanged();
}

void RectTransform::MarkChanged() {
  m_Changed = true;
  for (Transform* t = transform().parent(); t; t = t->parent()) {
    auto* r = t->gameObject().GetComponent<RectTransform>();
    if (!r) break;
    r->m_ChildChanged = true;
  }
}

// As LayoutChildrenIn below a canvas, visiting only the marked: a rect that was not marked, with
// no marked rect above it, has the same Transform, anchored position and parent rect as when it
// was last laid out, so ApplyLayoutIn would leave it as it is.
void RectTransform::LayoutChangedChildrenIn(const Rect& own) {
  for (Transform* child : transform().children()) {
    auto* r = child->gameObject().GetComponent<RectTransform>();
    if (!r || !r->changedSinceLayout()) continue;
    const Vector2 s = own.size() * (r->m_AnchorMax - r->m_AnchorMin) + r->m_SizeDelta;
    const Rect rect{-r->m_Pivot.x * s.x, -r->m_Pivot.y * s.y, s.x, s.y};
    if (r->m_Changed) {
      r->ForgetChanges();
      r->ApplyLayoutIn(r->AnchorReferenceIn(own));
      r->LayoutChildrenIn(rect, true);
    } else {
      r->ForgetChanges();
      r->LayoutChangedChildrenIn(rect);
    }
  }
}

// The children's rects follow from this one's, worked out once per level of the tree (as size()
// and AnchorReference() would, without walking up to the canvas for every child). Below a canvas
// no child is a root canvas, so only a tree without one looks for canvases among the children.
void RectTransform::LayoutChildrenIn(const Rect& own, bool belowCanvas) {
  for (Transform* child : transform().children()) {
    auto* r = child->gameObject().GetComponent<RectTransform>();
    if (!r) continue;
    r->ForgetChanges();
    r->WatchTransform();  // (the watcher may have been another rect transform of the object, gone)
    bool rootCanvas = false;
    bool canvasHere = belowCanvas;
    if (!belowCanvas) {
      if (auto* c = r->gameObject().GetComponent<Canvas>()) {
        rootCanvas = c->isRootCanvas();
        canvasHere = true;
      }
    }
    Vector2 s;
    if (rootCanvas) {
      s = r->size();  // placed and sized by the canvas itself
    } else {
      r->ApplyLayoutIn(r->AnchorReferenceIn(own));
      s = own.size() * (r->m_AnchorMax - r->m_AnchorMin) + r->m_SizeDelta;
    }
    r->LayoutChildrenIn({-r->m_Pivot.x * s.x, -r->m_Pivot.y * s.y, s.x, s.y}, canvasHere);
  }
}

void RectTransform::Changed(bool childrenToo) {
  ApplyLayout();
  if (childrenToo) LayoutChildren();
  MarkChanged();
}

Vector3 RectTransform::anchoredPosition3D() const {
  Pull();
  return m_Anchored;
}

void RectTransform::SetAnchoredPosition3D(Vector3 p) {
  Pull();
  m_Anchored = p;
  Changed(false);
}

void RectTransform::SetAnchoredPosition(Vector2 p) {
  Pull();
  SetAnchoredPosition3D({p.x, p.y, m_Anchored.z});
}

// Setters that move the anchor point keep the anchored position (the rect moves with them).
void RectTransform::SetAnchorMin(Vector2 a) {
  Pull();
  m_AnchorMin = a;
  Changed(true);
}
void RectTransform::SetAnchorMax(Vector2 a) {
  Pull();
  m_AnchorMax = a;
  Changed(true);
}
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
  Pull();
  m_AnchorMin = min;
  m_AnchorMax = max;
  Changed(true);
}
void RectTransform::SetPivot(Vector2 p) {
  Pull();
  m_Pivot = p;
  Changed(true);
}
void RectTransform::SetSizeDelta(Vector2 s) {
  Pull();
  m_SizeDelta = s;
  Changed(true);
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition() - m_SizeDelta * m_Pivot; }
Vector2 RectTransform::offsetMax() const {
  return anchoredPosition() + m_SizeDelta * (Vector2(1.0f) - m_Pivot);
}

void RectTransform::SetOffsetMin(Vector2 v) {
  Vector2 max = offsetMax();
  Pull();
  m_SizeDelta = max - v;
  m_Anchored = Vector3(v + m_SizeDelta * m_Pivot, m_Anchored.z);
  Changed(true);
}

void RectTransform::SetOffsetMax(Vector2 v) {
  Vector2 min = offsetMin();
  Pull();
  m_SizeDelta = v - min;
  m_Anchored = Vector3(min + m_SizeDelta * m_Pivot, m_Anchored.z);
  Changed(true);
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
  Pull();
  m_AnchorMin = {0.0f, 0.0f};
  m_AnchorMax = {1.0f, 1.0f};
  m_SizeDelta = {-(left + right), -(bottom + top)};
  Vector2 offMin{left, bottom};
  m_Anchored = Vector3(offMin + m_SizeDelta * m_Pivot, m_Anchored.z);
  Changed(true);
}

Vector3 RectTransform::localScale() const { return transform().localScale(); }
void RectTransform::SetLocalScale(const Vector3& s) { transform().SetLocalScale(s); }
Quaternion RectTransform::localRotation() const { return transform().localRotation(); }
void RectTransform::SetLocalRotation(const Quaternion& q) { transform().SetLocalRotation(q); }
Vector3 RectTransform::localEulerAngles() const { return transform().localEulerAngles(); }
void RectTransform::SetLocalEulerAngles(const Vector3& d) { transform().SetLocalEulerAngles(d); }

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
  if (Canvas* c = rootCanvas()) c->EnsureLayout();
  Rect r = rect();
  Matrix4 m = transform().localToWorldMatrix();
  const Vector2 corners[4] = {
      {r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
  for (int i = 0; i < 4; ++i) out[i] = Vector3(m * Vector4(corners[i], 0.0f, 1.0f));
}

Rect RectTransform::worldRect() const {
  Vector3 c[4];
  GetWorldCorners(c);
  Vector2 lo(c[0]), hi(c[0]);
  for (int i = 1; i < 4; ++i) {
    lo = glm::min(lo, Vector2(c[i]));
    hi = glm::max(hi, Vector2(c[i]));
  }
  return Rect::MinMax(lo, hi);
}

bool RectTransform::ScreenPointToLocal(Vector2 screen, Vector2& local) const {
  if (Canvas* c = rootCanvas()) c->EnsureLayout();
  // The ray straight into the screen through the point, met with the rect's plane.
  Matrix4 toWorld = transform().localToWorldMatrix();
  Vector3 origin(toWorld[3]);
  Vector3 normal = glm::normalize(Vector3(toWorld * Vector4(0.0f, 0.0f, 1.0f, 0.0f)));
  Vector3 dir(0.0f, 0.0f, 1.0f);
  float denom = glm::dot(normal, dir);
  if (std::abs(denom) < 1e-6f) return false;
  Vector3 start(screen, 0.0f);
  float t = glm::dot(origin - start, normal) / denom;
  Vector3 hit = start + dir * t;
  Vector4 l = transform().worldToLocalMatrix() * Vector4(hit, 1.0f);
  local = {l.x, l.y};
  return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
  Vector2 local;
  if (!ScreenPointToLocal(screen, local)) return false;
  const float eps = 1e-3f;
  Rect r = rect();
  return local.x >= r.xMin() - eps && local.x <= r.xMax() + eps && local.y >= r.yMin() - eps &&
         local.y <= r.yMax() + eps;
}

}  // namespace engine
