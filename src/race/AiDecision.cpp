/*
 * Works out one decision from its arguments alone and keeps no state between calls. DecideShape is
 * a chain of early returns, so a later test relies on the earlier ones having failed, and moving
 * one changes the outcome. The rule number goes back with the result, where AIController writes it
 * to the trace.
 */
#include "race/AiDecision.h"

#include <algorithm>

#include "race/TerrainTags.h"

namespace {

AiDecision To(Shapes shape, int rule) { return {AiDecision::Kind::Switch, shape, rule}; }
AiDecision Keep(int rule) { return {AiDecision::Kind::Keep, Shapes::None, rule}; }

}  // namespace

AiDecision DecideShape(const AiSenses& senses, Shapes current, std::span<const int> offered) {
  // An empty list offers nothing. Duplicates make no difference here, though they raise a shape's
  // odds in the random draw of rule 8.
  auto isOffered = [offered](Shapes s) {
    return std::find(offered.begin(), offered.end(), static_cast<int>(s)) != offered.end();
  };
  const ProbeSight& ahead = senses.ahead;
  const ProbeSight& below = senses.below;
  namespace T = TerrainTag;

  if (!ahead.hit && !below.hit && current == Shapes::AirPlane && isOffered(Shapes::Car))
    return To(Shapes::Car, 1);
  if (!ahead.hit && !below.hit && isOffered(Shapes::Parachute)) return To(Shapes::Parachute, 2);
  if ((ahead.Is(T::StairSlope) || below.Is(T::StairSlope)) && isOffered(Shapes::Human))
    return To(Shapes::Human, 3);
  // The fallback to Human is not checked against the offered shapes; the same holds for rules 10
  // and 14.
  if (ahead.Is(T::Cliff)) return To(isOffered(Shapes::AirPlane) ? Shapes::AirPlane : Shapes::Human, 4);
  if ((ahead.Is(T::TrainBlocker) || ahead.Is(T::Untagged)) && isOffered(Shapes::AirPlane)) {
    return To(Shapes::AirPlane, 5);
  }
  if (ahead.Is(T::Obstacle) || ahead.Is(T::Bucket)) return To(Shapes::Tank, 6);
  if (ahead.Is(T::Ball)) return To(Shapes::ZombieTruck, 7);
  if (ahead.Is(T::BoatStopper)) return {AiDecision::Kind::RandomOffered, Shapes::None, 8};
  if ((below.Is(T::Water) || below.Is(T::BoatPusher)) && isOffered(Shapes::Boat)) return To(Shapes::Boat, 9);
  if (below.Is(T::Bridge)) return To(isOffered(Shapes::Scooter) ? Shapes::Scooter : Shapes::Human, 10);
  if (below.Is(T::Ice) && isOffered(Shapes::SnowBus)) return To(Shapes::SnowBus, 11);
  if (below.Is(T::Sand) && isOffered(Shapes::QuadBike)) return To(Shapes::QuadBike, 12);
  if (!((below.hit && isOffered(Shapes::Car)) || isOffered(Shapes::ZombieTruck) ||
        isOffered(Shapes::Human))) {
    return Keep(13);
  }
  const bool canStall = current == Shapes::Boat || current == Shapes::ZombieTruck ||
                        current == Shapes::Scooter || current == Shapes::Car;
  // At speed 0.3 a Car becomes Human, while a Tank goes on to the next rules.
  if (senses.speed < 0.5f && canStall) return To(Shapes::Human, 14);
  if (isOffered(Shapes::ZombieTruck)) return To(Shapes::ZombieTruck, 15);
  if (isOffered(Shapes::Car)) return To(Shapes::Car, 16);
  // Reached when Human is offered but neither ZombieTruck nor Car is.
  return Keep(17);
}
