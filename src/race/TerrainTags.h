#pragma once
// The tags on track colliders that the race code reads. Compared exactly.

#include <string_view>

namespace TerrainTag {
inline constexpr std::string_view StairSlope = "StairSlope";
inline constexpr std::string_view Obstacle = "Obstacle";
inline constexpr std::string_view Cliff = "Cliff";
inline constexpr std::string_view Bucket = "Bucket";
inline constexpr std::string_view Water = "Water";
inline constexpr std::string_view BoatPusher = "BoatPusher";
inline constexpr std::string_view Ice = "Ice";
inline constexpr std::string_view Sand = "Sand";
inline constexpr std::string_view Bridge = "Bridge";
inline constexpr std::string_view Ball = "Ball";
inline constexpr std::string_view TrainBlocker = "TrainBlocker";
inline constexpr std::string_view BoatStopper = "BoatStopper";
inline constexpr std::string_view Untagged = "Untagged";
// On the finish gate's trigger volume.
inline constexpr std::string_view Finish = "FinishA";
}  // namespace TerrainTag
