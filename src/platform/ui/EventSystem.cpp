/*
 * Turns pointer and keyboard input into calls on component handlers. Queued events are drained by
 * Input through Process, while scripts call the same entry points directly. Pointer events first
 * lay out the canvases and raycast for a hit, then climb from the hit to an object that handles
 * the event; the press, click and drag targets found at the press are kept until the release. Keys
 * go to the selected object while an input field is being edited, otherwise mostly to the game key
 * listeners. Handlers may destroy objects or change the selection, so targets are held as Ref and
 * read again after calls.
 */
#include "ui/EventSystem.h"

#include <algorithm>
#include <unordered_set>

#include "engine/Log.h"
#include "engine/Trace.h"
#include "ui/Canvas.h"
#include "ui/CanvasGroup.h"
#include "ui/Graphic.h"
#include "ui/InputField.h"
#include "ui/Mask.h"
#include "ui/RectTransform.h"
#include "ui/Selectable.h"
#include "ui/Text.h"
#include "ui/UiPath.h"
#include "ui/UiTrace.h"

namespace engine {

EventSystem::EventSystem(World& world) : m_World(world) {}

EventSystem& EventSystem::Current() { return World::Current().System<EventSystem>(); }

void EventSystem::AddCanvas(Canvas& canvas) {
  // Adding a canvas twice leaves one entry, so it is not laid out or raycast twice.
  for (const Ref<Canvas>& c : m_Canvases) {
    if (c.Get() == &canvas) return;
  }
  m_Canvases.emplace_back(&canvas);
}

void EventSystem::RemoveCanvas(Canvas& canvas) {
  // Entries whose canvas is already gone are dropped along the way.
  std::erase_if(m_Canvases, [&](const Ref<Canvas>& c) { return c.Get() == &canvas || !c; });
}

std::vector<Canvas*> EventSystem::RootCanvases() const {
  std::vector<Canvas*> out;
  for (const Ref<Canvas>& r : m_Canvases) {
    Canvas* c = r.Get();
    if (c && !c->IsPendingDestroy() && c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
  }
  // World-space canvases first (drawn with the scene); then by sorting order, creation breaking ties.
  std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    if (a->isScreenSpace() != b->isScreenSpace()) return !a->isScreenSpace();
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->creationSequence() < b->creationSequence();
  });
  return out;
}

std::vector<Canvas*> EventSystem::ScreenCanvases() const {
  std::vector<Canvas*> out = RootCanvases();
  std::erase_if(out, [](const Canvas* c) { return !c->isScreenSpace(); });
  return out;
}

void EventSystem::LayoutAll() {
  for (Canvas* c : RootCanvases()) c->LayoutChanges();
}

void EventSystem::Input() {
  LayoutAll();
  while (!m_Queue.empty()) {
    // The event leaves the queue before it is handled, so a handler that enqueues more input adds
    // it behind the rest, and this same loop still reaches it.
    InputEvent e = std::move(m_Queue.front());
    m_Queue.pop_front();
    Process(e);
  }
}

void EventSystem::AfterRemoval() {
  std::erase_if(m_Canvases, [](const Ref<Canvas>& c) { return !c; });
}

void EventSystem::Enqueue(InputEvent e) { m_Queue.push_back(std::move(e)); }

void EventSystem::Process(const InputEvent& e) {
  switch (e.type) {
    case InputEvent::Type::PointerDown: PointerDown(e.position); break;
    case InputEvent::Type::PointerMove: PointerMove(e.position); break;
    case InputEvent::Type::PointerUp: PointerUp(e.position); break;
    case InputEvent::Type::Text: TypeText(e.text); break;
    case InputEvent::Type::Key: PressKey(e.key); break;
    case InputEvent::Type::GameKey: GameKey(e.text); break;
  }
}

// ---------------------------------------------------------------------------------------------
// Raycasts

namespace {

// Lists a parent before its children and siblings in order, which is drawing order: a later entry
// lies on top. An inactive or dying object takes its whole branch out.
void CollectGraphics(Transform& t, std::vector<Graphic*>& out) {
  if (!t.gameObject().activeInHierarchy() || t.gameObject().IsPendingDestroy()) return;
  for (Graphic* g : t.gameObject().GetComponents<Graphic>()) out.push_back(g);
  for (Transform* child : t.children()) CollectGraphics(*child, out);
}

bool InsideMasks(const Graphic& g, Vector2 screen) {
  // The walk starts at the parent, so a mask does not clip a graphic on its own object. The root
  // canvas's own mask still counts, because it is tested before the loop breaks.
  for (Transform* t = g.transform().parent(); t; t = t->parent()) {
    if (auto* m = t->gameObject().GetComponent<Mask>(); m && m->MaskEnabled()) {
      auto* rt = t->gameObject().GetComponent<RectTransform>();
      if (rt && !rt->ContainsScreenPoint(screen)) return false;
    }
    if (auto* c = t->gameObject().GetComponent<Canvas>(); c && c->isRootCanvas()) break;
  }
  return true;
}

bool Hits(const Graphic& g, Vector2 screen) {
  if (!g.raycastTarget || !g.isActiveAndEnabled() || g.IsPendingDestroy()) return false;
  if (!CanvasGroup::BlocksRaycastsFor(g.gameObject())) return false;
  if (!g.rectTransform().ContainsScreenPoint(screen)) return false;
  return InsideMasks(g, screen) && g.IsRaycastLocationValid(screen);
}

// Calls every live, enabled component of this one object that implements T, without climbing to
// parents. Handlers are gathered first because a call may add or remove components, which would
// disturb a loop over the object's own list; each is checked again just before its turn, since an
// earlier handler may have disabled or destroyed it.
template <class T, class Fn>
void ExecuteOn(GameObject* go, Fn&& fn) {
  if (!go) return;
  std::vector<Ref<Component>> handlers;
  for (const auto& c : go->components()) {
    if (!c->IsPendingDestroy() && c->isActiveAndEnabled() && dynamic_cast<T*>(c.get()))
      handlers.emplace_back(c.get());
  }
  for (auto& ref : handlers) {
    Component* c = ref.Get();
    if (c && !c->IsPendingDestroy() && c->isActiveAndEnabled()) fn(*dynamic_cast<T*>(c));
  }
}

}  // namespace

std::vector<Graphic*> EventSystem::RaycastAll(Vector2 screen) {
  LayoutAll();
  std::vector<Graphic*> hits;
  std::vector<Canvas*> canvases = ScreenCanvases();
  // Both lists run bottom to top, so both are read backwards. Canvases A then B, drawing a1, a2
  // and b1, b2, are tested as b2, b1, a2, a1.
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    std::vector<Graphic*> drawn;
    CollectGraphics((*it)->transform(), drawn);
    for (auto g = drawn.rbegin(); g != drawn.rend(); ++g) {
      if (Hits(**g, screen)) hits.push_back(*g);
    }
  }
  return hits;
}

GameObject* EventSystem::Raycast(Vector2 screen) {
  std::vector<Graphic*> hits = RaycastAll(screen);
  return hits.empty() ? nullptr : &hits.front()->gameObject();
}

// ---------------------------------------------------------------------------------------------
// Pointer

void EventSystem::UpdateHover(GameObject* target) {
  GameObject* old = m_Hover.Get();
  if (old == target) return;
  // Only the part of the two parent chains that differs gets events. Moving from Panel/A to
  // Panel/B sends exit to A and enter to B, while Panel hears nothing because the pointer never
  // left it. With no target the chain is empty, so the old object and all its parents get exit.
  std::unordered_set<const GameObject*> newChain;
  for (Transform* t = target ? &target->transform() : nullptr; t; t = t->parent())
    newChain.insert(&t->gameObject());
  const GameObject* common = nullptr;
  for (Transform* t = old ? &old->transform() : nullptr; t; t = t->parent()) {
    if (newChain.count(&t->gameObject())) {
      common = &t->gameObject();
      break;
    }
    ExecuteOn<IPointerExitHandler>(&t->gameObject(),
                                   [&](IPointerExitHandler& h) { h.OnPointerExit(m_Pointer); });
  }
  m_Hover = target;
  m_Pointer.pointerEnter = target;
  for (Transform* t = target ? &target->transform() : nullptr; t && &t->gameObject() != common;
       t = t->parent()) {
    ExecuteOn<IPointerEnterHandler>(&t->gameObject(),
                                    [&](IPointerEnterHandler& h) { h.OnPointerEnter(m_Pointer); });
  }
}

void EventSystem::PointerDown(Vector2 screen) {
  // A second press without a release first finishes the earlier one at the last known position, so
  // its handlers still get their pointer-up.
  if (m_Down) PointerUp(m_Pointer.position);
  GameObject* hit = Raycast(screen);
  // The delta needs the old position, so it is taken before the position is overwritten.
  m_Pointer.delta = screen - m_Pointer.position;
  m_Pointer.position = screen;
  UpdateHover(hit);
  m_Pointer.pressPosition = screen;
  m_Pointer.rawPointerPress = hit;
  m_Pointer.eligibleForClick = true;
  m_Pointer.dragging = false;
  // Reset before the press handlers run, because one of them may clear it for this press.
  m_Pointer.useDragThreshold = true;
  m_Pointer.clickCount = 0;
  m_Down = true;

  // Pressing elsewhere than on the selected object (or what selects with it) ends its selection.
  if (GetEventHandler<ISelectHandler>(hit) != m_Selected.Get()) SetSelectedGameObject(nullptr);

  GameObject* press =
      ExecuteHierarchy<IPointerDownHandler>(hit, [&](IPointerDownHandler& h) { h.OnPointerDown(m_Pointer); });
  // With no pointer-down handler, the click handler counts as the pressed object, so pointerPress
  // is still set for a plain clickable object.
  if (!press) press = GetEventHandler<IPointerClickHandler>(hit);
  m_Press = press;
  // Click and drag targets are looked up separately from the press, as each may be a different
  // ancestor of the hit: a button can take the click while a panel around it takes the drag.
  m_ClickTarget = GetEventHandler<IPointerClickHandler>(hit);
  m_Drag = GetEventHandler<IDragHandler>(hit);
  m_Pointer.pointerPress = press;
  m_Pointer.pointerDrag = m_Drag.Get();
}

void EventSystem::PointerMove(Vector2 screen) {
  GameObject* hit = Raycast(screen);
  m_Pointer.delta = screen - m_Pointer.position;
  m_Pointer.position = screen;
  UpdateHover(hit);
  if (!m_Down || !m_Drag) return;
  GameObject* drag = m_Drag.Get();
  if (!m_Pointer.dragging) {
    // Distance is measured from the press, not from the last event, so small steps add up. With
    // the threshold at 10, a press at x = 100 followed by moves to 106 and 112 starts the drag at
    // the second move (6, then 12), and that move sends both begin-drag and the first drag.
    const bool far = glm::length(screen - m_Pointer.pressPosition) >= dragThreshold;
    if (!far && m_Pointer.useDragThreshold) return;
    m_Pointer.dragging = true;
    ExecuteHierarchy<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(m_Pointer); });
  }
  // Read again because a begin-drag handler may have destroyed the target.
  if ((drag = m_Drag.Get())) {
    ExecuteHierarchy<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(m_Pointer); });
  }
}

void EventSystem::PointerUp(Vector2 screen) {
  if (!m_Down) return;
  // What the release lands on may go with the click (a button that loads another scene at once,
  // between frames), so it is held by a reference that reads as none then.
  Ref<GameObject> hit = Raycast(screen);
  m_Pointer.delta = screen - m_Pointer.position;
  m_Pointer.position = screen;
  m_Pointer.pointerEnter = hit.Get();
  // Cleared before any handler runs, so a handler that injects another release returns at once.
  m_Down = false;
  ExecuteHierarchy<IPointerUpHandler>(m_Press.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(m_Pointer); });
  GameObject* click = m_ClickTarget.Get();
  // The click handlers are compared, not the raw hits, so pressing a button's label and releasing
  // on its icon still clicks. Dragging alone does not cancel the click; a handler does that by
  // clearing eligibleForClick.
  if (click && m_Pointer.eligibleForClick && GetEventHandler<IPointerClickHandler>(hit.Get()) == click) {
    m_Pointer.clickCount = 1;
    ExecuteHierarchy<IPointerClickHandler>(click,
                                           [&](IPointerClickHandler& h) { h.OnPointerClick(m_Pointer); });
  }
  // End-drag follows pointer-up and click, and is sent only if the drag really began.
  if (m_Pointer.dragging) {
    ExecuteHierarchy<IEndDragHandler>(m_Drag.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(m_Pointer); });
  }
  // The press state is wiped only now, so the handlers above could still read it.
  m_Pointer.dragging = false;
  m_Pointer.eligibleForClick = false;
  m_Pointer.pointerPress = nullptr;
  m_Pointer.pointerDrag = nullptr;
  m_Pointer.rawPointerPress = nullptr;
  m_Press = nullptr;
  m_ClickTarget = nullptr;
  m_Drag = nullptr;
  UpdateHover(hit.Get());
}

GameObject* EventSystem::Tap(Vector2 screen) {
  PointerDown(screen);
  // Taken before PointerUp clears rawPointerPress. If the click destroys the object, the reference
  // reads as none and Tap returns nullptr.
  Ref<GameObject> hit = m_Pointer.rawPointerPress;
  PointerUp(screen);
  UpdateHover(nullptr);  // a finger leaves the screen
  return hit.Get();
}

TapResult EventSystem::TapPath(std::string_view path) {
  TapResult r;
  GameObject* go = FindByPath(m_World, path);
  r.found = go != nullptr;
  RectTransform* rt = go ? go->GetComponent<RectTransform>() : nullptr;
  // An object without a RectTransform has no rect to tap; it is reported with found true and
  // active left false.
  if (!go || !rt) {
    Log::Warning("tap: " +
                 std::string(go ? "'" + std::string(path) + "' is not a UI object"
                                : "no object at '" + std::string(path) + "'") +
                 ".");
    if (Trace::On()) Trace::Emit("ui", {{"event", "tap"}, {"path", path}, {"found", r.found}, {"hit", ""}});
    return r;
  }
  r.active = go->activeInHierarchy();
  LayoutAll();
  const Rect local = rt->rect();
  // Takes the rect's centre from local to world space, which under a screen-space canvas is screen
  // pixels. The layout above must come first, or the rect could belong to an older screen size.
  r.point = Vector2(rt->transform().localToWorldMatrix() * Vector4(local.center(), 0.0f, 1.0f));
  // The tap is traced before what it sets off.
  GameObject* target = Raycast(r.point);
  // The path is copied to a string now because the tap may destroy the target.
  const std::string targetPath = target ? PathOf(*target) : std::string();
  if (!r.active)
    Log::Warning("tap: '" + std::string(path) + "' is inactive; the tap fell on '" + targetPath + "'.");
  if (Trace::On()) {
    Trace::Emit("ui",
                {{"event", "tap"}, {"path", path}, {"x", r.point.x}, {"y", r.point.y}, {"hit", targetPath}});
  }
  r.hit = Tap(r.point);
  // Stays empty if the tap destroyed what it hit, although the trace above still names it.
  r.hitPath = r.hit ? PathOf(*r.hit) : std::string();
  return r;
}

namespace {

// The first active text at or below an object, depth first.
const Text* FirstText(const Transform& t) {
  if (!t.gameObject().activeInHierarchy()) return nullptr;
  if (const Text* text = t.gameObject().GetComponent<Text>(); text && text->isActiveAndEnabled()) return text;
  for (const Transform* child : t.children()) {
    if (const Text* text = FirstText(*child)) return text;
  }
  return nullptr;
}

void CollectClickable(Transform& t, std::vector<GameObject*>& out) {
  GameObject& go = t.gameObject();
  if (!go.activeInHierarchy() || go.IsPendingDestroy()) return;
  if (go.GetComponent<RectTransform>() && detail::Handles<IPointerClickHandler>(go)) out.push_back(&go);
  for (Transform* child : t.children()) CollectClickable(*child, out);
}

}  // namespace

std::vector<TapTarget> EventSystem::TapTargets() {
  LayoutAll();
  std::vector<GameObject*> clickable;
  for (Canvas* c : ScreenCanvases()) CollectClickable(c->transform(), clickable);
  std::vector<TapTarget> out;
  for (GameObject* go : clickable) {
    const Rect rect = go->GetComponent<RectTransform>()->worldRect();
    // Keeps an object only if a click at its centre would climb to it. A button under its own
    // label passes, since the label's hit climbs to the button; one covered by a popup fails, and
    // so does a clickable panel with another button at its centre.
    if (GetEventHandler<IPointerClickHandler>(Raycast(rect.center())) != go) continue;
    TapTarget target;
    target.path = PathOf(*go);
    if (const Text* text = FirstText(go->transform())) target.label = text->text();
    target.rect = rect;
    // A switched-off control stays in the list, marked as not interactable; an object without a
    // Selectable keeps the default, true.
    if (const Selectable* s = go->GetComponent<Selectable>()) target.interactable = s->IsInteractable();
    out.push_back(std::move(target));
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Selection and keyboard

void EventSystem::SetSelectedGameObject(GameObject* object) {
  GameObject* old = m_Selected.Get();
  if (old == object) return;
  // Stored before the handlers run, so OnDeselect already sees the new selection, and selecting
  // the same object again from a handler returns early.
  m_Selected = object;
  ExecuteOn<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
  // If a deselect handler selected something else, that nested call has already sent its own
  // OnSelect, so this one is skipped.
  if (m_Selected.Get() == object) ExecuteOn<ISelectHandler>(object, [](ISelectHandler& h) { h.OnSelect(); });
}

namespace {
// Whether `utf8` is one code point.
bool OneCharacter(const std::string& utf8) {
  if (utf8.empty()) return false;
  std::size_t n = 0;
  // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx). "é" is C3 A9: C3 counts and
  // A9 does not, giving 1, while "ab" gives 2.
  for (unsigned char c : utf8) n += (c & 0xC0) != 0x80 ? 1 : 0;
  return n == 1;
}
}  // namespace

void EventSystem::TypeText(const std::string& utf8) {
  // Longer text is no game key; without an edited field it still goes to the selected object, if
  // there is one.
  if (!wantsTextInput() && OneCharacter(utf8)) {
    GameKey(utf8);
    return;
  }
  GameObject* go = m_Selected.Get();
  if (!go || !go->activeInHierarchy()) return;
  ExecuteOn<ITextInputHandler>(go, [&](ITextInputHandler& h) { h.OnTextInput(utf8); });
}

void EventSystem::PressKey(Key key) {
  // Unlike TypeText, this always stops here when no field is being edited: an unclaimed key is
  // dropped, even if an object is selected.
  if (!wantsTextInput()) {
    // Nobody is editing: a named key the game claims is a game key.
    if (const std::string name = KeyName(key); ClaimsGameKey(name)) GameKey(name);
    return;
  }
  GameObject* go = m_Selected.Get();
  if (!go || !go->activeInHierarchy()) return;
  ExecuteOn<ITextInputHandler>(go, [&](ITextInputHandler& h) { h.OnKey(key); });
}

void EventSystem::GameKey(const std::string& key) {
  if (Trace::On()) Trace::Emit("ui", {{"event", "key"}, {"key", key}});
  const auto listeners = m_KeyListeners;  // a listener may add or remove listeners
  // Because of the copy, a listener removed during this loop still hears this key, and one added
  // hears only the next.
  for (const KeyListener& l : listeners) l.fn(key);
}

int EventSystem::AddGameKeyListener(std::function<void(const std::string& key)> listener,
                                    std::vector<std::string> claims) {
  m_KeyListeners.push_back({m_NextKeyListener, std::move(listener), std::move(claims)});
  // Ids count up from 1 and are not reused after a removal, so an old id cannot remove a newer
  // listener.
  return m_NextKeyListener++;
}

void EventSystem::RemoveGameKeyListener(int id) {
  std::erase_if(m_KeyListeners, [id](const KeyListener& l) { return l.id == id; });
}

bool EventSystem::ClaimsGameKey(std::string_view key) const {
  for (const KeyListener& l : m_KeyListeners) {
    for (const std::string& claim : l.claims) {
      // The match is exact, including case: a claim of "escape" does not cover "Escape".
      if (claim == key) return true;
    }
  }
  return false;
}

bool EventSystem::wantsTextInput() const {
  GameObject* go = m_Selected.Get();
  auto* field = go ? go->GetComponent<InputField>() : nullptr;
  // Being selected is not enough; the input field must also report that it is focused.
  return field && field->isFocused();
}

}  // namespace engine
