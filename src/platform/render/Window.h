#pragma once
// A game's window: an SDL2 window with an OpenGL 3.3 core context (depth and stencil buffers),
// portrait 540 x 960 unless told otherwise, resizable. Game code never sees it; app/ opens one
// and hands it to the Renderer. SDL and GL types stay inside.
//
// PollEvents() runs once per frame before World::Frame(): closing the window asks to quit, and so
// does Escape unless the game claims it (a pause panel, ui/WindowInput.h), F11 flips full screen (also Screen::SetFullScreen from game code), minimising the window
// or its losing focus sends the paused notification to the world and its coming back (restored
// and focused again) the resumed one, resizing updates Screen. Every event, translated into the
// engine's WindowEvent, also goes to the event hook (pointer and keys for the UI). Game controllers
// (SDL's game controller support) are opened as they are plugged in (those plugged in at start
// too) and their button presses come as ControllerButtonDown events.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "ui/WindowInput.h"

namespace engine {

class World;

struct WindowSettings {
  int width = 540;
  int height = 960;
  std::string title;  // on the title bar; the game names it
  bool resizable = true;
  bool fullScreen = false;
  // Wait for the display between frames; off when a target frame rate paces the loop instead.
  bool vsync = true;
  // Not shown on screen (off-screen checks); drawing and screenshots still work.
  bool hidden = false;
};

// Whether the application counts as paused: while its window is minimised or without focus.
// Fed each event the window reads, it reports the changes of that state, each once: a window
// that loses focus and is then minimised is paused once, and resumes when it is both restored
// and focused again. A new window counts as shown and focused until its events say otherwise.
class PauseState {
 public:
  // The new paused state when `event` changed it; nothing for every other event.
  std::optional<bool> Feed(const WindowEvent& event);
  bool paused() const { return m_Minimised || !m_Focused; }
  bool minimised() const { return m_Minimised; }
  bool focused() const { return m_Focused; }

 private:
  bool m_Minimised = false;
  bool m_Focused = true;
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
  bool minimised() const { return m_PauseState.minimised(); }
  bool paused() const { return m_PauseState.paused(); }

  // The size in pixels of what the renderer draws into.
  int drawableWidth() const;
  int drawableHeight() const;
  void SetFullScreen(bool on);
  bool fullScreen() const { return m_FullScreen; }
  void SetVsync(bool on);
  void SwapBuffers();

  // Sees every event PollEvents reads before the window does (the UI's input feeds on this).
  // Returning true keeps key presses from the window's own keys (an input field being edited).
  using EventHook = std::function<bool(const WindowEvent&)>;
  void SetEventHook(EventHook hook) { m_Hook = std::move(hook); }
  // Who hears of pausing (true: minimised or focus lost) and resuming (false); by default the
  // world PollEvents is given (World::SendApplicationPause). The executable routes it through the
  // application services.
  void SetPauseHandler(std::function<void(bool paused)> handler) { m_Pause = std::move(handler); }
  // The window's size in its pointer coordinates (may differ from the drawable on high density).
  Vector2 windowSize() const;
  // The refresh rate of the display, frames per second; 60 when the display does not say.
  int displayRate() const;

  // Describes the GL context ("OpenGL 4.5 (Core Profile) Mesa ..., llvmpipe").
  std::string description() const;

 private:
  Window() = default;
  void SyncScreenSize();
  void* m_Window = nullptr;   // SDL_Window
  void* m_Context = nullptr;  // SDL_GLContext
  bool m_Quit = false;
  PauseState m_PauseState;
  bool m_FullScreen = false;
  EventHook m_Hook;
  std::function<void(bool)> m_Pause;
  std::vector<void*> m_Controllers;  // SDL_GameController, open ones
  bool m_ControllersUp = false;      // SDL's game controller part started
};

}  // namespace engine
