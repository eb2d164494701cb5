#pragma once
// What the event system tells the components it calls, and the handler interfaces a component
// implements to be called. A component may implement any number of them beside Component:
//
//   struct Squash : engine::Component, engine::IPointerDownHandler, engine::IPointerUpHandler {
//     void OnPointerDown(engine::PointerEventData& e) override { ... }
//     void OnPointerUp(engine::PointerEventData& e) override { ... }
//   };
//
// An event goes to the object under the pointer or, when none of its live components handles
// it, to the nearest parent that has one (all handlers of that object are called, in component
// order). Everything runs on the frame-loop thread, in the input step (frame step 3) or when a
// script or test injects input.

#include <string>

#include "engine/Math.h"

namespace engine {

class GameObject;

struct PointerEventData {
  int pointerId = 0;
  Vector2 position{0.0f};                 // screen pixels, origin bottom-left
  Vector2 pressPosition{0.0f};            // where the press began
  Vector2 delta{0.0f};                    // movement since the last event
  GameObject* pointerEnter = nullptr;     // object under the pointer (the raycast hit)
  GameObject* pointerPress = nullptr;     // object that took the press
  GameObject* rawPointerPress = nullptr;  // raycast hit at the press
  GameObject* pointerDrag = nullptr;      // object that takes the drag
  bool eligibleForClick = false;
  bool dragging = false;
  // A press handler may clear this to get drag events from the first movement (sliders do).
  bool useDragThreshold = true;
  int clickCount = 0;
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
// Press and release over the same handler.
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& e) = 0;
};
// Selection: the object that gets keyboard input (an input field being edited).
class ISelectHandler {
 public:
  virtual ~ISelectHandler() = default;
  virtual void OnSelect() = 0;
};
class IDeselectHandler {
 public:
  virtual ~IDeselectHandler() = default;
  virtual void OnDeselect() = 0;
};

enum class Key { Backspace, Delete, Enter, Escape, Tab, Left, Right, Home, End, Up, Down };

// The key's name as a game key: "Escape", "Enter", "Up", ...
inline std::string KeyName(Key key) {
  switch (key) {
    case Key::Backspace: return "Backspace";
    case Key::Delete: return "Delete";
    case Key::Enter: return "Enter";
    case Key::Escape: return "Escape";
    case Key::Tab: return "Tab";
    case Key::Left: return "Left";
    case Key::Right: return "Right";
    case Key::Home: return "Home";
    case Key::End: return "End";
    case Key::Up: return "Up";
    case Key::Down: return "Down";
  }
  return "";
}

// Keyboard input for the selected object.
class ITextInputHandler {
 public:
  virtual ~ITextInputHandler() = default;
  // UTF-8 text typed (one or more characters).
  virtual void OnTextInput(const std::string& text) = 0;
  virtual void OnKey(Key key) = 0;
};

}  // namespace engine
