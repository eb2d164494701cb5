/*
 * Computes where each rect of a canvas lands on a screen of a given size, without writing to the
 * transforms. ComputeLayout places the canvas itself as the first node, then Visit walks down the
 * children, handing each level its parent's rect and matrix. Finish derives the corners and
 * bounds, so a node needs its rect and matrix set before that call.
 */
#include "ui/Layout.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "ui/Canvas.h"
#include "ui/RectTransform.h"

namespace engine {

// Stretched anchors 0 to 1 in a parent 800 wide with a size delta of -20 give 780; with equal
// anchors the size delta is the size. RectTransform::size repeats this arithmetic, so the two must
// change together.
Vector2 RectSize(Vector2 parentSize, Vector2 anchorMin, Vector2 anchorMax, Vector2 sizeDelta) {
  return parentSize * (anchorMax - anchorMin) + sizeDelta;
}

// The pivot picks the point between the anchors: in a parent spanning -400 to 400, anchors 0.25 to
// 0.75 with pivot 0 give -200.
Vector2 AnchorPoint(const Rect& parentRect, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot) {
  Vector2 a = anchorMin + (anchorMax - anchorMin) * pivot;
  return parentRect.min() + parentRect.size() * a;
}

namespace {

void Finish(UiLayoutNode& n) {
  const Rect& r = n.localRect;
  const Vector2 c[4] = {
      {r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
  Vector2 lo(1e30f), hi(-1e30f);
  for (int i = 0; i < 4; ++i) {
    n.corners[i] = Vector3(n.localToScreen * Vector4(c[i], 0.0f, 1.0f));
    // A rotated rect gets larger bounds than its own size: 100 by 100 turned by 45 degrees spans
    // about 141.
    lo = glm::min(lo, Vector2(n.corners[i]));
    hi = glm::max(hi, Vector2(n.corners[i]));
  }
  n.screenRect = Rect::MinMax(lo, hi);
}

void Visit(const RectTransform& parent, const Rect& parentRect, const Matrix4& parentMatrix, int depth,
           std::vector<UiLayoutNode>& out) {
  for (Transform* child : parent.transform().children()) {
    const auto* rt = child->gameObject().GetComponent<RectTransform>();
    if (!rt) continue;
    UiLayoutNode n;
    n.rect = rt;
    n.depth = depth;
    // Inactive objects still get a node and their children are visited, so readers must check this
    // flag.
    n.active = child->gameObject().activeInHierarchy();
    Vector2 size = RectSize(parentRect.size(), rt->anchorMin(), rt->anchorMax(), rt->sizeDelta());
    n.localRect = {-rt->pivot().x * size.x, -rt->pivot().y * size.y, size.x, size.y};
    Vector3 anchored = rt->anchoredPosition3D();
    Vector2 at = AnchorPoint(parentRect, rt->anchorMin(), rt->anchorMax(), rt->pivot()) + Vector2(anchored);
    // Scale applies first, then rotation, then the move. The pivot is the local origin, so the
    // rect turns and scales about its pivot.
    Matrix4 local = glm::translate(Matrix4(1.0f), Vector3(at, anchored.z)) *
                    glm::mat4_cast(child->localRotation()) * glm::scale(Matrix4(1.0f), child->localScale());
    n.localToScreen = parentMatrix * local;
    Finish(n);
    out.push_back(n);
    const Rect r = n.localRect;
    const Matrix4 m = n.localToScreen;
    Visit(*rt, r, m, depth + 1, out);
  }
}

}  // namespace

std::vector<UiLayoutNode> ComputeLayout(const Canvas& canvas, Vector2 screen) {
  std::vector<UiLayoutNode> out;
  const RectTransform& rt = canvas.rectTransform();
  UiLayoutNode root;
  root.rect = &rt;
  root.active = canvas.gameObject().activeInHierarchy();
  Vector2 size = canvas.SizeFor(screen);
  // A nested canvas is sized by its anchors like other rects, not by the screen.
  if (!canvas.isRootCanvas()) size = rt.size();
  root.localRect = {-rt.pivot().x * size.x, -rt.pivot().y * size.y, size.x, size.y};
  if (canvas.isScreenSpace() && canvas.isRootCanvas()) {
    // Puts the canvas's pivot in the middle of the screen: (960, 540) for 1920 by 1080. At scale
    // 2, 10 canvas units cover 20 pixels.
    const float s = canvas.ScaleFor(screen);
    root.localToScreen =
        glm::translate(Matrix4(1.0f), Vector3(screen * 0.5f, 0.0f)) * glm::scale(Matrix4(1.0f), Vector3(s));
  } else {
    root.localToScreen = canvas.transform().localToWorldMatrix();
  }
  Finish(root);
  out.push_back(root);
  Visit(rt, root.localRect, root.localToScreen, 1, out);
  return out;
}

}  // namespace engine
