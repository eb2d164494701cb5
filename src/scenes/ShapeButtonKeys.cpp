/*
 * Maps a one-character key name to an entry of the button list and presses it, holding one
 * listener handle from enable to disable, with 0 for none.
 */
#include "scenes/ShapeButtonKeys.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "services/Application.h"
#include "ui/EventSystem.h"

namespace scenes {

void ShapeButtonKeys::OnEnable() {
  m_Listener =
      engine::EventSystem::Of(world()).AddGameKeyListener([this](const std::string& key) { OnKey(key); });
}

void ShapeButtonKeys::OnDisable() {
  if (m_Listener == 0) return;
  // The handle is cleared below even when no event system is found, so a repeated disable does
  // nothing.
  if (auto* events = world().FindSystem<engine::EventSystem>()) events->RemoveGameKeyListener(m_Listener);
  m_Listener = 0;
}

void ShapeButtonKeys::OnKey(const std::string& key) {
  // The game is frozen and covered (in the background, behind the pause or no-connection panel).
  if (engine::Application::isPaused() || engine::Time::timeScale() == 0.0f) return;
  if (key.size() != 1 || key[0] < '1' || key[0] > '9') return;
  const auto index = static_cast<std::size_t>(key[0] - '1');
  // With three buttons, "3" gives index 2 and presses, while "4" gives 3 and stops here.
  if (index >= buttons.size()) return;
  engine::Button* button = buttons[index].Get();
  if (!button || !button->isActiveAndEnabled()) return;
  button->Press();
}

}  // namespace scenes
