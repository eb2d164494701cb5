/*
 * Runs the opening reveal as a coroutine, then turns taps into shape switches. The reveal waits,
 * sizes the offered arrays of the player and the AIs, and fills one slot as each icon settles;
 * WriteOffered depends on that sizing. IsAnimationPlaying closes the tap path until the reveal is
 * done, and the player's pause flag is cleared last. Empty image and controller references are
 * skipped.
 */
#include "race/VornButtons.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Operations.h"
#include "engine/Transform.h"
#include "race/AIController.h"
#include "race/PlayerController.h"
#include "race/Shapes.h"

namespace {

// The initializer's call is what counts: it registers the click handlers by name, and nothing
// reads the constant.
[[maybe_unused]] const bool kOperations = engine::Operations::Define<VornButtons>({
    {"OnClickShape1", &VornButtons::OnClickShape1},
    {"OnClickShape2", &VornButtons::OnClickShape2},
    {"OnClickShape3", &VornButtons::OnClickShape3},
});

constexpr int kEmptySlot = static_cast<int>(Shapes::None);
constexpr float kRevealDelay = 0.2f;

}  // namespace

void VornButtons::OnEnable() {
  // If enabled again in mid-reveal, the earlier routine has to end, or two would write the same
  // icons and slots.
  if (m_Reveal) StopRoutine(m_Reveal);
  IsAnimationPlaying = true;
  m_Reveal = StartRoutine(animationShapes());
}

engine::Routine VornButtons::animationShapes() {
  co_await engine::WaitForSeconds{kRevealDelay};

  AS = GetComponent<engine::AudioSource>();
  if (levelIdx == 0 && BgImages.size() > 2) {
    if (engine::Image* bg = BgImages[2].Get()) bg->SetEnabled(false);
  }
  // The second slot decides first: offered values 0, 16, 16 give one entry, 0, 3, 16 give two and
  // 0, 3, 4 give three.
  std::size_t count = 3;
  if (Shape2Index == kEmptySlot) {
    HideButton(0);
    HideButton(1);
    HideButton(2);
    count = 1;
  } else if (Shape3Index == kEmptySlot) {
    HideButton(2);
    count = 2;
  }
  // Until its button settles each entry holds 0, which is the value of Human.
  if (PlayerController* p = _playerController.Get()) p->indexesToSwitch.assign(count, 0);
  for (const auto& ai : {_AiBlueController, _AiGreenController, _AiRedController}) {
    if (AIController* c = ai.Get()) c->indexesToSwitch.assign(count, 0);
  }

  // First spin, with the tick.
  for (const engine::SpritePtr& icon : shapesSprites) {
    for (int i = 0; i < 3; ++i) SetIcon(i, icon);
    PlayTick();
    co_await engine::WaitForSeconds{sec};
  }
  SetIcon(0, SpriteOf(Shape1Index));
  WriteOffered(0, Shape1Index);

  if (Shape2Index == kEmptySlot) {
    HideButton(0);
    HideButton(1);
    // Cleared ahead of the click below, because OnClickShape drops requests while the flag is set.
    IsAnimationPlaying = false;
    OnClickShape1();
  } else {
    for (const engine::SpritePtr& icon : shapesSprites) {
      SetIcon(1, icon);
      // The third icon keeps spinning with the second until its own turn comes.
      SetIcon(2, icon);
      co_await engine::WaitForSeconds{sec};
    }
    SetIcon(1, SpriteOf(Shape2Index));
    WriteOffered(1, Shape2Index);
  }

  if (Shape3Index == kEmptySlot) {
    HideButton(2);
  } else {
    for (const engine::SpritePtr& icon : shapesSprites) {
      SetIcon(2, icon);
      co_await engine::WaitForSeconds{sec};
    }
    SetIcon(2, SpriteOf(Shape3Index));
    WriteOffered(2, Shape3Index);
  }

  IsAnimationPlaying = false;
  if (engine::AudioSource* source = AS.Get()) source->Stop();
  if (PlayerController* p = _playerController.Get()) {
    // The shape the player stands in shows as chosen from the start.
    ShowChosen(static_cast<int>(p->currentShape));
    p->isGamePaused = false;
  }
}

void VornButtons::OnClickShape1() { OnClickShape(0, Shape1Index); }
void VornButtons::OnClickShape2() { OnClickShape(1, Shape2Index); }
void VornButtons::OnClickShape3() { OnClickShape(2, Shape3Index); }

void VornButtons::OnClickShape(int button, int shape) {
  if (IsAnimationPlaying) return;
  PlayerController* p = _playerController.Get();
  if (!p || !p->SwitchShape(shape)) return;
  ShowChosen(shape);
}

void VornButtons::ShowChosen(int shape) {
  const int slots[] = {Shape1Index, Shape2Index, Shape3Index};
  // Stops at the shorter of the list and the three slots; a shape offered in two slots lights
  // both.
  for (int i = 0; i < static_cast<int>(BgImages.size()) && i < 3; ++i) {
    if (engine::Image* bg = BgImages[static_cast<std::size_t>(i)].Get()) {
      bg->sprite = slots[i] == shape ? SelectedShape : NotSelectedShape;
    }
  }
}

void VornButtons::HideButton(int button) {
  if (button >= static_cast<int>(TargetImages.size())) return;
  engine::Image* icon = TargetImages[static_cast<std::size_t>(button)].Get();
  if (!icon) return;
  if (engine::Transform* parent = icon->transform().parent()) parent->gameObject().SetActive(false);
}

void VornButtons::SetIcon(int image, const engine::SpritePtr& sprite) {
  if (image >= static_cast<int>(TargetImages.size())) return;
  if (engine::Image* icon = TargetImages[static_cast<std::size_t>(image)].Get()) icon->sprite = sprite;
}

void VornButtons::WriteOffered(std::size_t slot, int shape) {
  auto write = [slot, shape](std::vector<int>& offered) {
    // A slot beyond the level's count is dropped rather than growing the array.
    if (slot < offered.size()) offered[slot] = shape;
  };
  if (PlayerController* p = _playerController.Get()) write(p->indexesToSwitch);
  for (const auto& ai : {_AiBlueController, _AiGreenController, _AiRedController}) {
    if (AIController* c = ai.Get()) write(c->indexesToSwitch);
  }
}

void VornButtons::PlayTick() {
  engine::AudioSource* source = AS.Get();
  if (!source || !source->clip()) return;
  // Stopping first lets each step start the tick anew, even while the last one still sounds.
  source->Stop();
  source->Play();
}

engine::SpritePtr VornButtons::SpriteOf(int shape) const {
  if (shape < 0 || shape >= static_cast<int>(shapesSprites.size())) {
    engine::Log::Error("VornButtons '" + gameObject().name() + "': no icon for shape " +
                       std::to_string(shape) + ".");
    // The reveal assigns this null to the icon, which then has no sprite, but still writes the
    // shape value into the offered arrays.
    return nullptr;
  }
  return shapesSprites[static_cast<std::size_t>(shape)];
}
