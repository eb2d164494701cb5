/*
 * Converts between shape values and their names through one array indexed by value, so its order
 * must match the enumeration.
 */
#include "race/Shapes.h"

#include <array>

namespace {

constexpr std::array<std::string_view, kShapeCount> kNames{
    "Human",     "Jeep",    "JumpSuite", "Boat",       "ZombieTruck", "Scooter",
    "ArmyTank",  "SnowBus", "QuadBike",  "HeavyBike",  "HotBalloon",  "Car",
    "Parachute", "Tank",    "AirPlane",  "HoverBoard", "None"};

}  // namespace

std::string_view ShapeName(Shapes shape) {
  int v = static_cast<int>(shape);
  return IsShapeValue(v) ? kNames[static_cast<std::size_t>(v)] : std::string_view{};
}

std::optional<Shapes> ShapeFromName(std::string_view name) {
  for (int v = 0; v < kShapeCount; ++v) {
    // The index is the value: "Boat" matches at 3 and gives Shapes::Boat. An unknown name runs off
    // the end and gives nullopt.
    if (kNames[static_cast<std::size_t>(v)] == name) return static_cast<Shapes>(v);
  }
  return std::nullopt;
}
