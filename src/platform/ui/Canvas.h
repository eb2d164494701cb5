#pragma once
// The root of a UI tree. A screen-space canvas covers the screen: it scales its reference
// resolution (1080 x 1920 portrait by default) to the screen, matching width, height or a blend
// of both (matchWidthOrHeight 0 = width, 1 = height), and sits with its centre at the screen's
// centre so that world positions under it are screen pixels (origin bottom-left, y up).
// A world-space canvas is placed by its Transform like any object; its size is its sizeDelta.
//
// Several screen-space canvases draw in order of sortingOrder, then of creation; the later one is
// on top and gets the pointer first.

#include <cstdint>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {

class RectTransform;

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

class Canvas : public Component {
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  Vector2 referenceResolution{1080.0f, 1920.0f};
  float matchWidthOrHeight = 0.5f;
  int sortingOrder = 0;
  // Canvas units per sprite pixel at a sprite's own pixelsPerUnit (sliced borders use it).
  float referencePixelsPerUnit = 100.0f;

  // Screen pixels per canvas unit for a screen of `screen` pixels.
  static float ScaleFor(Vector2 referenceResolution, float match, Vector2 screen);
  float ScaleFor(Vector2 screen) const;
  // For the current screen (Screen::width() x Screen::height()); 1 for a world-space canvas.
  float scaleFactor() const;
  // The canvas's own size in canvas units for a screen size.
  Vector2 SizeFor(Vector2 screen) const;
  bool isScreenSpace() const { return renderMode == RenderMode::ScreenSpaceOverlay; }
  // A canvas with no canvas above it.
  bool isRootCanvas() const;
  RectTransform& rectTransform() const;

  // Places a screen-space canvas for the current screen and lays out every rect below it.
  void Layout();
  // Layout() only when the screen size changed since the last one.
  void EnsureLayout();
  // What the event system calls at every input step: Layout() after a change of the screen size,
  // of the canvas's settings or of the hierarchy (World::structureVersion), else only the rects
  // that changed since (and what is below them), else nothing: the result is Layout()'s.
  void LayoutChanges();

  Canvas();
  // The order canvases were made in (breaks ties of sortingOrder).
  std::uint64_t creationSequence() const { return m_Sequence; }

  // A live canvas is known to its world's event system (which lays it out and routes input).
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  Vector2 m_LaidOutFor{-1.0f, -1.0f};
  // What the last Layout() was worked out from.
  bool m_Laid = false;
  Vector2 m_LaidScreen{0.0f};
  std::uint64_t m_LaidStructure = 0;
  RenderMode m_LaidMode = RenderMode::ScreenSpaceOverlay;
  Vector2 m_LaidReference{0.0f};
  float m_LaidMatch = 0.0f;
  std::uint64_t m_Sequence = 0;
  mutable Ref<RectTransform> m_Rect;  // the object's rect transform, looked up once
};

// The current screen size in pixels.
Vector2 ScreenSize();

}  // namespace engine
