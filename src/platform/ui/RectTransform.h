#pragma once
// The rectangle of a UI object, placed relative to its parent's rectangle: anchors (fractions of
// the parent rect), a pivot (fraction of its own rect), an anchored 3D position (the pivot's
// offset from the anchor point, plus depth), a size delta (size beyond the anchors' span), and
// the local rotation and scale, which are those of the object's Transform.
//
// It lives beside the object's Transform and keeps the Transform's local position in step: every
// setter writes it at once, and the UI system lays out every canvas again at the start of each
// frame's input step (and whenever the screen size changes). Moving the Transform directly (a
// tween of its world position) is picked up as a new anchored position, so world positions of UI
// objects always read as screen pixels under a screen-space canvas (origin bottom-left, y up).
//
// Sizes and positions are in canvas units: reference pixels of the canvas (1080 x 1920 portrait),
// scaled to the screen by the canvas.

#include "engine/Component.h"
#include "engine/Math.h"
#include "ui/Rect.h"

namespace engine {

class Canvas;

class RectTransform : public Component {
 public:
  // The rect transform of `object`, added when it has none.
  static RectTransform& Of(GameObject& object);

  Vector2 anchorMin() const { return m_AnchorMin; }
  Vector2 anchorMax() const { return m_AnchorMax; }
  void SetAnchorMin(Vector2 a);
  void SetAnchorMax(Vector2 a);
  void SetAnchors(Vector2 min, Vector2 max);
  Vector2 pivot() const { return m_Pivot; }
  void SetPivot(Vector2 p);
  Vector2 sizeDelta() const { return m_SizeDelta; }
  void SetSizeDelta(Vector2 s);
  Vector3 anchoredPosition3D() const;
  void SetAnchoredPosition3D(Vector3 p);
  Vector2 anchoredPosition() const { return Vector2(anchoredPosition3D()); }
  void SetAnchoredPosition(Vector2 p);
  // Corners relative to the anchors: offsetMin = lower-left corner minus the lower-left anchor.
  Vector2 offsetMin() const;
  Vector2 offsetMax() const;
  void SetOffsetMin(Vector2 v);
  void SetOffsetMax(Vector2 v);
  // Fills the parent: anchors (0,0)-(1,1) with the given insets.
  void Stretch(float left = 0.0f, float bottom = 0.0f, float right = 0.0f, float top = 0.0f);

  Vector3 localScale() const;
  void SetLocalScale(const Vector3& s);
  Quaternion localRotation() const;
  void SetLocalRotation(const Quaternion& q);
  Vector3 localEulerAngles() const;
  void SetLocalEulerAngles(const Vector3& degrees);

  // Size in canvas units: the parent's size times the anchors' span, plus sizeDelta.
  Vector2 size() const;
  // This rect in its own local space (the pivot at the origin).
  Rect rect() const;
  // The rect transform of the parent object, if it has one.
  RectTransform* parentRect() const;
  // The canvas this object belongs to: the nearest Canvas on it or above it.
  Canvas* canvas() const;
  // The outermost canvas above (the one that scales to the screen).
  Canvas* rootCanvas() const;

  // World corners (screen pixels under a screen-space canvas): lower-left, upper-left,
  // upper-right, lower-right.
  void GetWorldCorners(Vector3 out[4]) const;
  // The screen-aligned bounds of the world corners.
  Rect worldRect() const;
  // A screen point (pixels, origin bottom-left) in this rect's local space; false when the rect
  // is seen edge-on.
  bool ScreenPointToLocal(Vector2 screen, Vector2& local) const;
  // Whether a screen point lies inside the rect (edges included), rotation and scale considered.
  bool ContainsScreenPoint(Vector2 screen) const;

  // Writes the Transform's local position from the anchored position and the parent rect, after
  // taking over a direct move of the Transform. Children: see LayoutChildren.
  void ApplyLayout();
  // ApplyLayout on every rect transform below this one (their anchors follow this rect).
  void LayoutChildren();
  // LayoutChildren for only what changed since the last layout: the rects marked as changed (by a
  // setter, or a move of their Transform by anyone) and everything below them. What was not
  // marked would come out of a layout as it is. Only below a canvas.
  void LayoutChangedChildren();
  // This rect or one below it changed since it was last laid out.
  bool changedSinceLayout() const { return m_Changed || m_ChildChanged; }
  bool changedItself() const { return m_Changed; }
  void ForgetChanges() { m_Changed = m_ChildChanged = false; }

  void Awake() override;

 private:
  // First use: the Transform's local position becomes the anchored position.
  void EnsureInit() const;
  // Takes a move of the Transform made by anyone else as a new anchored position.
  void Pull() const;
  Vector3 AnchorReference() const;
  // The anchor point in a parent rect given directly.
  Vector3 AnchorReferenceIn(const Rect& parentRect) const;
  void ApplyLayoutIn(const Vector3& anchorReference);
  void LayoutChildrenIn(const Rect& own, bool belowCanvas);
  void LayoutChangedChildrenIn(const Rect& own);
  void Changed(bool childrenToo);
  // Marks this rect as changed and every rect above it (up to the first object without one) as
  // having a changed rect below.
  void MarkChanged();
  void OnTransformChanged() override;

  Vector2 m_AnchorMin{0.5f, 0.5f};
  Vector2 m_AnchorMax{0.5f, 0.5f};
  Vector2 m_Pivot{0.5f, 0.5f};
  Vector2 m_SizeDelta{100.0f, 100.0f};
  mutable Vector3 m_Anchored{0.0f};
  mutable Vector3 m_PushedLocal{0.0f};
  mutable bool m_Init = false;
  bool m_Changed = true;
  bool m_ChildChanged = false;
};

// While one lives, moves of UI Transforms are the layout's own writes and mark nothing.
class LayoutWrites {
 public:
  LayoutWrites() { ++s_Depth; }
  ~LayoutWrites() { --s_Depth; }
  LayoutWrites(const LayoutWrites&) = delete;
  LayoutWrites& operator=(const LayoutWrites&) = delete;
  static bool active() { return s_Depth > 0; }

 private:
  static inline int s_Depth = 0;
};

}  // namespace engine
