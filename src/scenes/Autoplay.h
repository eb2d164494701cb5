#pragma once
// The autoplay bot (`vorning --autoplay`): plays the game scene by the computer racers' rules.
// During the race the pilot (AutoPilot) reads the terrain with their rules after their reaction
// time and taps the shape button that shows the shape it wants (a shape their rules take that no
// button shows, it takes as they do); once the results are up, NextTappers go on from the unlock
// progress, decline the reward meter and tap "Next", each a moment after it shows, so a run goes on
// from level to level by itself. The good bot
// (`--look-ahead`) taps only the buttons, like a finger, and StuckTapper tries another button
// where that leaves it standing.

#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/World.h"
#include "scenes/GameData.h"

class PlayerController;
class VornButtons;

namespace scenes {

// Taps the UI object at `path` (through the event system, as a finger would) once it has been
// active for `delay` seconds of real time; again each time it is shown anew, and again `delay`
// later when the tap fell on something else (a panel over it, the button not grown in yet); a
// second miss presses the button directly.
class NextTapper : public engine::Component {
 public:
  std::string path;
  float delay = 1.0f;

  void Update() override;

 private:
  engine::Ref<engine::GameObject> m_Target;
  float m_Shown = 0.0f;
  bool m_Tapped = false;
  int m_Missed = 0;
};

// The bot's way out where the computer racers' rules would leave it standing: a finger can only
// take the shapes on the buttons, and where the rules want one the level does not offer (the
// runner for a boat stuck at the shore) the player would not move again. When the player's shape
// has come less than `minAdvance` along the track in `patience` seconds of game time while the
// race runs, it taps the next visible button after the current shape's, in button order.
class StuckTapper : public engine::Component {
 public:
  engine::Ref<PlayerController> player;
  engine::Ref<VornButtons> buttons;
  float patience = 3.0f;
  float minAdvance = 1.0f;
  // Taps made so far.
  int taps = 0;

  void FixedUpdate() override;

 private:
  float m_Waited = 0.0f;
  float m_FromZ = 0.0f;
  bool m_Watching = false;
};

// Puts the bot into the game scene: the pilot on the player's racer `player`, tapping `buttons`,
// and a NextTapper for the level-complete panel's "Next".
// With `lookAhead` the pilot taps ahead as a good player does (AutoPilot::lookAhead), and a
// StuckTapper comes with it.
void AddAutoplay(engine::World& world, const GameData& data, engine::GameObject& player, VornButtons& buttons,
                 bool lookAhead = false);

// The button of `buttons` that offers `shape` right now (visible and showing it); none otherwise.
engine::GameObject* ButtonOffering(const VornButtons& buttons, int shape);

}  // namespace scenes
