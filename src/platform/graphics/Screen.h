#pragma once
// The size of the drawing surface in pixels. The window sets it when it opens and whenever it is
// resized; headless runs and tests keep the portrait default of 540 x 960 unless they set another.

namespace engine {

class Screen {
 public:
  static int width();
  static int height();
  static float aspect() { return static_cast<float>(width()) / static_cast<float>(height()); }
  // Sizes below 1 are raised to 1.
  static void SetSize(int width, int height);
  // The window follows this flag before its next frame (F11 flips it).
  static bool fullScreen();
  static void SetFullScreen(bool on);
};

}  // namespace engine
