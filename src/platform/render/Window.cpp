/*
 * Opens an SDL window with an OpenGL context, keeps the engine's Screen in step with it and feeds
 * its events to the game. Opening builds SDL video, window and context in that order, and the
 * destructor takes them down in reverse. After that, polling drives the rest: each SDL event is
 * translated, offered to the hook, run through the pause state and then acted on here. Full screen
 * can be asked for through Screen or with F11, and both ways end in SetFullScreen.
 */
#include "render/Window.h"

#include <SDL.h>
#include "render/Gl.h"

#include <cstdlib>

#include "engine/Log.h"
#include "engine/World.h"
#include "graphics/Screen.h"
#include "render/SdlEvents.h"

namespace engine {

namespace {
SDL_Window* Sdl(void* w) { return static_cast<SDL_Window*>(w); }

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}
}  // namespace

// Returns null on failure, with the reason in `error` if given. Until the Window object exists no
// destructor cleans up, so each failing step undoes the earlier ones itself; a new step needs the
// same care.
std::unique_ptr<Window> Window::Open(const WindowSettings& settings, std::string* error) {
#if defined(__linux__)
  // Without a display server SDL would fail anyway; saying so up front gives a clearer reason.
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    SetError(error, "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    return nullptr;
  }
#endif
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    SetError(error, std::string("cannot start SDL video: ") + SDL_GetError());
    return nullptr;
  }
#if defined(__EMSCRIPTEN__)
  // The page's canvas with a WebGL 2 context (OpenGL ES 3.0).
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
#endif
  // SDL reads these attributes when it creates the window and the context, so they must all be set
  // before that.
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

  // With high DPI allowed, the drawable can have more pixels than the window has units: 800 by 600
  // at scale 2 is drawn at 1600 by 1200.
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (settings.hidden) flags |= SDL_WINDOW_HIDDEN;
  // The desktop kind of full screen covers the screen without changing the display's mode.
  if (settings.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* sdlWindow =
      SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       std::max(settings.width, 1), std::max(settings.height, 1), flags);
  if (!sdlWindow) {
    SetError(error, std::string("cannot open a window: ") + SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_GLContext context = SDL_GL_CreateContext(sdlWindow);
  if (!context) {
    SetError(error, std::string("cannot create an ") + gl::kApiName + " context: " + SDL_GetError());
    SDL_DestroyWindow(sdlWindow);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_GL_MakeCurrent(sdlWindow, context);
#if !defined(__EMSCRIPTEN__)
  // Epoxy asks the current context, hence the call above. It returns ten times the major version
  // plus the minor one, so 3.3 is 33.
  if (epoxy_gl_version() < 33) {
    SetError(error, "OpenGL 3.3 is not available (got " + std::to_string(epoxy_gl_version()) + ")");
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(sdlWindow);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
#endif
  // From here on the Window owns both handles and its destructor frees them.
  std::unique_ptr<Window> w(new Window());
  w->m_Window = sdlWindow;
  w->m_Context = context;
  w->m_FullScreen = settings.fullScreen;
  Screen::SetFullScreen(settings.fullScreen);
  // The swap interval belongs to the current context, so this has to follow SDL_GL_MakeCurrent.
  w->SetVsync(settings.vsync);
  w->SyncScreenSize();
  // Game controllers: without SDL's controller part the game is played with the mouse and keys.
  w->m_ControllersUp = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!w->m_ControllersUp) Log::Info(std::string("No game controller support: ") + SDL_GetError());
  return w;
}

// The order matters: controllers are closed before their SDL part stops, and the context goes
// before its window.
Window::~Window() {
  for (void* c : m_Controllers) SDL_GameControllerClose(static_cast<SDL_GameController*>(c));
  if (m_ControllersUp) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  if (m_Context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_Context));
  if (m_Window) SDL_DestroyWindow(Sdl(m_Window));
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int Window::drawableWidth() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(Sdl(m_Window), &w, &h);
  // At least 1, so that callers can divide by it.
  return std::max(w, 1);
}

int Window::drawableHeight() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(Sdl(m_Window), &w, &h);
  return std::max(h, 1);
}

void Window::SyncScreenSize() { Screen::SetSize(drawableWidth(), drawableHeight()); }

void Window::SetFullScreen(bool on) {
  if (on == m_FullScreen) return;
  if (SDL_SetWindowFullscreen(Sdl(m_Window), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Warning(std::string("Full screen could not be changed: ") + SDL_GetError());
    // Screen may already hold the refused wish. Without setting it back, PollEvents would find the
    // two flags different and try again on every call.
    Screen::SetFullScreen(m_FullScreen);
    return;
  }
  m_FullScreen = on;
  Screen::SetFullScreen(on);
  SyncScreenSize();
}

void Window::SetVsync(bool on) {
  if (SDL_GL_SetSwapInterval(on ? 1 : 0) != 0 && on) {
    Log::Info("The display does not wait for vertical sync; the frame rate paces the loop.");
  }
}

void Window::SwapBuffers() { SDL_GL_SwapWindow(Sdl(m_Window)); }

std::string Window::description() const {
  auto text = [](GLenum name) {
    // glGetString gives null on an error, such as having no current context, and a std::string
    // must not be built from that.
    const GLubyte* s = glGetString(name);
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
  };
  return "OpenGL " + text(GL_VERSION) + ", " + text(GL_RENDERER);
}

// In window units, the same as mouse positions, and not in drawable pixels.
Vector2 Window::windowSize() const {
  int w = 1, h = 1;
  SDL_GetWindowSize(Sdl(m_Window), &w, &h);
  return {static_cast<float>(std::max(w, 1)), static_cast<float>(std::max(h, 1))};
}

int Window::displayRate() const {
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(Sdl(m_Window));
  // A negative index means SDL could not tell the display, so the first one is asked. SDL reports
  // a rate of 0 when it is unknown, which falls through to 60.
  if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate > 0)
    return mode.refresh_rate;
  return 60;
}

// Gives a value only when the combined state flips. If minimising has already paused the game, the
// focus loss that follows returns nothing, so listeners do not hear of the same pause twice.
std::optional<bool> PauseState::Feed(const WindowEvent& event) {
  using Type = WindowEvent::Type;
  const bool before = paused();
  switch (event.type) {
    case Type::Minimised: m_Minimised = true; break;
    case Type::Restored:
    case Type::Maximised:
    case Type::Shown: m_Minimised = false; break;
    case Type::FocusLost: m_Focused = false; break;
    case Type::FocusGained: m_Focused = true; break;
    default: return std::nullopt;
  }
  if (paused() == before) return std::nullopt;
  return paused();
}

void Window::PollEvents(World& world) {
  // Other code changes full screen by setting Screen's flag; the window itself follows here, at
  // the next poll.
  if (Screen::fullScreen() != m_FullScreen) SetFullScreen(Screen::fullScreen());
  SDL_Event sdl;
  while (SDL_PollEvent(&sdl)) {
    if (sdl.type == SDL_CONTROLLERDEVICEADDED) {
      // In an added event `which` is a device index, but in a removed event it is an instance id,
      // hence the different lookups.
      if (SDL_GameController* c = SDL_GameControllerOpen(sdl.cdevice.which)) {
        m_Controllers.push_back(c);
        Log::Info(std::string("Game controller: ") +
                  (SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "?"));
      }
    } else if (sdl.type == SDL_CONTROLLERDEVICEREMOVED) {
      SDL_GameController* gone = SDL_GameControllerFromInstanceID(sdl.cdevice.which);
      if (gone) {
        // Taken off the list before closing, or the destructor would close it a second time.
        std::erase(m_Controllers, static_cast<void*>(gone));
        SDL_GameControllerClose(gone);
      }
    }
    const WindowEvent ev = FromSdl(sdl);
    // The hook sees every event first, but its answer only holds back the key handling below;
    // quitting, resizing and pausing go ahead regardless.
    const bool taken = m_Hook && m_Hook(ev);
    if (std::optional<bool> paused = m_PauseState.Feed(ev)) {
      // A pause handler, when set, replaces the message to the world.
      m_Pause ? m_Pause(*paused) : world.SendApplicationPause(*paused);
    }
    using Type = WindowEvent::Type;
    switch (ev.type) {
      case Type::Quit:
      case Type::Close: m_Quit = true; break;
      case Type::Restored:
      case Type::Maximised:
      case Type::Shown:
      case Type::Resized: SyncScreenSize(); break;
      case Type::KeyDown:
        // Skipping repeats keeps a held F11 from switching back and forth.
        if (taken || ev.repeat) break;
#if !defined(__EMSCRIPTEN__)
        if (ev.key == WindowKey::Escape) m_Quit = true;  // a page is closed with its tab instead
#endif
        if (ev.key == WindowKey::F11) SetFullScreen(!m_FullScreen);
        break;
      default: break;
    }
  }
}

}  // namespace engine
