#pragma once
// The tuning file (assets/tuning.json, format in docs/levels.md): speeds and animation speeds of
// every shape, which motion controller each extra ground vehicle carries, the computer racers'
// reaction time, the layers racers and decorations stand on (the probes ignore both), the lanes
// the four racers start in, and the race camera's values. Checked like a level file: one message
// naming the file, the field and what was expected, and no tuning.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "race/Shapes.h"
#include "scenes/LevelData.h"

namespace scenes {

// The ground vehicle controllers a scooter, snow bus, quad bike or heavy bike may carry.
enum class VehicleController { Car, Tank, ZombieTruck };

struct ShapeTuning {
  // World units per second (the boat: per frame).
  float speed = 1.0f;
  // The shape's animator speed (PlayerController.animSpeeds).
  float animSpeed = 1.0f;
  VehicleController controller = VehicleController::Car;
};

struct CameraTuning {
  // Behind and above the player's start: the camera stands `distance` behind and `height` above
  // it, pitched down by `pitch` degrees.
  float height = 6.5f;
  float distance = 10.0f;
  float pitch = 20.0f;
  float fieldOfView = 60.0f;
  // CameraController: smoothing times along z and in height, and the pull back at level end.
  float smooth = 0.25f;
  float ySmooth = 1.0f;
  float zoomOutDistance = 3.0f;
};

struct Tuning {
  std::string source;
  // Indexed by `Shapes` value; entries of values without a shape object hold only animSpeed.
  std::array<ShapeTuning, kShapeCount> shapes{};
  float reactionMin = 0.3f;
  float reactionMax = 0.8f;
  int racerLayer = 8;
  int decorationLayer = 9;
  // The layers every probe ignores (IgnoreMe of every controller).
  std::uint32_t probeIgnore = 0;
  // Start positions across the track of racers 0 to 3 (the player's is playerLane).
  std::array<float, 4> lanes{-3.75f, -1.25f, 1.25f, 3.75f};
  int playerLane = 1;
  CameraTuning camera;

  const ShapeTuning& shape(Shapes s) const { return shapes[static_cast<std::size_t>(s)]; }
  // PlayerController.animSpeeds: one entry per `Shapes` value.
  std::vector<float> animSpeeds() const;
};

Loaded<Tuning> ParseTuning(std::string_view text, const std::string& source);
Loaded<Tuning> LoadTuningFile(const std::string& path);

}  // namespace scenes
