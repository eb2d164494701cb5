#pragma once
// The game's window: an SDL2 window with an OpenGL 3.3 core context (depth and stencil buffers),
// portrait 540 x 960 unless told otherwise, resizable. Game code never sees it; app/ opens one
// and hands it to the Renderer. SDL and GL types stay inside.
//
// PollEvents() runs once per frame before World::Frame(): closing the window or Escape asks to
// quit, F11 flips full screen (also Screen::SetFullScreen from game code), minimising sends the
// paused notification to the world and restoring the resumed one, resizing updates Screen.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

class World;

struct WindowSettings {
  int width = 540;
  int height = 960;
  std::string title = "Vorning Racer";
  bool resizable = true;
  bool fullScreen = false;
  // Wait for the display between frames; off when a target frame rate paces the loop instead.
  bool vsync = true;
  // Not shown on screen (off-screen checks); drawing and screenshots still work.
  bool hidden = false;
};

// Pointer and keyboard input, for the UI's event system. Positions are window pixels from the
// bottom-left corner, like Screen coordinates.
struct InputEvent {
  enum class Type { PointerDown, PointerUp, PointerMove, KeyDown, KeyUp };
  Type type = Type::PointerMove;
  Vector2 position{0.0f};
  int button = 0;   // 0 left, 1 middle, 2 right
  std::string key;  // SDL key name ("Space", "A", "Left") for key events
};

class Window {
 public:
  // Opens the window and makes its GL context current. Returns nullptr when no window can be
  // opened (no display, no OpenGL 3.3); `error` then says why.
  static std::unique_ptr<Window> Open(const WindowSettings& settings, std::string* error = nullptr);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  void PollEvents(World& world);
  bool quitRequested() const { return m_Quit; }
  void RequestQuit() { m_Quit = true; }
  bool minimised() const { return m_Minimised; }

  // The size in pixels of what the renderer draws into.
  int drawableWidth() const;
  int drawableHeight() const;
  void SetFullScreen(bool on);
  bool fullScreen() const { return m_FullScreen; }
  void SetVsync(bool on);
  void SwapBuffers();

  // Input events since the last call, oldest first. A listener, when set, sees each event as
  // PollEvents reads it instead.
  std::vector<InputEvent> TakeInputEvents();
  void SetInputListener(std::function<void(const InputEvent&)> listener) { m_Listener = std::move(listener); }

  // Describes the GL context ("OpenGL 4.5 (Core Profile) Mesa ..., llvmpipe").
  std::string description() const;

 private:
  Window() = default;
  void Deliver(InputEvent e);
  void SyncScreenSize();
  void* m_Window = nullptr;   // SDL_Window
  void* m_Context = nullptr;  // SDL_GLContext
  bool m_Quit = false;
  bool m_Minimised = false;
  bool m_FullScreen = false;
  std::vector<InputEvent> m_Events;
  std::function<void(const InputEvent&)> m_Listener;
};

}  // namespace engine
