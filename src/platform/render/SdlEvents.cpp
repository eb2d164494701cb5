/*
 * Turns one SDL event into one engine WindowEvent, without keeping any state between calls. The
 * event's type picks the case, and small lookup functions translate the key, window change or
 * controller button inside it. An event that is not wanted leaves its case early, so the result
 * keeps the type it was constructed with.
 */
#include "render/SdlEvents.h"

namespace engine {

namespace {

// SDL's key codes for digits and letters are their ASCII codes, so the cast is enough: SDLK_a
// gives 'a'. The code names the key and not the typed text, so Shift does not make it a capital.
// For other keys `character` is left as it was.
WindowKey KeyOf(SDL_Keycode k, char& character) {
  if ((k >= SDLK_0 && k <= SDLK_9) || (k >= SDLK_a && k <= SDLK_z)) {
    character = static_cast<char>(k);
    return WindowKey::Character;
  }
  switch (k) {
    case SDLK_BACKSPACE: return WindowKey::Backspace;
    case SDLK_DELETE: return WindowKey::Delete;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return WindowKey::Enter;
    case SDLK_ESCAPE: return WindowKey::Escape;
    case SDLK_TAB: return WindowKey::Tab;
    case SDLK_LEFT: return WindowKey::Left;
    case SDLK_RIGHT: return WindowKey::Right;
    case SDLK_UP: return WindowKey::Up;
    case SDLK_DOWN: return WindowKey::Down;
    case SDLK_HOME: return WindowKey::Home;
    case SDLK_END: return WindowKey::End;
    case SDLK_F11: return WindowKey::F11;
    default: return WindowKey::Other;
  }
}

// SDL can send both size events for one resize, so whoever handles Resized must bear getting it
// twice in a row.
WindowEvent::Type WindowChange(Uint8 id) {
  using Type = WindowEvent::Type;
  switch (id) {
    case SDL_WINDOWEVENT_CLOSE: return Type::Close;
    case SDL_WINDOWEVENT_MINIMIZED: return Type::Minimised;
    case SDL_WINDOWEVENT_RESTORED: return Type::Restored;
    case SDL_WINDOWEVENT_MAXIMIZED: return Type::Maximised;
    case SDL_WINDOWEVENT_SHOWN: return Type::Shown;
    case SDL_WINDOWEVENT_FOCUS_LOST: return Type::FocusLost;
    case SDL_WINDOWEVENT_FOCUS_GAINED: return Type::FocusGained;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED: return Type::Resized;
    default: return Type::Other;
  }
}

// Buttons without a case here, such as the shoulder buttons, become Other, but the event still
// goes out as ControllerButtonDown.
ControllerButton ButtonOf(Uint8 b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return ControllerButton::A;
    case SDL_CONTROLLER_BUTTON_B: return ControllerButton::B;
    case SDL_CONTROLLER_BUTTON_X: return ControllerButton::X;
    case SDL_CONTROLLER_BUTTON_Y: return ControllerButton::Y;
    case SDL_CONTROLLER_BUTTON_BACK: return ControllerButton::Back;
    case SDL_CONTROLLER_BUTTON_START: return ControllerButton::Start;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return ControllerButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return ControllerButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return ControllerButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return ControllerButton::DpadRight;
    default: return ControllerButton::Other;
  }
}

}  // namespace

WindowEvent FromSdl(const SDL_Event& e) {
  using Type = WindowEvent::Type;
  WindowEvent out;
  switch (e.type) {
    case SDL_QUIT: out.type = Type::Quit; break;
    case SDL_WINDOWEVENT: out.type = WindowChange(e.window.event); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Touches also reach the engine as finger events, so letting SDL's made-up mouse events
      // through would report each tap twice.
      if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) break;
      out.type = e.type == SDL_MOUSEBUTTONDOWN ? Type::PointerDown : Type::PointerUp;
      out.position = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      out.type = Type::PointerMove;
      out.position = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
      out.type = e.type == SDL_FINGERDOWN ? Type::TouchDown
                 : e.type == SDL_FINGERUP ? Type::TouchUp
                                          : Type::TouchMove;
      // SDL gives finger positions as fractions of the window, but mouse positions in window
      // units. In an 800 by 600 window the middle is (0.5, 0.5) for a finger and (400, 300) for
      // the mouse, so readers of `position` must look at the type first.
      out.position = {e.tfinger.x, e.tfinger.y};
      break;
    case SDL_TEXTINPUT:
      out.type = Type::Text;
      // The text is UTF-8, so one character may take several bytes.
      out.text = e.text.text;
      break;
    case SDL_CONTROLLERBUTTONDOWN:
      out.type = Type::ControllerButtonDown;
      out.button = ButtonOf(e.cbutton.button);
      break;
    case SDL_KEYDOWN:
      out.type = Type::KeyDown;
      out.key = KeyOf(e.key.keysym.sym, out.character);
      // Set while a key is held down and SDL keeps resending it, so that one-shot actions can
      // ignore the repeats.
      out.repeat = e.key.repeat != 0;
      break;
    default: break;
  }
  return out;
}

}  // namespace engine
