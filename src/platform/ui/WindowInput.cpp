/*
 * Turns one window event into at most one entry on the event system's queue and answers whether
 * the UI takes it. Pointer and touch positions pass through ToScreen first, and the answer for a
 * press comes from a raycast made at once, before the queued press is handled. Keys take one of
 * two paths, chosen by wantsTextInput: editing keys for the field, or game keys for the listeners.
 * Controller buttons go by the name ControllerGameKey gives them.
 */
#include "ui/WindowInput.h"

#include <string>

#include "ui/Canvas.h"
#include "ui/EventSystem.h"

namespace engine {

namespace {

// Scales each axis on its own, then flips y. With an 800 x 600 window on a 1600 x 1200 screen,
// (100, 150) becomes (200, 1200 - 300) = (200, 900). A window size of zero uses a factor of 1
// instead of dividing by zero.
Vector2 ToScreen(float x, float y, Vector2 window) {
  const Vector2 screen = ScreenSize();
  const float sx = window.x > 0.0f ? screen.x / window.x : 1.0f;
  const float sy = window.y > 0.0f ? screen.y / window.y : 1.0f;
  return {x * sx, screen.y - y * sy};
}

// Writes `out` only when it returns true; Character, F11 and Other leave it untouched, so callers
// must test the result before reading it.
bool EditingKey(WindowKey k, Key& out) {
  switch (k) {
    case WindowKey::Backspace: out = Key::Backspace; return true;
    case WindowKey::Delete: out = Key::Delete; return true;
    case WindowKey::Enter: out = Key::Enter; return true;
    case WindowKey::Escape: out = Key::Escape; return true;
    case WindowKey::Tab: out = Key::Tab; return true;
    case WindowKey::Left: out = Key::Left; return true;
    case WindowKey::Right: out = Key::Right; return true;
    case WindowKey::Home: out = Key::Home; return true;
    case WindowKey::End: out = Key::End; return true;
    case WindowKey::Up: out = Key::Up; return true;
    case WindowKey::Down: out = Key::Down; return true;
    default: return false;
  }
}

// A game key to the listeners in the next input step, when a listener claims it.
bool ClaimedGameKey(EventSystem& events, const std::string& name) {
  if (name.empty() || !events.ClaimsGameKey(name)) return false;
  events.Enqueue(InputEvent::Game(name));
  return true;
}

}  // namespace

// The length of the name matters to FeedWindowInput: one character is queued unasked, a longer
// name needs a claiming listener.
std::string ControllerGameKey(ControllerButton button) {
  switch (button) {
    case ControllerButton::X: return "1";
    case ControllerButton::Y: return "2";
    case ControllerButton::B: return "3";
    case ControllerButton::A: return "Confirm";
    case ControllerButton::Start: return "Pause";
    case ControllerButton::Back: return "Escape";
    case ControllerButton::DpadUp: return "Up";
    case ControllerButton::DpadDown: return "Down";
    case ControllerButton::DpadLeft: return "Left";
    case ControllerButton::DpadRight: return "Right";
    case ControllerButton::Other: break;
  }
  return "";
}

bool FeedWindowInput(EventSystem& events, const WindowEvent& e, Vector2 window) {
  using Type = WindowEvent::Type;
  switch (e.type) {
    case Type::PointerDown:
    case Type::PointerUp: {
      const Vector2 p = ToScreen(e.position.x, e.position.y, window);
      const bool down = e.type == Type::PointerDown;
      events.Enqueue(down ? InputEvent::Down(p) : InputEvent::Up(p));
      // Releases are queued as well but not taken, so the game sees them too.
      return down && events.Raycast(p) != nullptr;
    }
    case Type::PointerMove:
      events.Enqueue(InputEvent::Move(ToScreen(e.position.x, e.position.y, window)));
      return false;
    case Type::TouchDown:
    case Type::TouchUp:
    case Type::TouchMove: {
      // Touch positions come normalised to the window.
      const Vector2 p = ToScreen(e.position.x * window.x, e.position.y * window.y, window);
      if (e.type == Type::TouchDown) {
        events.Enqueue(InputEvent::Down(p));
        return events.Raycast(p) != nullptr;
      }
      events.Enqueue(e.type == Type::TouchUp ? InputEvent::Up(p) : InputEvent::Move(p));
      return false;
    }
    case Type::Text:
      if (!events.wantsTextInput()) return false;
      events.Enqueue(InputEvent::Typed(e.text));
      return true;
    case Type::KeyDown: {
      if (!events.wantsTextInput()) {
        // A game key: digits and letters, once per press (no auto-repeat); a named key when the
        // game claims it.
        if (e.repeat) return false;
        if (e.key == WindowKey::Character) {
          events.Enqueue(InputEvent::Game(std::string(1, e.character)));
          return true;
        }
        Key named;
        // `named` has no value until EditingKey succeeds; the order of the && keeps KeyName from
        // reading it before that.
        return EditingKey(e.key, named) && ClaimedGameKey(events, KeyName(named));
      }
      Key k;
      // Character keys are left alone while a field is edited, as their text arrives as a Text
      // event. Repeats do pass here, so a held Backspace queues a press for each repeat.
      if (!EditingKey(e.key, k)) return false;
      events.Enqueue(InputEvent::Pressed(k));
      return true;
    }
    case Type::ControllerButtonDown: {
      const std::string key = ControllerGameKey(e.button);
      if (key.size() == 1) {  // a shape button's key
        events.Enqueue(InputEvent::Game(key));
        return true;
      }
      // The empty name of an unmapped button also ends here and is refused by ClaimedGameKey.
      return ClaimedGameKey(events, key);
    }
    default: return false;
  }
}

}  // namespace engine
