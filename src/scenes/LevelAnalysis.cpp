#include "scenes/LevelAnalysis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace scenes {

namespace {

constexpr double kGravity = 9.81;
// The runner's hop over the top of a wall it climbed.
constexpr double kHopSeconds = 0.35;
// A balloon flies this high above the ground; taking it costs the climb (at 1/1.5 of its speed,
// diagonally), leaving it the fall back down.
constexpr double kBalloonHeight = 12.0;
// What a balloon prop ("Ball") costs: the runner is knocked back and stands 1.5 s, the zombie
// truck bursts it at half speed and speeds up again, anything else bumps into it.
constexpr double kBallCostRunner = 2.0;
constexpr double kBallCostTruck = 0.3;
constexpr double kBallCostOther = 1.0;
// What ramming through a crate wall or a bucket costs the tank (it is the shape at the prop for at
// least its own reverse transition before the next shape takes over).
constexpr double kBreakSeconds = 0.5;

// How a shape moves: the motion controller it carries.
enum class Motion { Runner, Car, Tank, Truck, Boat, Glider, Balloon, None };

Motion MotionOf(Shapes shape, const Tuning& tuning) {
  switch (shape) {
    case Shapes::Human: return Motion::Runner;
    case Shapes::Car: return Motion::Car;
    case Shapes::Tank: return Motion::Tank;
    case Shapes::ZombieTruck: return Motion::Truck;
    case Shapes::Boat: return Motion::Boat;
    case Shapes::Parachute: return Motion::Glider;
    case Shapes::AirPlane: return Motion::Balloon;
    case Shapes::Scooter:
    case Shapes::SnowBus:
    case Shapes::QuadBike:
    case Shapes::HeavyBike:
      switch (tuning.shape(shape).controller) {
        case VehicleController::Car: return Motion::Car;
        case VehicleController::Tank: return Motion::Tank;
        case VehicleController::ZombieTruck: return Motion::Truck;
      }
      return Motion::Car;
    default: return Motion::None;
  }
}

// Forward speed in units per second (the boat's tuning is per frame, 60 frames a second).
double SpeedOf(Shapes shape, const Tuning& tuning) {
  const double v = tuning.shape(shape).speed;
  return shape == Shapes::Boat ? v * 60.0 : v;
}

// Flying off the near edge at `speed`, whether a shape lands on the far side before it has
// fallen below it: the far side lies `-rise` below, `length` ahead.
bool ClearsByLeaping(double length, double rise, double speed) {
  const double t = length / speed;
  return 0.5 * kGravity * t * t < -rise - 0.3;
}

// A piece of a stretch that one shape crosses without a switch: its ground, the wall at a
// cliff's foot, or a prop that only some shapes get past.
struct Segment {
  enum class Kind { Ground, Wall, Blocker };
  std::size_t stretch = 0;
  Kind kind = Kind::Ground;
  float from = 0.0f;  // along the stretch
  float to = 0.0f;
  PropType blocker = PropType::Obstacle;
};

bool Blocks(PropType t) {
  return t == PropType::Obstacle || t == PropType::Bucket || t == PropType::TrainBlocker ||
         t == PropType::BoatStopper;
}

std::vector<Segment> SegmentsOf(const StretchData& s, std::size_t index) {
  std::vector<Segment> out;
  if (s.terrain == Terrain::Cliff) out.push_back({index, Segment::Kind::Wall, 0.0f, 0.0f});
  std::vector<const PropData*> blockers;
  for (const PropData& p : s.props) {
    if (Blocks(p.type)) blockers.push_back(&p);
  }
  std::stable_sort(blockers.begin(), blockers.end(),
                   [](const PropData* a, const PropData* b) { return a->at < b->at; });
  float at = 0.0f;
  for (const PropData* p : blockers) {
    if (p->at > at) out.push_back({index, Segment::Kind::Ground, at, p->at});
    out.push_back({index, Segment::Kind::Blocker, p->at, p->at, p->type});
    at = std::max(at, p->at);
  }
  if (at < s.length || out.empty()) out.push_back({index, Segment::Kind::Ground, at, s.length});
  return out;
}

// Seconds to cross `l` units of the stretch's ground.
double GroundSeconds(const StretchData& s, double l, Motion m, double v) {
  switch (s.terrain) {
    case Terrain::Untagged:
    case Terrain::Sand:
    case Terrain::Ice:
    case Terrain::BoatPusher:
    case Terrain::Cliff:                          // its top
      if (m == Motion::Boat) return kNoCrossing;  // a boat stops on anything but water
      if (m == Motion::Glider) return l / (v / 2.4);
      return l / v;
    case Terrain::Bridge:
      if (m == Motion::Boat) return kNoCrossing;
      if (m == Motion::Car) return l / (v / 10.0);
      if (m == Motion::Truck) return l / (v * 0.25);
      if (m == Motion::Glider) return l / (v / 2.4);
      return l / v;
    case Terrain::Water:
      switch (m) {
        case Motion::Runner: return l / (v / 1.5);
        case Motion::Car: return l / (v / 10.0);
        case Motion::Truck: return l / (v * 0.25);
        case Motion::Glider: return l / (v / 2.4);
        default: return l / v;
      }
    case Terrain::StairSlope:
      if (m == Motion::Runner) return l / (v * 0.5);
      if (m == Motion::Balloon) return l / v;
      return kNoCrossing;  // vehicles stop on stairs, boats on land, a glider runs into them
    case Terrain::Gap: {
      if (m == Motion::Balloon) return l / v;
      if (m == Motion::Glider) return -s.rise > s.length / 4.0 + 2.0 ? l / v : kNoCrossing;
      if (m == Motion::Boat) return kNoCrossing;
      if (ClearsByLeaping(s.length, s.rise, v)) return l / v;
      if (m == Motion::Runner) {
        // Down into the pit, across its floor, up the far wall and over its top.
        const double wall = s.depth + s.rise;
        return std::sqrt(2.0 * s.depth / kGravity) + l / v + wall / (v / 1.5) + kHopSeconds;
      }
      return kNoCrossing;  // vehicles stop at the far wall
    }
  }
  return kNoCrossing;
}

double SegmentSeconds(const StretchData& s, const Segment& seg, Shapes shape, const Tuning& tuning) {
  const Motion m = MotionOf(shape, tuning);
  if (m == Motion::None) return kNoCrossing;
  const double v = SpeedOf(shape, tuning);
  switch (seg.kind) {
    case Segment::Kind::Wall:
      if (m == Motion::Runner) return s.wallHeight / (v / 1.5) + kHopSeconds;
      // A balloon rises along a wall taller than its flying height.
      if (m == Motion::Balloon) return std::max(0.0, s.wallHeight - kBalloonHeight) / (v / 1.5);
      return kNoCrossing;
    case Segment::Kind::Blocker:
      switch (seg.blocker) {
        case PropType::Obstacle:
        case PropType::Bucket:
          // Only the tank's controller breaks them; the balloon flies over.
          if (m == Motion::Tank) return kBreakSeconds;
          return m == Motion::Balloon ? 0.0 : kNoCrossing;
        case PropType::TrainBlocker: return m == Motion::Balloon ? 0.0 : kNoCrossing;
        case PropType::BoatStopper: return m == Motion::Boat ? kNoCrossing : 0.0;
        default: return 0.0;
      }
    case Segment::Kind::Ground: break;
  }
  double seconds = GroundSeconds(s, seg.to - seg.from, m, v);
  for (const PropData& p : s.props) {
    if (p.type != PropType::Balloon || p.at < seg.from || p.at > seg.to) continue;
    seconds += m == Motion::Runner    ? kBallCostRunner
               : m == Motion::Truck   ? kBallCostTruck
               : m == Motion::Balloon ? 0.0
                                      : kBallCostOther;
  }
  return seconds;
}

}  // namespace

double CrossingSeconds(const StretchData& s, Shapes shape, const Tuning& tuning) {
  double seconds = 0.0;
  for (const Segment& seg : SegmentsOf(s, 0)) seconds += SegmentSeconds(s, seg, shape, tuning);
  return seconds;
}

double SwitchSeconds(Shapes from, Shapes to, const Tuning& tuning) {
  if (from == to) return 0.0;
  double seconds = kSwitchSeconds;
  if (to == Shapes::AirPlane) {
    // The first kBalloonHeight units at 1/1.5 of its speed instead of its full speed. (Leaving it
    // costs nothing: the next shape falls back down while it goes on at its own speed.)
    seconds += kBalloonHeight * 0.5 / SpeedOf(to, tuning);
  }
  return seconds;
}

LevelAnalysis AnalyseLevel(const LevelData& level, const Tuning& tuning) {
  LevelAnalysis out;
  // Every racer starts as the runner, offered or not; after its first switch only the offered
  // shapes can be had.
  std::vector<Shapes> states = level.shapes;
  if (!level.Offers(Shapes::Human)) states.insert(states.begin(), Shapes::Human);
  const std::size_t k = states.size();

  for (const StretchData& s : level.track) {
    StretchAnalysis a;
    for (Shapes shape : level.shapes) a.crossings.push_back({shape, CrossingSeconds(s, shape, tuning)});
    std::vector<ShapeCrossing> sorted = a.crossings;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const ShapeCrossing& x, const ShapeCrossing& y) { return x.seconds < y.seconds; });
    if (!sorted.empty() && sorted[0].seconds < kNoCrossing) {
      a.fastest = sorted[0].shape;
      a.fastestSeconds = sorted[0].seconds;
      if (sorted.size() > 1 && sorted[1].seconds < kNoCrossing) {
        a.runnerUp = sorted[1].shape;
        a.lead = sorted[1].seconds - sorted[0].seconds;
      }
    }
    out.stretches.push_back(std::move(a));
  }

  // The best choice of shapes: cost[i][j] is the quickest way to the end of segment i in state j.
  std::vector<Segment> segments;
  for (std::size_t i = 0; i < level.track.size(); ++i) {
    for (const Segment& seg : SegmentsOf(level.track[i], i)) segments.push_back(seg);
  }
  const std::size_t m = segments.size();
  if (m == 0) return out;
  std::vector<std::vector<double>> cost(m, std::vector<double>(k, kNoCrossing));
  std::vector<std::vector<std::size_t>> from(m, std::vector<std::size_t>(k, 0));
  for (std::size_t i = 0; i < m; ++i) {
    for (std::size_t j = 0; j < k; ++j) {
      const double cross = SegmentSeconds(level.track[segments[i].stretch], segments[i], states[j], tuning);
      if (cross == kNoCrossing) continue;
      for (std::size_t p = 0; p < k; ++p) {
        const double before = i == 0 ? (states[p] == Shapes::Human ? 0.0 : kNoCrossing) : cost[i - 1][p];
        // The runner every racer starts as can be kept, but not taken again unless offered.
        if (before == kNoCrossing || (p != j && !level.Offers(states[j]))) continue;
        const double total = before + SwitchSeconds(states[p], states[j], tuning) + cross;
        if (total < cost[i][j]) {
          cost[i][j] = total;
          from[i][j] = p;
        }
      }
    }
  }
  std::size_t best = 0;
  for (std::size_t j = 1; j < k; ++j) {
    if (cost[m - 1][j] < cost[m - 1][best]) best = j;
  }
  out.expectedSeconds = cost[m - 1][best];
  if (!out.finishable()) return out;

  std::vector<Shapes> planned(m);
  std::vector<double> spent(m);
  for (std::size_t i = m; i-- > 0;) {
    planned[i] = states[best];
    const std::size_t before = from[i][best];
    spent[i] = cost[i][best] - (i == 0 ? 0.0 : cost[i - 1][before]);
    best = before;
  }
  out.plan.push_back(Shapes::Human);
  for (std::size_t i = 0; i < m; ++i) {
    std::vector<StretchAnalysis::Part>& here = out.stretches[segments[i].stretch].planned;
    if (here.empty() || here.back().shape != planned[i]) here.push_back({planned[i], segments[i].from, 0.0});
    here.back().seconds += spent[i];
    if (planned[i] != out.plan.back()) out.plan.push_back(planned[i]);
  }
  for (Shapes shape : level.shapes) {
    if (std::find(planned.begin(), planned.end(), shape) == planned.end()) out.unusedShapes.push_back(shape);
  }
  return out;
}

std::string FormatSeconds(double seconds) {
  if (!(seconds < kNoCrossing)) return "no way through";
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", seconds);
  return text;
}

}  // namespace scenes
