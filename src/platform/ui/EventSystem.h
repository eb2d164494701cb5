#pragma once
// The UI share of the frame and the pointer and keyboard routing.
//
// In the input step (frame step 3) it lays out every canvas (so rects follow the screen size) and
// handles the input the window queued since the last frame. A pointer press, release or click
// goes to the top-most raycast target under the pointer: the last one drawn of the live graphics
// with raycastTarget set whose rect holds the point, inside every mask above it, on a canvas
// whose groups block raycasts; from there it goes up to the nearest object that handles it.
// Covered, inactive or non-blocking objects receive nothing.
//
// Scripts and tests inject input directly (processed at once): PointerDown/Move/Up, Tap(point),
// TapPath("Canvas/ShapeButtons/Button2") (finds the object, taps the centre of its rect), and
// TypeText/PressKey for the selected input field. Taps are traced as
// {"kind": "ui", "event": "tap", "path": ..., "hit": ...}.
//
// Game keys: a key that no input field takes (none is being edited) goes to the game's key
// listeners instead, named by its character ("1"): the window sends letter and digit keys, and a
// one-character TypeText while no field is being edited (a script's `key 1`) counts as one. The
// named keys (Escape, Enter, the arrows; a game controller's buttons) are game keys by their name
// ("Escape", "Up", "Confirm") when a live listener claims that name: the window then leaves the key
// to the game (Escape no longer quits), and a PressKey while no field is being edited (a script's
// `key Escape`) is one too. Traced as {"kind": "ui", "event": "key", "key": ...}.

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Object.h"
#include "engine/World.h"
#include "ui/EventData.h"
#include "ui/Rect.h"

namespace engine {

class Canvas;
class Graphic;

struct InputEvent {
  enum class Type { PointerDown, PointerMove, PointerUp, Text, Key, GameKey } type = Type::PointerMove;
  Vector2 position{0.0f};
  std::string text;
  Key key = Key::Enter;

  static InputEvent Down(Vector2 p) { return {Type::PointerDown, p, {}, Key::Enter}; }
  static InputEvent Move(Vector2 p) { return {Type::PointerMove, p, {}, Key::Enter}; }
  static InputEvent Up(Vector2 p) { return {Type::PointerUp, p, {}, Key::Enter}; }
  static InputEvent Typed(std::string utf8) { return {Type::Text, {}, std::move(utf8), Key::Enter}; }
  static InputEvent Pressed(Key k) { return {Type::Key, {}, {}, k}; }
  static InputEvent Game(std::string key) { return {Type::GameKey, {}, std::move(key), Key::Enter}; }
};

// Something a tap can reach now (EventSystem::TapTargets).
struct TapTarget {
  std::string path;          // as FindByPath takes it
  std::string label;         // the first text shown in it, "" for none
  Rect rect;                 // on the screen: pixels, origin bottom-left (its scale included)
  bool interactable = true;  // false for a control switched off (a greyed button)
};

struct TapResult {
  bool found = false;   // the path names an object
  bool active = false;  // it is active in the hierarchy
  Vector2 point{0.0f};  // where the tap went (screen pixels)
  GameObject* hit = nullptr;
  std::string hitPath;  // the raycast target hit, "" for none
};

class EventSystem : public Subsystem {
 public:
  explicit EventSystem(World& world);
  static EventSystem& Of(World& world) { return world.System<EventSystem>(); }
  static EventSystem& Current();

  // Step 3.
  void Input() override;
  void AfterRemoval() override;

  // Canvases tell the event system when they go live and when they stop (Canvas does this).
  void AddCanvas(Canvas& canvas);
  void RemoveCanvas(Canvas& canvas);

  // Live screen-space root canvases, bottom first.
  std::vector<Canvas*> ScreenCanvases() const;
  // All live root canvases (screen-space ones and world-space ones), bottom first.
  std::vector<Canvas*> RootCanvases() const;
  void LayoutAll();

  // The top-most raycast target at a screen point, or nullptr.
  GameObject* Raycast(Vector2 screen);
  // Every raycast target at the point, top-most first.
  std::vector<Graphic*> RaycastAll(Vector2 screen);

  // Input, processed at once.
  void PointerDown(Vector2 screen);
  void PointerMove(Vector2 screen);
  void PointerUp(Vector2 screen);
  // Press and release at a point; returns what the press hit (nullptr for nothing).
  GameObject* Tap(Vector2 screen);
  TapResult TapPath(std::string_view path);
  // What a player can tap now: every object of the live screen canvases with a click handler (a
  // button, a toggle, ...) that a tap at the centre of its rect reaches, nothing drawn over it
  // taking the tap first; in drawing order. Tests and the browser page find the buttons by it, by
  // what the screen shows, rather than by fixed positions.
  std::vector<TapTarget> TapTargets();
  void TypeText(const std::string& utf8);
  void PressKey(Key key);
  // A game key, to every key listener at once, in the order they were added.
  void GameKey(const std::string& key);
  // Listeners of the game keys (controls that are not UI elements); RemoveGameKeyListener takes
  // the id AddGameKeyListener returned. `claims`: the named keys the listener wants the window to
  // leave to it ("Escape", "Up", "Confirm"); every listener hears every game key.
  int AddGameKeyListener(std::function<void(const std::string& key)> listener,
                         std::vector<std::string> claims = {});
  void RemoveGameKeyListener(int id);
  // Whether a listener claims the named key.
  bool ClaimsGameKey(std::string_view key) const;
  // Input from the window, processed in the next input step, in order.
  void Enqueue(InputEvent e);

  GameObject* selectedGameObject() const { return m_Selected.Get(); }
  void SetSelectedGameObject(GameObject* object);
  bool isPointerDown() const { return m_Down; }
  const PointerEventData& pointer() const { return m_Pointer; }
  // An input field is being edited (the window may show a keyboard).
  bool wantsTextInput() const;

  // Drag starts once the pointer has moved this far from the press (pixels).
  float dragThreshold = 10.0f;

 private:
  void Process(const InputEvent& e);
  void UpdateHover(GameObject* target);

  World& m_World;
  std::vector<Ref<Canvas>> m_Canvases;  // live canvases, in the order they went live
  std::deque<InputEvent> m_Queue;
  PointerEventData m_Pointer;
  Ref<GameObject> m_Hover;
  Ref<GameObject> m_Press;
  Ref<GameObject> m_ClickTarget;
  Ref<GameObject> m_Drag;
  Ref<GameObject> m_Selected;
  struct KeyListener {
    int id = 0;
    std::function<void(const std::string&)> fn;
    std::vector<std::string> claims;
  };
  std::vector<KeyListener> m_KeyListeners;
  int m_NextKeyListener = 1;
  bool m_Down = false;
};

// Sends an event to the nearest object from `start` upwards that has a live, enabled component
// implementing T; calls every such component there. Returns that object or nullptr.
template <class T, class Fn>
GameObject* ExecuteHierarchy(GameObject* start, Fn&& fn);
// The object ExecuteHierarchy<T> would reach, without calling anything.
template <class T>
GameObject* GetEventHandler(GameObject* start);

}  // namespace engine

#include "ui/EventSystem.inl"
