/*
 * Turns SDL window events into UI input, at most one queued event for each SDL event. Pointer
 * positions pass through one conversion to screen pixels, while keys go down one of two paths,
 * chosen by whether a text field wants input. The returned claim is worked out during the call,
 * from the raycast or text state of that moment, before the queued event is handled.
 */
#include "ui/SdlInput.h"

#include <SDL.h>

#include <string>

#include "ui/Canvas.h"
#include "ui/EventSystem.h"

namespace engine {

namespace {

// With a 540 x 960 window on a 1080 x 1920 screen, point (100, 60) becomes (200, 1800). A window
// side of zero or less falls back to a scale of 1, which avoids dividing by zero.
Vector2 ToScreen(float x, float y, Vector2 window) {
  const Vector2 screen = ScreenSize();
  const float sx = window.x > 0.0f ? screen.x / window.x : 1.0f;
  const float sy = window.y > 0.0f ? screen.y / window.y : 1.0f;
  return {x * sx, screen.y - y * sy};
}

bool EditingKey(SDL_Keycode k, Key& out) {
  switch (k) {
    case SDLK_BACKSPACE: out = Key::Backspace; return true;
    case SDLK_DELETE: out = Key::Delete; return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: out = Key::Enter; return true;
    case SDLK_ESCAPE: out = Key::Escape; return true;
    case SDLK_TAB: out = Key::Tab; return true;
    case SDLK_LEFT: out = Key::Left; return true;
    case SDLK_RIGHT: out = Key::Right; return true;
    case SDLK_HOME: out = Key::Home; return true;
    case SDLK_END: out = Key::End; return true;
    default: return false;
  }
}

}  // namespace

bool FeedSdlEvent(EventSystem& events, const SDL_Event& e, Vector2 window) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // SDL also sends mouse events made from touches; they are dropped here because the finger
      // cases below already queue the same press.
      if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) return false;
      const Vector2 p = ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y), window);
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      events.Enqueue(down ? InputEvent::Down(p) : InputEvent::Up(p));
      return down && events.Raycast(p) != nullptr;
    }
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
      events.Enqueue(
          InputEvent::Move(ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), window)));
      return false;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      // Touch positions come normalised to the window.
      const Vector2 p = ToScreen(e.tfinger.x * window.x, e.tfinger.y * window.y, window);
      if (e.type == SDL_FINGERDOWN) {
        events.Enqueue(InputEvent::Down(p));
        return events.Raycast(p) != nullptr;
      }
      // A release is queued wherever it lands and is never claimed, so a press begun on the UI can
      // end outside it.
      events.Enqueue(e.type == SDL_FINGERUP ? InputEvent::Up(p) : InputEvent::Move(p));
      return false;
    }
    case SDL_TEXTINPUT:
      if (!events.wantsTextInput()) return false;
      events.Enqueue(InputEvent::Typed(e.text.text));
      return true;
    case SDL_KEYDOWN: {
      const SDL_Keycode sym = e.key.keysym.sym;
      if (!events.wantsTextInput()) {
        // A game key: digits and letters, once per press (no auto-repeat).
        const bool digit = sym >= SDLK_0 && sym <= SDLK_9;
        const bool letter = sym >= SDLK_a && sym <= SDLK_z;
        // SDL's codes for digits and letters are their ASCII characters, lower case for letters,
        // so the cast below gives "a" with or without Shift.
        if ((!digit && !letter) || e.key.repeat != 0) return false;
        events.Enqueue(InputEvent::Game(std::string(1, static_cast<char>(sym))));
        return true;
      }
      Key k;
      // Other keys go unclaimed while editing; their characters arrive through SDL_TEXTINPUT.
      // Auto-repeat is let through, so a held Backspace goes on deleting.
      if (!EditingKey(sym, k)) return false;
      events.Enqueue(InputEvent::Pressed(k));
      return true;
    }
    default: return false;
  }
}

}  // namespace engine
