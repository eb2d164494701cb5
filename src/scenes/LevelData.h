#pragma once
// A level as the designer writes it (assets/levels/*.json, format in docs/levels.md): the shapes
// it offers, its track as an ordered list of stretches along +z from the start line at z = 0, the
// props on each stretch, and its music. The loader checks every field and the level as a whole
// (a stretch that no offered shape can cross is an error too); a bad file gives every problem it
// has, each one message naming the file, the field and what was expected, and no level.
//
// The loader also lays the track out: where each stretch starts and ends along z and at which
// height its ground lies, so the track builder and the tests read one geometry.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "race/Shapes.h"
#include "scenes/DataReader.h"

namespace scenes {

// What a stretch is made of. Every value but Gap is also the terrain tag of the stretch's ground.
enum class Terrain { Untagged, StairSlope, Cliff, Water, Sand, Ice, Bridge, BoatPusher, Gap };
std::string_view TerrainName(Terrain terrain);

enum class PropType {
  Balloon,        // a balloon obstacle per lane ("Ball"), popped by the first racer to touch it
  Obstacle,       // a breakable block per lane ("Obstacle"), smashed by the tank
  Bucket,         // a paint bucket per lane ("Bucket"), smashed by the tank
  TrainBlocker,   // a train standing across the track ("TrainBlocker"): only the balloon gets over
  LevelCrossing,  // rails, barrier posts and lights across the track; whistles when the player passes
  BoatStopper,    // a gate across the water ("BoatStopper") where boats must stop: the water ends
  WaterBall,      // a floating ball racers push along the water
  LaserGate,      // a laser beam across the track that racers cut as they pass (only seen)
  Crowd,          // spectators beside the track
  Decoration,     // trees, rocks, tufts, windmills, flags
};
std::string_view PropName(PropType type);

enum class Side { Left, Right, Both };

struct PropData {
  PropType type = PropType::Balloon;
  // Distance from the start of its stretch.
  float at = 0.0f;
  // Positions across the track (x). Empty: the prop's own default (every lane for balloons,
  // obstacles and buckets, the middle for water balls; across the whole width for the others).
  std::vector<float> x;
  // Crowd.
  Side side = Side::Both;
  int count = 10;
  float spacing = 1.2f;
  // Decoration: "Tree", "Rock", "Tuft", "Windmill", "Flag".
  std::string kind;
};

struct StretchData {
  Terrain terrain = Terrain::Untagged;
  float length = 0.0f;
  float width = 0.0f;
  // Untagged, Sand, Ice, BoatPusher: a ramp (up when positive, down when negative); StairSlope:
  // the height the stairs climb; Gap: where the far side lies against the near one (0 or lower).
  float rise = 0.0f;
  // Untagged, Sand, Ice, BoatPusher: a sheer fall of the ground at the stretch's start.
  float drop = 0.0f;
  // Cliff: the wall at the stretch's start; the ground on top lies this much higher.
  float wallHeight = 0.0f;
  // Gap: how far below the near side the pit's floor lies. Water: how deep the basin under the
  // surface is (only seen).
  float depth = 0.0f;
  std::vector<PropData> props;

  // The layout, filled by the loader. z0 to z1 along the track. y0 and y1: the ground's surface
  // at the start (after a drop or a wall) and at the end; for Water the water surface (a hair above
  // the level it follows: see kWaterLift), for a Gap the near and far sides (the pit's floor is at
  // levelBefore - depth).
  float z0 = 0.0f;
  float z1 = 0.0f;
  float y0 = 0.0f;
  float y1 = 0.0f;
  // The ground level the stretch follows on from (the previous stretch's end; 0 for the first).
  float levelBefore = 0.0f;

  // The surface height at z inside the stretch (the pit's floor for a Gap).
  float SurfaceAt(float z) const;
};

struct LevelData {
  // The file it was read from (or the source name given to ParseLevel).
  std::string source;
  std::string name;
  // One to three offered shapes, in button order, each one that has a shape object.
  std::vector<Shapes> shapes;
  // The music loop ("music1" ...).
  std::string music;
  // Default width of the stretches.
  float width = 10.0f;
  // Plain ground after the finish gate, so racers that finish have somewhere to go.
  float runOut = 30.0f;
  std::vector<StretchData> track;

  // The finish gate stands at the end of the last stretch.
  float finishZ() const { return track.empty() ? 0.0f : track.back().z1; }
  float finishY() const { return track.empty() ? 0.0f : track.back().y1; }
  // The stretch under z (the last one for z past the end, the first for z before 0).
  const StretchData& StretchAt(float z) const;
  // The surface height under z (the run-out continues the last level; before 0 the first).
  float GroundAt(float z) const;
  bool Offers(Shapes shape) const;
};

// The water surface lies this much above the ground level around it, so that wherever a boat's
// ground probe (a wide sphere) overlaps the water it finds the water before the bank: a boat
// never comes to rest with water under its middle and the bank under its probe.
inline constexpr float kWaterLift = 0.01f;

// Limits the loader holds a level to.
inline constexpr float kMinTrackWidth = 9.0f;  // four lanes and their margins
inline constexpr float kMaxTrackWidth = 30.0f;
inline constexpr float kMaxTrackLength = 2000.0f;

Loaded<LevelData> ParseLevel(std::string_view text, const std::string& source);
Loaded<LevelData> LoadLevelFile(const std::string& path);
// Every *.json of `folder`, in file-name order; the first bad file (or an empty folder) is the
// error, and then no level is returned.
Loaded<std::vector<LevelData>> LoadLevelFolder(const std::string& folder);

}  // namespace scenes
