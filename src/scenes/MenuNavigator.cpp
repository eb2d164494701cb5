/*
 * Moves a choice among the buttons under an object in answer to key names, and presses the chosen
 * one. Enabling a navigator appends it to a list shared by all navigators and registers a key
 * listener; disabling undoes both and drops the choice. OnKey acts only in the navigator at the
 * end of that list, and gathers the buttons afresh for each key, so buttons shown or hidden
 * meanwhile are accounted for.
 */
#include "scenes/MenuNavigator.h"

#include <algorithm>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "scenes/ScreenKit.h"
#include "ui/EventSystem.h"
#include "ui/Ui.h"

namespace scenes {

namespace {

std::vector<engine::Ref<MenuNavigator>>& Enabled() {
  static std::vector<engine::Ref<MenuNavigator>> enabled;
  return enabled;
}

// Walks depth first, a parent before its children. An inactive object cuts off its whole subtree,
// while a button that is not interactable is only left out itself.
void Collect(engine::Transform& t, std::vector<engine::Button*>& out) {
  if (!t.gameObject().activeInHierarchy()) return;
  if (auto* b = t.gameObject().GetComponent<engine::Button>(); b && b->IsInteractable()) out.push_back(b);
  for (engine::Transform* child : t.children()) Collect(*child, out);
}

// A rounded ring in the player's colour, drawn around the chosen button.
engine::SpritePtr Ring() {
  static engine::SpritePtr sprite = [] {
    constexpr int kSize = 96;
    engine::SpritePainter p(kSize, kSize);
    const engine::Color ring = ScreenColor("Player", {1.0f, 0.69f, 0.125f, 1.0f});
    p.FillRoundedRect(engine::Rect(0, 0, kSize, kSize), 36.0f, ring);
    p.FillRoundedRect(engine::Rect(9, 9, kSize - 18, kSize - 18), 28.0f, engine::Colors::clear);
    return p.ToSprite("menu_ring", engine::Vector4(40.0f));
  }();
  return sprite;
}

}  // namespace

MenuNavigator* MenuNavigator::Current() {
  auto& enabled = Enabled();
  std::erase_if(enabled, [](const engine::Ref<MenuNavigator>& n) { return !n; });
  return enabled.empty() ? nullptr : enabled.back().Get();
}

void MenuNavigator::OnEnable() {
  Enabled().emplace_back(this);
  m_Listener = engine::EventSystem::Of(world()).AddGameKeyListener(
      [this](const std::string& key) { OnKey(key); }, {"Up", "Down", "Left", "Right", "Confirm", "Enter"});
}

void MenuNavigator::OnDisable() {
  std::erase_if(Enabled(), [this](const engine::Ref<MenuNavigator>& n) { return !n || n.Get() == this; });
  if (m_Listener != 0) {
    // The system is looked up and may be absent here, in which case there is nothing to unregister
    // from; an id of 0 means no listener is held.
    if (auto* events = world().FindSystem<engine::EventSystem>()) events->RemoveGameKeyListener(m_Listener);
    m_Listener = 0;
  }
  Choose(nullptr);
}

void MenuNavigator::OnKey(const std::string& key) {
  if (Current() != this) return;
  std::vector<engine::Button*> buttons;
  Collect(transform(), buttons);
  if (buttons.empty()) return;
  // A chosen button that has since been hidden or disabled is not found, and counts as no choice.
  const auto at = std::find(buttons.begin(), buttons.end(), m_Chosen.Get());
  if (key == "Confirm" || key == "Enter") {
    if (at == buttons.end()) {
      Choose(buttons.front());  // the first press shows where it is
      return;
    }
    (*at)->Press();
    return;
  }
  const int n = static_cast<int>(buttons.size());
  const int i = at == buttons.end() ? -1 : static_cast<int>(at - buttons.begin());
  const bool back = key == "Up" || key == "Left";
  // Wraps at both ends. With three buttons, Up from 0 gives (0 + 2) % 3 = 2 and Down from 2 gives
  // 0; adding n - 1 keeps the sum from going negative. With no choice, back starts at the last
  // button and forward at the first.
  const int next = i < 0 ? (back ? n - 1 : 0) : (i + (back ? n - 1 : 1)) % n;
  Choose(buttons[static_cast<std::size_t>(next)]);
}

void MenuNavigator::Choose(engine::Button* button) {
  if (engine::Button* old = m_Chosen.Get()) {
    if (engine::Transform* ring = old->transform().Find("Focus")) ring->gameObject().SetActive(false);
  }
  m_Chosen = button;
  if (!button) return;
  engine::Transform* ring = button->transform().Find("Focus");
  // The ring is made once per button, then only hidden and shown again.
  if (!ring) {
    const engine::Vector2 size = button->rectTransform().rect().size();
    engine::Image& image = engine::CreateImage(button->transform(), "Focus", size + engine::Vector2(28.0f),
                                               engine::Colors::white, Ring());
    image.type = engine::ImageType::Sliced;
    image.raycastTarget = false;
    ring = &image.transform();
  }
  ring->gameObject().SetActive(true);
}

}  // namespace scenes
