#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "RaceFixtures.h"
#include "core/Handler.h"
#include "levels/Demo_LevelManager.h"
#include "race/BoatController.h"

using namespace engine;
using namespace race_test;

namespace {

// One scripted tap: when `ready` holds for the player's active shape, switch to `shape`.
struct Tap {
  const char* why;
  Shapes shape;
  std::function<bool(const Transform& active)> ready;
};

std::function<bool(const Transform&)> Past(float z) {
  return [z](const Transform& t) { return t.position().z >= z; };
}

// A whole level on the fixture track: the player's racer runs, drives, tanks, climbs, glides and
// sails down one stretch of every terrain, switching shape by a script the way a player taps the
// buttons, and completes the level at the finish gate.
class RaceScenarioTest : public RaceTest {};

TEST_F(RaceScenarioTest, ScriptedSwitchesCarryThePlayerDownEveryTerrainToTheFinish) {
  // The track, start to finish (z grows towards the finish).
  track.Strip("Untagged", -3.0f, 6.0f);
  track.Strip("Bridge", 6.0f, 9.0f);
  track.Strip("Sand", 9.0f, 22.0f);
  GameObject& balloon = track.Balloon(16.0f);
  track.Strip("Ice", 22.0f, 34.0f);
  Ref<GameObject> obstacle(track.Obstacle(26.0f));
  Ref<GameObject> bucket(track.Bucket(30.0f));
  track.Ramp("StairSlope", 34.0f, 40.0f, 0.0f, 2.0f);
  track.Strip("Untagged", 40.0f, 44.0f, 2.0f);
  track.Block("Cliff", 44.0f, 50.0f, 2.0f, 2.0f);  // a wall 2 high, its top at 4
  track.Strip("Untagged", 50.0f, 62.0f, -20.0f);   // a deep gap
  const float waterLevel = -1.4f;                  // the water's top surface lies at -1.3
  track.Water(62.0f, 90.0f, waterLevel);
  track.Block("BoatStopper", 76.0f, 77.0f, 1.0f, 2.0f);  // a low gate a runner wades under
  track.Strip("Untagged", 90.0f, 110.0f, -1.3f);
  GameObject& finish = track.Finish(100.0f, -1.3f);

  auto& manager = world.CreateObject("LevelManager").AddComponent<Demo_LevelManager>();
  auto& camera = world.CreateObject("Camera").AddComponent<CameraController>();
  auto& channel = Assets::Get<Vorning::TransformEventChannelSO>("PlayerShapeChange");
  int raises = 0;
  Vorning::Handler<Transform*> count([&](Transform* const&) { ++raises; });
  channel.Subscribe(count);
  Racer racer = BuildRacer(world, {.channel = &channel, .camera = &camera});
  PlayerController& player = *racer.player;
  player.onReachedFinish.Add(&manager, "NextLevel");
  auto boatStopped = [&](float beyond) {
    return [&racer, beyond](const Transform& t) {
      return t.position().z >= beyond && racer.Controller<BoatController>(Shapes::Boat).stopMoving;
    };
  };

  const std::vector<Tap> script = {
      {"drive over the bridge", Shapes::Car, Past(1.0f)},
      {"burst the balloon", Shapes::ZombieTruck, Past(10.0f)},
      {"smash the obstacle and the bucket", Shapes::Tank, Past(23.0f)},
      {"walk up the stairs and climb the cliff", Shapes::Human, Past(33.5f)},
      {"glide over the gap", Shapes::Parachute, Past(48.5f)},
      {"sail", Shapes::Boat, Past(64.0f)},
      {"wade under the boat stopper", Shapes::Human, boatStopped(70.0f)},
      {"sail on", Shapes::Boat, Past(79.0f)},
      {"run to the finish", Shapes::Human, boatStopped(88.0f)},
  };

  world.Frame();
  player.isGamePaused = false;  // the shape buttons' reveal has ended
  std::size_t next = 0;
  auto& gate = *finish.GetComponent<EntryCounter>();
  const bool finished = RunUntil(
      [&] {
        const Transform& active = player.newShapeObject->transform();
        if (next < script.size() && !player.isSwitching && script[next].ready(active)) {
          EXPECT_TRUE(player.SwitchShape(static_cast<int>(script[next].shape))) << script[next].why;
          ++next;
        }
        return !manager.canGoNextLevel;
      },
      90.0f);

  ASSERT_TRUE(finished) << "stuck before step " << next << " ("
                        << (next < script.size() ? script[next].why : "the finish") << ") at z "
                        << player.newShapeObject->transform().position().z << " as "
                        << ShapeName(player.currentShape);
  EXPECT_EQ(next, script.size());
  EXPECT_EQ(player.currentShape, Shapes::Human);
  EXPECT_EQ(raises, 1 + static_cast<int>(script.size()));
  EXPECT_TRUE(camera.m_Target.IsNone());
  EXPECT_FALSE(balloon.transform().Find("BalloonMesh")->gameObject().activeSelf());
  EXPECT_TRUE(obstacle.IsNone());
  EXPECT_TRUE(bucket.IsNone());

  // The finish is reached once: OnLevelSelection ran for one entry of the player's runner.
  Run(2.0f);
  EXPECT_EQ(gate.Count("Human"), 1);
  EXPECT_FALSE(manager.canGoNextLevel);
  channel.Unsubscribe(count);
}

}  // namespace
