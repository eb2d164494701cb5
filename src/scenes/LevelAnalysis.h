#pragma once
// What a well-played run of a level looks like, worked out from the level and the tuning without
// racing it. For every stretch: how long each offered shape takes to cross it by the shapes'
// motion rules (the runner climbs stairs at half its speed and walls at two thirds, a car crawls
// on water and bridges at a tenth, the boat floats only on water, the glider suit skims the
// ground at 1/2.4 of its speed and leaps gaps whose far side lies low enough, the balloon flies
// over everything), which offered shape is fastest and by how much. For the level: the best
// choice of shapes along the whole track and the time it takes from the start of the race to the
// finish gate. A switch made in time costs little: the outgoing shape keeps going while it plays its
// reverse transition, so only the timing (kSwitchSeconds) is charged, and for the balloon its climb. That choice may change shape inside a stretch: at the foot of a
// cliff's wall (the runner climbs it, a car drives on along its top), and at the props that only
// some shapes get past (the tank at obstacles and buckets, the balloon over a train, anything but
// the boat through a boat stopper).
//
// `vorning level check` prints it and `vorning level preview` draws it, so a designer sees at once
// whether each offered shape has a stretch of its own and whether the level lasts the 25 to 60 s a
// level should. An estimate, not a race: every shape is taken at its full speed from the first
// metre and the props that only slow a racer cost a fixed time. The look-ahead bot (`--look-ahead`)
// comes within about a second of it on the shipped levels that its rules play fully; the plain
// autoplay bot, which reacts to what it meets, takes a few seconds longer.

#include <limits>
#include <string>
#include <vector>

#include "race/Shapes.h"
#include "scenes/LevelData.h"
#include "scenes/Tuning.h"

namespace scenes {

// A shape that cannot cross a stretch (it stops on it, or cannot get past a prop) takes this long.
inline constexpr double kNoCrossing = std::numeric_limits<double>::infinity();

// How long a level should last, played well.
inline constexpr double kShortestGoodRun = 25.0;
inline constexpr double kLongestGoodRun = 60.0;

// What a well-timed switch costs (measured against the look-ahead bot). The reverse transition
// itself costs nothing when the switch comes that much early: the outgoing shape keeps going on
// its own ground meanwhile.
inline constexpr double kSwitchSeconds = 0.2;

struct ShapeCrossing {
  Shapes shape = Shapes::None;
  double seconds = kNoCrossing;
};

struct StretchAnalysis {
  // One entry per offered shape, in button order.
  std::vector<ShapeCrossing> crossings;
  // The fastest offered shape; None when no offered shape crosses the stretch.
  Shapes fastest = Shapes::None;
  double fastestSeconds = kNoCrossing;
  // The next fastest offered shape that crosses it (None when only the fastest does), and how
  // many seconds the fastest gains on it (kNoCrossing when only the fastest crosses).
  Shapes runnerUp = Shapes::None;
  double lead = kNoCrossing;
  // The shapes a well-played run crosses it in, in order, each from where it takes over (the
  // distance from the stretch's start): mostly just the fastest, unless switching to it and back
  // costs more than it gains, or the stretch changes part-way.
  struct Part {
    Shapes shape = Shapes::None;
    float from = 0.0f;
    // Seconds the run spends on this part, the switch to its shape included.
    double seconds = 0.0;
  };
  std::vector<Part> planned;
};

struct LevelAnalysis {
  // One entry per stretch of the track.
  std::vector<StretchAnalysis> stretches;
  // Seconds from the start of the race to the finish gate, played well; kNoCrossing when the
  // offered shapes cannot get through.
  double expectedSeconds = kNoCrossing;
  // The shapes a well-played run takes, in order, starting with the runner every racer starts as.
  std::vector<Shapes> plan;
  // Offered shapes that the well-played run never takes: they have no stretch of their own.
  std::vector<Shapes> unusedShapes;

  bool finishable() const { return expectedSeconds < kNoCrossing; }
  bool lastsWell() const { return expectedSeconds >= kShortestGoodRun && expectedSeconds <= kLongestGoodRun; }
};

// Seconds `shape` takes to cross stretch `s` from its start to its end, props included, without a
// switch.
double CrossingSeconds(const StretchData& s, Shapes shape, const Tuning& tuning);
// What a switch from `from` to `to` costs a well-played run, in seconds.
double SwitchSeconds(Shapes from, Shapes to, const Tuning& tuning);
LevelAnalysis AnalyseLevel(const LevelData& level, const Tuning& tuning);

// "12.3 s", or "no way through" for kNoCrossing.
std::string FormatSeconds(double seconds);

}  // namespace scenes
