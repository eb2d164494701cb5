#include "ui/WindowInput.h"

#include <string>

#include "ui/Canvas.h"
#include "ui/EventSystem.h"

namespace engine {

namespace {

Vector2 ToScreen(float x, float y, Vector2 window) {
  const Vector2 screen = ScreenSize();
  const float sx = window.x > 0.0f ? screen.x / window.x : 1.0f;
  const float sy = window.y > 0.0f ? screen.y / window.y : 1.0f;
  return {x * sx, screen.y - y * sy};
}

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
    default: return false;
  }
}

}  // namespace

bool FeedWindowInput(EventSystem& events, const WindowEvent& e, Vector2 window) {
  using Type = WindowEvent::Type;
  switch (e.type) {
    case Type::PointerDown:
    case Type::PointerUp: {
      const Vector2 p = ToScreen(e.position.x, e.position.y, window);
      const bool down = e.type == Type::PointerDown;
      events.Enqueue(down ? InputEvent::Down(p) : InputEvent::Up(p));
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
        // A game key: digits and letters, once per press (no auto-repeat).
        if (e.key != WindowKey::Character || e.repeat) return false;
        events.Enqueue(InputEvent::Game(std::string(1, e.character)));
        return true;
      }
      Key k;
      if (!EditingKey(e.key, k)) return false;
      events.Enqueue(InputEvent::Pressed(k));
      return true;
    }
    default: return false;
  }
}

}  // namespace engine
