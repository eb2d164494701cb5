#pragma once
// A headless race on one shipped level: the level built from its file, the four racers from their
// templates, the player's racer driven by the AutoPilot, the offered shapes handed to every racer
// and the race started as the shape buttons would. Records when each racer's shape first enters
// the finish gate.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/EventChannels.h"
#include "engine/Engine.h"
#include "scenes/GameData.h"

class PlayerController;
class VornButtons;

namespace scenes_test {

struct RacerRun {
  std::string name;
  engine::GameObject* root = nullptr;
  std::optional<double> finished;  // game time of the first entry into the finish gate
};

class Race {
 public:
  // `data` must outlive the race.
  // Who plays the player's racer: the AutoPilot by the computer racers' rules, the AutoPilot tapping
  // ahead as a good player does (AutoPilot::lookAhead), or nobody (it stays a runner).
  enum class Pilot { Rules, LookAhead, None };
  Race(const scenes::GameData& data, std::size_t level, std::uint32_t seed = 1, Pilot pilot = Pilot::Rules);
  ~Race();

  // Runs frames until every racer finished or `seconds` of game time passed; `log` prints a line
  // per second of game time (positions and shapes) to standard output.
  void Run(double seconds, bool log = false);
  bool AllFinished() const;
  // The player's place among the racers that finished before it (1 to 4); 0 while it has not
  // finished.
  int PlayerPlace() const;
  std::string Report() const;

  engine::World& world() { return *m_World; }
  engine::GameObject& level() { return *m_Level; }
  PlayerController& player() { return *m_Player; }
  // The (inactive) shape buttons the level handed its shapes to.
  VornButtons& buttons() { return *m_Buttons; }
  const std::array<RacerRun, 4>& racers() const { return m_Racers; }

 private:
  std::string Line() const;
  const scenes::GameData& m_Data;
  std::size_t m_Index;
  std::unique_ptr<engine::World> m_World;
  engine::GameObject* m_Level = nullptr;
  PlayerController* m_Player = nullptr;
  VornButtons* m_Buttons = nullptr;
  std::array<RacerRun, 4> m_Racers;
};

// The shipped game data, read once per test program.
const scenes::GameData& ShippedData();

}  // namespace scenes_test
