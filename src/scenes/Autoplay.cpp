#include "scenes/Autoplay.h"

#include "engine/Time.h"
#include "race/PlayerController.h"
#include "race/VornButtons.h"
#include "scenes/AutoPilot.h"
#include "scenes/GameHud.h"
#include "scenes/ResultsScreen.h"
#include "scenes/StartScreen.h"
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
    m_Missed = 0;
    return;
  }
  if (m_Tapped) return;
  m_Shown += engine::Time::unscaledDeltaTime();
  if (m_Shown < delay) return;
  m_Tapped = true;
  const engine::TapResult tap = engine::EventSystem::Of(world()).TapPath(path);
  if (tap.hitPath.rfind(path, 0) == 0) return;
  // Something else took the tap (a panel over it, the button not grown in): again a moment later,
  // and the second time the button is pressed as its key would, so the run goes on.
  if (++m_Missed >= 2) {
    if (auto* button = target->GetComponent<engine::Button>()) button->Press();
    return;
  }
  m_Tapped = false;
  m_Shown = 0.0f;
}

void StuckTapper::FixedUpdate() {
  PlayerController* p = player.Get();
  VornButtons* b = buttons.Get();
  engine::GameObject* shape = p ? p->newShapeObject.Get() : nullptr;
  if (!p || !b || !shape || p->isGamePaused || b->IsAnimationPlaying) return;
  const float z = shape->transform().position().z;
  if (!m_Watching || p->isSwitching || z - m_FromZ >= minAdvance) {
    m_Watching = true;
    m_FromZ = z;
    m_Waited = 0.0f;
    return;
  }
  m_Waited += engine::Time::deltaTime();
  if (m_Waited < patience) return;
  m_Waited = 0.0f;
  m_FromZ = z;
  // The next visible button after the one of the current shape.
  const int slots[] = {b->Shape1Index, b->Shape2Index, b->Shape3Index};
  int current = -1;
  for (int i = 0; i < 3; ++i) {
    if (slots[i] == static_cast<int>(p->currentShape)) current = i;
  }
  for (int step = 1; step <= 3; ++step) {
    const int i = (current + step + 3) % 3;
    if (slots[i] == static_cast<int>(p->currentShape)) continue;
    engine::GameObject* face = ButtonOffering(*b, slots[i]);
    auto* button = face ? face->GetComponent<engine::Button>() : nullptr;
    if (!button) continue;
    button->Press();
    if (p->isSwitching) {
      ++taps;
      return;
    }
  }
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

void AddAutoplay(engine::World& world, const GameData& data, engine::GameObject& player, VornButtons& buttons,
                 bool lookAhead) {
  auto& pilot = player.AddComponent<AutoPilot>();
  pilot.lookAhead = lookAhead;
  pilot.IgnoreMe = data.tuning.probeIgnore;
  pilot.reactionTime = {data.tuning.reactionMin, data.tuning.reactionMax};
  engine::Ref<VornButtons> wired(&buttons);
  engine::Ref<PlayerController> controller(player.GetComponent<PlayerController>());
  pilot.tap = [wired, controller, lookAhead](int shape) {
    VornButtons* b = wired.Get();
    PlayerController* p = controller.Get();
    // A rule may name the shape the player already has: no tap for that.
    if (!b || !p || shape == static_cast<int>(p->currentShape)) return false;
    engine::GameObject* face = ButtonOffering(*b, shape);
    auto* button = face ? face->GetComponent<engine::Button>() : nullptr;
    if (!button) {
      // The computer racers take the shape their rules name, on a button or not (the tank at an
      // obstacle, the runner for a stalled car); the plain bot plays by their rules.
      return !lookAhead && p->SwitchShape(shape);
    }
    button->Press();
    return p->isSwitching;
  };

  if (lookAhead) {
    // A finger can only take the shapes on the buttons: the good bot's way out where that leaves
    // it standing.
    auto& unstick = player.AddComponent<StuckTapper>();
    unstick.player = controller;
    unstick.buttons = wired;
  }

  // "PLAY" on the start screen, then through the results as a player in a hurry: on from the unlock progress, the reward meter
  // declined (its "No thanks" comes a moment after it), the rate prompt put off when it comes,
  // then "Next".
  const struct {
    const char* path;
    float delay;
  } taps[] = {{kPlayButtonPath, 0.5f},     {kUnlockOkPath, 1.5f},
              {kUnlockGetPath, 1.5f},
              {kMeterNoThanksPath, 2.5f},
              {kRateLaterPath, 1.5f},
              {kNextButtonPath, 3.0f}};
  engine::GameObject& tappers = world.CreateObject("AutoplayNext");
  for (const auto& tap : taps) {
    auto& tapper = tappers.AddComponent<NextTapper>();
    tapper.path = tap.path;
    tapper.delay = tap.delay;
  }
}

}  // namespace scenes
