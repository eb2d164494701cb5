#pragma once
// Keeps the record of the level being raced and hands it to the play session when the level is
// complete: the title announced on the level-title channel, the game time from the start of the
// race (the first frame tick at which the player's pause flag is clear) to the level-complete
// raise, the player's shapes in the order taken (watched on every frame tick), and the place the
// finish gate raised. The place and the level-complete raise come from the same finish contact in
// either order, so the result is recorded after the frame tick that follows the completion.
//
// With a give-up limit in the play session, a race that runs that long without the finish (counted
// from the start of the race, or from the recorder's first frame tick when the race never starts)
// is handed to the session as given up.
//
// The place channel replays its last value (the previous level's place) when subscribed to; that
// replay is ignored. Subscribes when enabled, unsubscribes when disabled.

#include <string>
#include <vector>

#include "core/EventChannels.h"
#include "core/VoidEventChannelSO.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "race/Shapes.h"

class PlayerController;

namespace scenes {

class RaceRecorder : public engine::Component {
 public:
  engine::Ref<PlayerController> player;
  engine::Ref<Vorning::StringEventChannelSO> m_LevelTitle;
  engine::Ref<Vorning::StringEventChannelSO> m_PlayerPosTxt;
  engine::Ref<Vorning::VoidEventChannelSO> m_OnLevelComplete;

  bool raceStarted() const { return m_Started; }
  bool recorded() const { return m_Recorded; }
  const std::vector<Shapes>& shapes() const { return m_Shapes; }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void LateUpdate() override;

 private:
  void OnTitle(std::string title);
  void OnPlace(std::string place);
  void OnLevelComplete();

  std::string m_Title;
  std::string m_Place;
  std::vector<Shapes> m_Shapes;
  double m_StartTime = 0.0;
  double m_FirstTick = -1.0;
  double m_FinishTime = 0.0;
  bool m_Started = false;
  bool m_Completed = false;
  bool m_Recorded = false;
  bool m_Subscribing = false;
};

}  // namespace scenes
