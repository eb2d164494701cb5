#pragma once
// What a window reads from the system, in the engine's own terms: the window translates its
// toolkit's events into WindowEvent (no toolkit type leaves the platform's window), and
// FeedWindowInput hands the input among them to the UI: pointer, touch, text and editing keys are
// queued on the event system and handled in the next frame's input step.
//
// `windowSize` is the window's size in its pointer coordinates (points); positions are scaled to
// the screen's pixels (Screen::width() x Screen::height()) and flipped to the UI's origin at the
// bottom-left. Returns true when the UI takes the event: a press on a UI raycast target, text and
// keys while an input field is being edited, or a digit or letter key at other times, which goes
// to the event system's game key listeners (the game then leaves the event alone); a named key
// (Escape, Enter, the arrows) while nothing is edited when a listener claims its name. A controller
// button is its game key (ControllerGameKey): "1" to "3" always, the others when claimed. Events
// that are not input (window changes, quit) are never taken.

#include <string>

#include "engine/Math.h"

namespace engine {

class EventSystem;

// The keys the engine tells apart; every other key is Other.
enum class WindowKey {
  Other,
  Character,
  Backspace,
  Delete,
  Enter,
  Escape,
  Tab,
  Left,
  Right,
  Up,
  Down,
  Home,
  End,
  F11
};

// A game controller's buttons the engine tells apart (the face buttons by their place: A at the
// bottom, B on the right, X on the left, Y at the top).
enum class ControllerButton { Other, A, B, X, Y, Back, Start, DpadUp, DpadDown, DpadLeft, DpadRight };

// The game key a controller button gives: X, Y and B are "1", "2" and "3" (left, top, right: the
// three shape buttons from left to right), A "Confirm", Start "Pause", Back "Escape", the D-pad
// "Up", "Down", "Left" and "Right"; "" for the others.
std::string ControllerGameKey(ControllerButton button);

struct WindowEvent {
  enum class Type {
    Other,  // nothing the engine uses (another mouse button, a touch seen as a mouse, ...)
    Quit,   // the system asks the program to end
    // The window itself.
    Close,
    Minimised,
    Restored,
    Maximised,
    Shown,
    FocusLost,
    FocusGained,
    Resized,
    // The left mouse button and the mouse: `position` in window points from the top-left.
    PointerDown,
    PointerUp,
    PointerMove,
    // A finger: `position` normalised to the window (0..1 from the top-left).
    TouchDown,
    TouchUp,
    TouchMove,
    Text,                  // `text`: typed text, UTF-8
    KeyDown,               // `key` (and `character`), `repeat`
    ControllerButtonDown,  // `button`: a game controller's button pressed
  };
  Type type = Type::Other;
  Vector2 position{0.0f};
  std::string text;
  WindowKey key = WindowKey::Other;
  // For WindowKey::Character: the key's digit or lower-case letter ('0'-'9', 'a'-'z').
  char character = 0;
  // A key held down and repeated by the system.
  bool repeat = false;
  ControllerButton button = ControllerButton::Other;
};

bool FeedWindowInput(EventSystem& events, const WindowEvent& event, Vector2 windowSize);

}  // namespace engine
