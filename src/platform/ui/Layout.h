#pragma once
// The layout of a canvas for any screen size, as a plain function of the rect transforms: what
// the renderer reads to place the UI, and what tests check. It does not touch the scene.

#include <vector>

#include "engine/Math.h"
#include "ui/Rect.h"

namespace engine {

class Canvas;
class RectTransform;

struct UiLayoutNode {
  const RectTransform* rect = nullptr;
  int depth = 0;                // 0 for the canvas
  bool active = false;          // active in the hierarchy
  Rect localRect;               // in its own space (pivot at the origin), canvas units
  Matrix4 localToScreen{1.0f};  // screen pixels (world units for a world-space canvas)
  Vector3 corners[4];           // lower-left, upper-left, upper-right, lower-right, after the matrix
  Rect screenRect;              // bounds of the corners
};

// Every rect transform of the canvas's tree, in drawing order (parents before children, earlier
// siblings first), for a screen of `screen` pixels. Objects without a rect transform end their
// branch.
std::vector<UiLayoutNode> ComputeLayout(const Canvas& canvas, Vector2 screen);

// One rect's size and anchor reference for a given parent size (the arithmetic of the layout).
Vector2 RectSize(Vector2 parentSize, Vector2 anchorMin, Vector2 anchorMax, Vector2 sizeDelta);
Vector2 AnchorPoint(const Rect& parentRect, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot);

}  // namespace engine
