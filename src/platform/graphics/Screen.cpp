/*
 * Holds one process-wide surface size and full-screen flag; SetSize keeps both sides at least 1,
 * so aspect() never divides by zero.
 */
#include "graphics/Screen.h"

#include <algorithm>

namespace engine {

namespace {
int s_Width = 540;
int s_Height = 960;
bool s_FullScreen = false;
}  // namespace

int Screen::width() { return s_Width; }
int Screen::height() { return s_Height; }
void Screen::SetSize(int width, int height) {
  s_Width = std::max(width, 1);
  s_Height = std::max(height, 1);
}
bool Screen::fullScreen() { return s_FullScreen; }
void Screen::SetFullScreen(bool on) { s_FullScreen = on; }

}  // namespace engine
