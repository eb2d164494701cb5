#pragma once
// A small world for physics tests: a floor whose top is at y = 0, tagged boxes, bodies, a contact
// recorder, and Simulate(seconds) on the manual clock (one 0.02 s physics tick per frame).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "physics/Collider.h"
#include "physics/Physics.h"
#include "physics/PhysicsWorld.h"
#include "physics/Rigidbody.h"
#include "physics/WheelCollider.h"

namespace physics_test {

using namespace engine;

// Writes every contact callback as "<object>: <event> <other>".
struct ContactRecorder : Component {
  std::vector<std::string>* log = nullptr;
  std::vector<Collision> collisions;  // what each OnCollisionEnter received
  explicit ContactRecorder(std::vector<std::string>* l) : log(l) {}
  void Push(const std::string& event, const std::string& other) {
    log->push_back(name() + ": " + event + " " + other);
  }
  void OnTriggerEnter(Collider& other) override { Push("trigger-enter", other.name()); }
  void OnTriggerExit(Collider& other) override { Push("trigger-exit", other.name()); }
  void OnCollisionEnter(const Collision& c) override {
    Push("collision-enter", c.collider->name());
    collisions.push_back(c);
  }
  void OnCollisionExit(const Collision& c) override { Push("collision-exit", c.collider->name()); }
};

// Sets its body's velocity outright on every physics tick, as the motion controllers do.
struct VelocityDriver : Component {
  Vector3 velocity{0.0f};
  explicit VelocityDriver(Vector3 v) : velocity(v) {}
  void FixedUpdate() override { GetComponent<Rigidbody>()->SetVelocity(velocity); }
};

class PhysicsFixture : public ::testing::Test {
 protected:
  std::vector<std::string> log;  // outlives the world, whose teardown still reports
  World world{std::make_unique<ManualClock>(0.02)};

  PhysicsFixture() { Log::SetConsoleLevel(LogLevel::Error); }

  PhysicsWorld& physics() { return world.System<PhysicsWorld>(); }

  // A static box; `position` is its centre.
  GameObject& Box(const std::string& name, const std::string& tag, Vector3 position, Vector3 size,
                  bool trigger = false, int layer = 0) {
    GameObject& go = world.CreateObject(name);
    go.SetTag(tag);
    go.SetLayer(layer);
    go.transform().SetPosition(position);
    go.AddComponent<BoxCollider>(size).SetTrigger(trigger);
    return go;
  }
  // 200 wide and 400 long, top face at y = 0, tagged "Ground".
  GameObject& Floor() { return Box("Floor", "Ground", {0, -0.5f, 0}, {200, 1, 400}); }

  // A body with a sphere collider.
  GameObject& Ball(const std::string& name, Vector3 position, float radius = 0.5f, RigidbodySettings s = {}) {
    GameObject& go = world.CreateObject(name);
    go.transform().SetPosition(position);
    go.AddComponent<Rigidbody>(s);
    go.AddComponent<SphereCollider>(radius);
    return go;
  }
  // A runner-like body: origin at its feet, capsule 2 tall standing on it.
  GameObject& Runner(const std::string& name, Vector3 position, RigidbodySettings s = {}) {
    GameObject& go = world.CreateObject(name);
    go.transform().SetPosition(position);
    go.AddComponent<Rigidbody>(s);
    go.AddComponent<CapsuleCollider>(0.5f, 2.0f, CapsuleCollider::Y, Vector3{0, 1, 0});
    return go;
  }
  ContactRecorder& Record(GameObject& go) { return go.AddComponent<ContactRecorder>(&log); }

  void Simulate(double seconds) { world.RunFor(seconds); }
  void Ticks(int n) { world.RunFrames(n); }

  static RigidbodySettings Weightless() {
    RigidbodySettings s;
    s.useGravity = false;
    return s;
  }
};

}  // namespace physics_test
