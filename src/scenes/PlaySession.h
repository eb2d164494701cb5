#pragma once
// What one run of the game has played so far: one result per finished level, in the order they
// were finished, and the optional limit of levels after which the run ends (`vorning --levels N`).
// The race recorder of the game scene hands in each result; the executable prints it. Static,
// main thread only; tests call Reset().

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "race/Shapes.h"

namespace scenes {

struct LevelResult {
  // The level title as the HUD shows it ("LEVEL 1").
  std::string title;
  // The player's place as the finish gate announced it ("2nd"); "-" when none came.
  std::string place;
  // Seconds of game time from the start of the race (the end of the buttons' reveal) to the
  // player's finish.
  double seconds = 0.0;
  // The player's shapes in the order taken, the starting shape first; a shape taken twice at
  // different times is listed twice.
  std::vector<Shapes> shapes;
  // False when the run gave up on the level (see PlaySession::SetGiveUpAfter); `seconds` is then
  // how long the race had run.
  bool finished = true;
};

// "LEVEL 1: 2nd, 41.3 s, shapes runner > car > boat" (the shapes by ShapeLabel); a level given
// up on reads "LEVEL 4: did not finish in 600.0 s, shapes runner > car".
std::string FormatResult(const LevelResult& result);

class PlaySession {
 public:
  using Reporter = std::function<void(const LevelResult& result)>;

  // Ends the run (Application::Quit) once this many levels have been finished; none: no limit.
  static void SetLevelLimit(std::optional<int> levels);
  static std::optional<int> levelLimit();
  // Called with every result as it is recorded.
  static void SetReporter(Reporter reporter);
  // A race that has run this many seconds of game time without reaching the finish ends the run
  // (a bot stuck on a level would otherwise race it for ever); none: no limit.
  static void SetGiveUpAfter(std::optional<double> seconds);
  static std::optional<double> giveUpAfter();

  // A finished level: kept, reported, and the quit asked for when the limit is reached.
  static void Record(LevelResult result);
  static const std::vector<LevelResult>& results();
  // A level given up on: kept and reported like a finished one (with `finished` false), then the
  // quit is asked for whatever the level limit.
  static void GiveUp(LevelResult result);
  // Whether the run gave up on a level; the executable then exits with code 3.
  static bool gaveUp();

  static void Reset();
};

}  // namespace scenes
