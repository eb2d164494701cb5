#pragma once
// The props' tests: a fresh world on the manual clock (1/60 s frames), a seeded random generator,
// an empty asset registry, a quiet console, and the look file.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "physics/Collider.h"
#include "physics/Rigidbody.h"
#include "race/AIController.h"
#include "race/PlayerController.h"
#include "scenes/AnimatorData.h"
#include "scenes/Look.h"

namespace props_test {

class PropTest : public ::testing::Test {
 protected:
  PropTest() {
    engine::Assets::Clear();
    engine::Random::Seed(2024);
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  }
  ~PropTest() override { engine::Assets::Clear(); }

  // Frames of 1/60 s until `seconds` of real time have passed.
  void Run(double seconds) { world.RunFor(seconds); }

  static const scenes::Look& TheLook() {
    static const scenes::Look look =
        *scenes::LoadLookFile(std::string(VORNING_SOURCE_ASSETS) + "/look.json").value;
    return look;
  }
  static std::shared_ptr<const engine::AnimatorController> CrowdController() {
    static const scenes::AnimatorPtr crowd =
        *scenes::LoadAnimatorFile(std::string(VORNING_SOURCE_ASSETS) + "/animators/audience.json").value;
    return crowd;
  }

  engine::World world;
};

// Sets its body's velocity outright on every physics tick, as the motion controllers do.
struct Drive : engine::Component {
  engine::Vector3 velocity{0.0f};
  void FixedUpdate() override {
    if (auto* body = GetComponent<engine::Rigidbody>()) body->SetVelocity(velocity);
  }
};

// A racer cut down to what the props look at: the root with its controller (the player's, with
// the race running, or an AI's) and two shape objects, "Human" (active, at `start`) and "Boat" (inactive),
// each a 1 m box with a body that floats (no gravity, no turning) and a Drive.
struct MiniRacer {
  engine::GameObject* root = nullptr;
  engine::GameObject* human = nullptr;
  engine::GameObject* boat = nullptr;
  PlayerController* player = nullptr;

  Drive& drive(engine::GameObject* shape) const { return *shape->GetComponent<Drive>(); }
  void Place(engine::GameObject* shape, const engine::Vector3& at) const {
    shape->transform().SetPosition(at);
    shape->GetComponent<engine::Rigidbody>()->SetVelocity(engine::Vec3::zero);
  }
};

inline MiniRacer BuildRacer(engine::World& world, bool ai, const engine::Vector3& start) {
  using namespace engine;
  World::ConstructionScope scope(world);
  MiniRacer r;
  r.root = &world.CreateObject(ai ? "AiRacer" : "PlayerRacer");
  r.root->transform().SetPosition(start);
  RacerShapes* shapes;
  if (ai) {
    shapes = &r.root->AddComponent<AIController>();
  } else {
    r.player = &r.root->AddComponent<PlayerController>();
    r.player->animSpeeds = std::vector<float>(17, 1.0f);
    r.player->isGamePaused = false;  // the race runs: computer racers wait on the line before
    shapes = r.player;
  }
  auto shape = [&](const char* name) {
    GameObject& go = world.CreateObject(name, &r.root->transform());
    go.transform().SetPosition(start);
    go.AddComponent<Rigidbody>(RigidbodySettings{.useGravity = false, .constraints = kFreezeRotation});
    go.AddComponent<BoxCollider>(Vector3{1.0f});
    go.AddComponent<Drive>();
    return &go;
  };
  r.human = shape("Human");
  r.boat = shape("Boat");
  r.boat->SetActive(false);
  shapes->humanShape = r.human;
  shapes->boatShape = r.boat;
  return r;
}

// Two rotations are the same turn (q and -q included).
inline ::testing::AssertionResult SameRotation(const engine::Quaternion& a, const engine::Quaternion& b,
                                               float tolerance = 1e-4f) {
  const float d = std::abs(a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z);
  if (d > 1.0f - tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "rotations differ (|dot| = " << d << ")";
}

inline ::testing::AssertionResult Near(const engine::Vector3& a, const engine::Vector3& b,
                                       float tolerance = 1e-4f) {
  const engine::Vector3 d = a - b;
  if (std::abs(d.x) <= tolerance && std::abs(d.y) <= tolerance && std::abs(d.z) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not (" << b.x
                                       << ", " << b.y << ", " << b.z << ")";
}

}  // namespace props_test
