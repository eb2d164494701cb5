#pragma once
// Test fixtures of the race: a track builder (floor strips with terrain tags, ramps, walls, water,
// a finish gate, balloons, obstacles, buckets) and a racer builder (a player's or an AI's racer with
// every shape object of the catalogue, each carrying its motion controller, a rigid body, a
// collider and an animator with the reverse transition). Racers stand on their own layer, which
// every probe ignores.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "animation/Animator.h"
#include "audio/AudioSource.h"
#include "core/EventChannels.h"
#include "engine/Engine.h"
#include "physics/Collider.h"
#include "physics/Physics.h"
#include "physics/Rigidbody.h"
#include "race/CameraController.h"
#include "race/PlayerController.h"
#include "race/Shapes.h"

namespace race_test {

inline constexpr int kRacerLayer = 8;
inline constexpr engine::LayerMask kIgnoreRacers = 1u << kRacerLayer;
inline constexpr float kTrackWidth = 6.0f;

// Records the velocity a motion controller left on its body: add it after the controller, so its
// ticks run right after the controller's and before the physics step.
struct VelocityLog : engine::Component {
  engine::Ref<engine::Rigidbody> body;
  engine::Vector3 afterFixed{0.0f};
  engine::Vector3 afterUpdate{0.0f};
  engine::Vector3 positionAfterFixed{0.0f};
  int fixedTicks = 0;
  void Awake() override { body = GetComponent<engine::Rigidbody>(); }
  void FixedUpdate() override {
    if (auto* b = body.Get()) afterFixed = b->velocity();
    positionAfterFixed = transform().position();
    ++fixedTicks;
  }
  void Update() override {
    if (auto* b = body.Get()) afterUpdate = b->velocity();
  }
};

// Counts what enters a trigger volume, by the name of the entering collider's object.
struct EntryCounter : engine::Component {
  std::vector<std::string> entered;
  void OnTriggerEnter(engine::Collider& other) override { entered.push_back(other.gameObject().name()); }
  int Count(std::string_view name) const {
    int n = 0;
    for (const auto& e : entered) n += e == name ? 1 : 0;
    return n;
  }
};

// The animator controller every shape object carries: an idle loop, the reverse transition (a clip
// and a trigger of that name), the runner's "IsClimb" and "Fall", and a prop's "Break".
std::shared_ptr<const engine::AnimatorController> ShapeAnimatorController(float reverseLength);

// Builds track pieces along +z, centred on x = 0.
class Track {
 public:
  explicit Track(engine::World& world) : m_World(world) {}

  // A flat strip from z0 to z1 whose top surface lies at `top`.
  engine::GameObject& Strip(std::string_view tag, float z0, float z1, float top = 0.0f);
  // A straight ramp from (z0, y0) to (z1, y1), top surface.
  engine::GameObject& Ramp(std::string_view tag, float z0, float z1, float y0, float y1);
  // A block from z0 to z1 standing on `base`, `height` tall (a "Cliff" is such a wall).
  engine::GameObject& Block(std::string_view tag, float z0, float z1, float base, float height);
  // A water object whose origin is at `level` (its top surface 0.1 above), solid, tagged "Water".
  engine::GameObject& Water(float z0, float z1, float level);
  // A trigger volume tagged "FinishA" across the track at z, standing on `base`; counts entries.
  engine::GameObject& Finish(float z, float base = 0.0f);
  // A balloon obstacle: a trigger sphere tagged "Ball" with a BallonBlast whose blast effect is an
  // object named "BlastEffect", a pop sound and one visible part.
  engine::GameObject& Balloon(float z, float base = 0.0f);
  // A solid obstacle tagged "Obstacle" with a BreakableItem and an animator.
  engine::GameObject& Obstacle(float z, float base = 0.0f);
  // A solid bucket tagged "Bucket".
  engine::GameObject& Bucket(float z, float base = 0.0f);

 private:
  engine::GameObject& Box(std::string name, std::string_view tag, const engine::Vector3& center,
                          const engine::Vector3& size, bool trigger = false);
  engine::World& m_World;
  int m_Count = 0;
};

struct RacerOptions {
  bool ai = false;
  engine::Vector3 start{0.0f};
  // Length of every shape's "ReverseTransition" clip; each animSpeeds entry is 1 unless changed.
  float reverseLength = 0.5f;
  std::vector<float> animSpeeds = std::vector<float>(kShapeCount, 1.0f);
  Vorning::TransformEventChannelSO* channel = nullptr;
  CameraController* camera = nullptr;
  // Speeds of the shapes (world units per second; the boat's per frame).
  float runnerSpeed = 6.0f;
  float carSpeed = 10.0f;
  float tankSpeed = 6.0f;
  float truckSpeed = 8.0f;
  float gliderSpeed = 6.0f;
  float balloonSpeed = 4.5f;
  float boatSpeed = 0.1f;
};

// A racer: the root with its controller and the eleven shape objects (children of the root; the
// human one active at the start position, the others inactive beside it).
struct Racer {
  engine::GameObject* root = nullptr;
  PlayerController* player = nullptr;
  RacerShapes* shapes = nullptr;

  engine::GameObject& Shape(Shapes s) const { return *shapes->ShapeObject(s); }
  template <class T>
  T& Controller(Shapes s) const {
    return *Shape(s).GetComponent<T>();
  }
  engine::Rigidbody& Body(Shapes s) const { return *Shape(s).GetComponent<engine::Rigidbody>(); }
  VelocityLog& Log(Shapes s) const { return *Shape(s).GetComponent<VelocityLog>(); }
  engine::Animator& Anim(Shapes s) const { return *Shape(s).GetComponent<engine::Animator>(); }
};

Racer BuildRacer(engine::World& world, const RacerOptions& options = {});

// The common base of the race tests: a fresh world on the manual clock, a seeded generator, an
// empty asset registry, quiet console.
class RaceTest : public ::testing::Test {
 protected:
  RaceTest();
  ~RaceTest() override;

  // Runs frames until `seconds` of real time have passed.
  void Run(float seconds) { world.RunFor(seconds); }
  // Runs frames until `done` holds or `seconds` of real time have passed; returns whether it held.
  bool RunUntil(const std::function<bool()>& done, float seconds);
  // Puts an active shape object at a pose at rest, where casts see it at once.
  static void Place(engine::GameObject& shape, const engine::Vector3& position);

  engine::World world;
  Track track{world};
};

}  // namespace race_test
