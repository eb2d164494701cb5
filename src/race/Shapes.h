#pragma once
// The shape values of the game. Levels, shape buttons, the AI, upgrades and the `animSpeeds` table
// all speak in these values; which of them stands for a shape object is the catalogue's business
// (ShapeCatalogue.h).

#include <optional>
#include <string_view>

enum class Shapes : int {
  Human = 0,
  Jeep = 1,
  JumpSuite = 2,
  Boat = 3,
  ZombieTruck = 4,
  Scooter = 5,
  ArmyTank = 6,
  SnowBus = 7,
  QuadBike = 8,
  HeavyBike = 9,
  HotBalloon = 10,
  Car = 11,
  Parachute = 12,
  Tank = 13,
  AirPlane = 14,
  HoverBoard = 15,
  None = 16,
};

inline constexpr int kShapeCount = 17;

// The member name of a value ("Human", "ZombieTruck"), as stored in preference keys; "" for an int
// outside the enumeration.
std::string_view ShapeName(Shapes shape);
// The value whose member name is `name`, if there is one (names compare exactly).
std::optional<Shapes> ShapeFromName(std::string_view name);
// Whether `value` is one of the seventeen values.
constexpr bool IsShapeValue(int value) { return value >= 0 && value < kShapeCount; }
