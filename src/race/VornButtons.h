#pragma once
// The race screen's three shape buttons. When enabled they play the opening reveal: every icon
// spins through all shape icons (0.04 s a step, game time) and settles, one button after the
// other, on the level's offered shapes; the offered shapes are written into the player's and the
// three AIs' indexesToSwitch as each button settles; when the reveal ends the player's pause flag
// is cleared and the race runs. Only the first spin plays the tick sound of the AudioSource on
// this object.
//
// A one-shape level (Shape2Index None) hides all three buttons and switches the player to its
// shape right after the first spin; a two-shape level (Shape3Index None) hides the third button.
// After the reveal a tap asks the player to switch and, only when the switch is accepted,
// highlights the tapped button.
//
// On the first level (levelIdx 0) the reveal hides the third button's background.
//
// The reveal reads Shape1Index..Shape3Index and levelIdx 0.2 s after enabling, so the level may
// write them in its own OnEnable, before or after this one. The buttons read no stored progress:
// which level is played is the level manager's alone.

#include <vector>

#include "audio/AudioSource.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "ui/Image.h"
#include "ui/Sprite.h"

class AIController;
class PlayerController;

class VornButtons : public engine::Component {
 public:
  // Designer data. The parent object of icon n is button n.
  std::vector<engine::Ref<engine::Image>> TargetImages;
  std::vector<engine::Ref<engine::Image>> BgImages;
  // One icon per `Shapes` value, indexed by value; the spin runs through the whole list.
  std::vector<engine::SpritePtr> shapesSprites;
  engine::Ref<PlayerController> _playerController;
  engine::Ref<AIController> _AiBlueController;
  engine::Ref<AIController> _AiGreenController;
  engine::Ref<AIController> _AiRedController;
  engine::SpritePtr SelectedShape;
  engine::SpritePtr NotSelectedShape;

  // The running level's offered shapes (`Shapes` values; 16 marks an empty slot), set by Level.
  int Shape1Index = 0;
  int Shape2Index = 0;
  int Shape3Index = 0;
  // The running level's index, set by Level; -1 until a level has said.
  int levelIdx = -1;

  // True from enabling until the reveal ends; taps are ignored meanwhile.
  bool IsAnimationPlaying = false;
  // The step of the spin, seconds.
  float sec = 0.04f;
  // The tick sound source, fetched by the reveal.
  engine::Ref<engine::AudioSource> AS;

  void OnClickShape1();
  void OnClickShape2();
  void OnClickShape3();

  void OnEnable() override;

  // The reveal routine.
  engine::Routine animationShapes();

  // Shows the button of `shape` as chosen and the others not (none chosen for a shape no button
  // shows). The end of the reveal shows the player's shape so.
  void ShowChosen(int shape);

 private:
  void OnClickShape(int button, int shape);
  void HideButton(int button);
  void SetIcon(int image, const engine::SpritePtr& sprite);
  // Writes `shape` into entry `slot` of the player's and the three AIs' offered arrays.
  void WriteOffered(std::size_t slot, int shape);
  void PlayTick();
  engine::SpritePtr SpriteOf(int shape) const;

  engine::RoutineHandle m_Reveal;
};
