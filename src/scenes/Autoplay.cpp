#include "scenes/Autoplay.h"

#include "engine/Time.h"
#include "race/PlayerController.h"
#include "race/VornButtons.h"
#include "scenes/AutoPilot.h"
#include "scenes/GameHud.h"
#include "ui/Button.h"
#include "ui/EventSystem.h"
#include "ui/UiPath.h"

namespace scenes {

void NextTapper::Update() {
  if (!m_Target) m_Target = engine::FindByPath(world(), path);
  engine::GameObject* target = m_Target.Get();
  if (!target || !target->activeInHierarchy()) {
    m_Shown = 0.0f;
    m_Tapped = false;
    return;
  }
  if (m_Tapped) return;
  m_Shown += engine::Time::unscaledDeltaTime();
  if (m_Shown < delay) return;
  m_Tapped = true;
  engine::EventSystem::Of(world()).TapPath(path);
}

engine::GameObject* ButtonOffering(const VornButtons& buttons, int shape) {
  const int slots[] = {buttons.Shape1Index, buttons.Shape2Index, buttons.Shape3Index};
  for (std::size_t i = 0; i < 3 && i < buttons.BgImages.size(); ++i) {
    if (slots[i] != shape) continue;
    engine::Image* face = buttons.BgImages[i].Get();
    if (face && face->gameObject().activeInHierarchy()) return &face->gameObject();
  }
  return nullptr;
}

void AddAutoplay(engine::World& world, const GameData& data, engine::GameObject& player,
                 VornButtons& buttons) {
  auto& pilot = player.AddComponent<AutoPilot>();
  pilot.IgnoreMe = data.tuning.probeIgnore;
  pilot.reactionTime = {data.tuning.reactionMin, data.tuning.reactionMax};
  engine::Ref<VornButtons> wired(&buttons);
  engine::Ref<PlayerController> controller(player.GetComponent<PlayerController>());
  pilot.tap = [wired, controller](int shape) {
    VornButtons* b = wired.Get();
    PlayerController* p = controller.Get();
    // A rule may name the shape the player already has: no tap for that.
    if (!b || !p || shape == static_cast<int>(p->currentShape)) return false;
    engine::GameObject* face = ButtonOffering(*b, shape);
    auto* button = face ? face->GetComponent<engine::Button>() : nullptr;
    if (!button) return false;
    button->Press();
    return p->isSwitching;
  };

  auto& next = world.CreateObject("AutoplayNext").AddComponent<NextTapper>();
  next.path = kNextButtonPath;
  next.delay = 2.0f;
}

}  // namespace scenes
