#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PropFixture.h"
#include "audio/AudioSource.h"
#include "physics/Physics.h"
#include "race/Shapes.h"
#include "race/TrainAnim.h"
#include "race/WaterBall.h"
#include "scenes/TrackProps.h"
#include "support/LogCapture.h"

using namespace engine;
using namespace props_test;

namespace {

// ---- TrainAnim

// A level crossing across a 10 wide track at z = 0 (its volume spans z -1.5 .. 1.5).
class CrossingTest : public PropTest {
 protected:
  CrossingTest() {
    crossing = &MakeLevelCrossing(world, nullptr, {0.0f, 0.0f, 0.0f}, 10.0f, TheLook(), 9);
    train = crossing->GetComponent<TrainAnim>();
    whistle = train->whistleSound.Get();
    noise = train->trainSound.Get();
  }

  bool Whistling() const { return whistle->isPlaying(); }
  bool Rumbling() const { return noise->isPlaying(); }

  // Runs frames until the shape's z passes `z` (at most 10 s).
  void DriveUntil(GameObject* shape, float z) {
    for (int k = 0; k < 600 && shape->transform().position().z < z; ++k) world.Frame();
  }

  GameObject* crossing = nullptr;
  TrainAnim* train = nullptr;
  AudioSource* whistle = nullptr;
  AudioSource* noise = nullptr;
};

TEST_F(CrossingTest, IsBuiltQuietWithItsTwoSounds) {
  ASSERT_NE(train, nullptr);
  ASSERT_NE(whistle, nullptr);
  ASSERT_NE(noise, nullptr);
  EXPECT_EQ(whistle->clip()->name(), "whistle");
  EXPECT_EQ(noise->clip()->name(), "train");
  EXPECT_TRUE(noise->loop());
  EXPECT_FALSE(whistle->loop());
  auto* volume = crossing->GetComponent<BoxCollider>();
  ASSERT_NE(volume, nullptr);
  EXPECT_TRUE(volume->isTrigger());
  // The racers' probes ignore the decoration layer the volume is on.
  EXPECT_EQ(crossing->layer(), 9);
  Run(1.0);
  EXPECT_FALSE(Whistling());
  EXPECT_FALSE(Rumbling());
}

struct PassCase {
  const char* name;
  bool ai;
  bool sounds;
};

class CrossingPassTest : public CrossingTest, public ::testing::WithParamInterface<PassCase> {};

// The player's shape starts both sounds on entering and stops them on leaving; an AI's shape
// passes in silence.
TEST_P(CrossingPassTest, SoundsOnlyForThePlayersShape) {
  MiniRacer racer = BuildRacer(world, GetParam().ai, {0.0f, 0.5f, -4.0f});
  racer.drive(racer.human).velocity = {0.0f, 0.0f, 4.0f};
  DriveUntil(racer.human, -2.0f);
  EXPECT_FALSE(Rumbling());
  DriveUntil(racer.human, 0.0f);  // well inside
  EXPECT_EQ(Whistling(), GetParam().sounds);
  EXPECT_EQ(Rumbling(), GetParam().sounds);
  EXPECT_EQ(train->playerInside(), GetParam().sounds);
  DriveUntil(racer.human, 2.5f);  // out again
  EXPECT_FALSE(Whistling());
  EXPECT_FALSE(Rumbling());
  EXPECT_FALSE(train->playerInside());
}

INSTANTIATE_TEST_SUITE_P(Racers, CrossingPassTest,
                         ::testing::Values(PassCase{"Player", false, true}, PassCase{"Ai", true, false}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(CrossingTest, AnAiPassingWithThePlayerNeitherStartsNorStopsTheSounds) {
  BuildRacer(world, false, {0.0f, 0.5f, 0.0f});
  MiniRacer ai = BuildRacer(world, true, {3.0f, 0.5f, -4.0f});
  world.Frame();
  world.Frame();
  ASSERT_TRUE(Rumbling());
  ai.drive(ai.human).velocity = {0.0f, 0.0f, 5.0f};
  DriveUntil(ai.human, 4.0f);  // in and out
  EXPECT_TRUE(Rumbling());
  EXPECT_TRUE(train->playerInside());
}

TEST_F(CrossingTest, SomethingWithoutARacerPassesInSilence) {
  GameObject& crate = world.CreateObject("Crate");  // a root: no parent at all
  crate.transform().SetPosition({0.0f, 0.5f, -3.0f});
  crate.AddComponent<Rigidbody>(RigidbodySettings{.useGravity = false});
  crate.AddComponent<BoxCollider>(Vector3{1.0f});
  crate.AddComponent<Drive>().velocity = {0.0f, 0.0f, 5.0f};
  DriveUntil(&crate, 0.0f);
  EXPECT_FALSE(Rumbling());
  EXPECT_FALSE(train->playerInside());
}

// A switch inside the volume: the outgoing shape leaves (silence), the incoming one enters where
// it stood (the sounds start again) and leaving with it stops them.
TEST_F(CrossingTest, ASwitchInsideTheVolumeKeepsTheCrossingSounding) {
  MiniRacer racer = BuildRacer(world, false, {0.0f, 0.5f, 0.0f});
  world.Frame();
  world.Frame();
  ASSERT_TRUE(Rumbling());
  ASSERT_TRUE(racer.player->SwitchShape(static_cast<int>(Shapes::Boat)));
  for (int k = 0; k < 5; ++k) world.Frame();
  ASSERT_TRUE(racer.boat->activeSelf());
  EXPECT_FALSE(racer.human->activeSelf());
  EXPECT_TRUE(Rumbling());
  EXPECT_TRUE(train->playerInside());
  racer.drive(racer.boat).velocity = {0.0f, 0.0f, 5.0f};
  DriveUntil(racer.boat, 2.5f);
  EXPECT_FALSE(Rumbling());
}

// A shape counts as inside while any of its colliders is (here a second box sticks out 1.5 ahead).
TEST_F(CrossingTest, AShapeWithTwoCollidersIsInsideUntilBothHaveLeft) {
  MiniRacer racer = BuildRacer(world, false, {0.0f, 0.5f, -5.0f});
  GameObject& nose = world.CreateObject("Nose", &racer.human->transform());
  nose.transform().SetLocalPosition({0.0f, 0.0f, 1.5f});
  nose.AddComponent<BoxCollider>(Vector3{0.5f});
  racer.drive(racer.human).velocity = {0.0f, 0.0f, 3.0f};
  DriveUntil(racer.human, -2.6f);  // the nose is in, the body not yet
  EXPECT_TRUE(Rumbling());
  // The nose leaves (z > 1.5 + 0.25 - 1.5) while the body is still inside.
  DriveUntil(racer.human, 1.2f);
  EXPECT_TRUE(Rumbling());
  DriveUntil(racer.human, 2.5f);
  EXPECT_FALSE(Rumbling());
}

TEST_F(CrossingTest, ACrossingSwitchedOffFallsSilent) {
  BuildRacer(world, false, {0.0f, 0.5f, 0.0f});
  world.Frame();
  world.Frame();
  ASSERT_TRUE(Rumbling());
  train->SetEnabled(false);
  EXPECT_FALSE(Rumbling());
  EXPECT_FALSE(train->playerInside());
}

// The crossing's sounds can go on a volume the scene builder made itself.
TEST_F(PropTest, CrossingSoundsGoOnAnyTriggerVolume) {
  test::LogCapture logs;
  GameObject& volume = world.CreateObject("Volume");
  volume.AddComponent<BoxCollider>(Vector3{6.0f, 3.0f, 2.0f}).SetTrigger(true);
  TrainAnim& train = AddLevelCrossing(volume);
  BuildRacer(world, false, {0.0f, 0.5f, 0.0f});
  world.Frame();
  world.Frame();
  logs.Stop();
  EXPECT_TRUE(logs.problems.empty()) << logs.problems.front();
  EXPECT_TRUE(train.whistleSound->isPlaying());
  EXPECT_TRUE(train.trainSound->isPlaying());
}

// ---- WaterBall

// A floating ball at the origin, 2 kg, turned to face +x, with recorders of its velocity just
// before and just after the WaterBall hears of a collision.
class WaterBallTest : public PropTest {
 protected:
  struct VelocityAtContact : Component {
    std::vector<Vector3> seen;
    void OnCollisionEnter(const Collision&) override {
      seen.push_back(GetComponent<Rigidbody>()->velocity());
    }
  };

  WaterBallTest() {
    World::ConstructionScope scope(world);
    ball = &world.CreateObject("Ball");
    ball->transform().SetPositionAndRotation({0.0f, 0.5f, 0.0f}, QuatFromEuler({0.0f, 90.0f, 0.0f}));
    body = &ball->AddComponent<Rigidbody>(
        RigidbodySettings{.mass = 2.0f, .useGravity = false, .constraints = kFreezeRotation});
    ball->AddComponent<SphereCollider>(0.5f);
    before = &ball->AddComponent<VelocityAtContact>();
    waterBall = &ball->AddComponent<WaterBall>();
    after = &ball->AddComponent<VelocityAtContact>();
  }

  // The velocity change the WaterBall made at each collision.
  std::vector<Vector3> Kicks() const {
    std::vector<Vector3> out;
    for (std::size_t k = 0; k < after->seen.size(); ++k) out.push_back(after->seen[k] - before->seen[k]);
    return out;
  }

  GameObject* ball = nullptr;
  Rigidbody* body = nullptr;
  WaterBall* waterBall = nullptr;
  VelocityAtContact* before = nullptr;
  VelocityAtContact* after = nullptr;
};

TEST_F(WaterBallTest, TakesItsOwnBodyAndPushesTwentyByDefault) {
  EXPECT_EQ(waterBall->force, 20.0f);
  world.Frame();
  EXPECT_TRUE(Near(ball->transform().forward(), Vec3::right));
}

struct HitCase {
  const char* name;
  enum Who { PlayerShape, AiShape, PlayerRoot, LooseBody, TrackPiece } who;
  bool kicks;
};

class WaterBallHitTest : public WaterBallTest, public ::testing::WithParamInterface<HitCase> {};

// Whoever hits it, a racer gives the ball one impulse of `force` along the ball's own forward axis.
TEST_P(WaterBallHitTest, OnlyRacersKickTheBall) {
  MiniRacer player = BuildRacer(world, false, {0.0f, 0.5f, -5.0f});
  MiniRacer ai = BuildRacer(world, true, {0.0f, 0.5f, 5.0f});
  GameObject& loose = world.CreateObject("Loose");
  loose.AddComponent<Rigidbody>();
  auto& looseBox = loose.AddComponent<BoxCollider>();
  GameObject& track = world.CreateObject("Track");
  auto& trackBox = track.AddComponent<BoxCollider>();
  world.Frame();

  Collision c;
  c.relativeVelocity = {0.0f, 0.0f, -7.0f};
  switch (GetParam().who) {
    case HitCase::PlayerShape:
      c.collider = player.human->GetComponent<Collider>();
      c.rigidbody = player.human->GetComponent<Rigidbody>();
      break;
    case HitCase::AiShape:
      c.collider = ai.human->GetComponent<Collider>();
      c.rigidbody = ai.human->GetComponent<Rigidbody>();
      break;
    case HitCase::PlayerRoot: c.collider = &player.root->AddComponent<BoxCollider>(); break;
    case HitCase::LooseBody:
      c.collider = &looseBox;
      c.rigidbody = loose.GetComponent<Rigidbody>();
      break;
    case HitCase::TrackPiece: c.collider = &trackBox; break;
  }
  const Vector3 start = body->velocity();
  waterBall->OnCollisionEnter(c);
  const Vector3 kick = body->velocity() - start;
  EXPECT_TRUE(Near(kick, GetParam().kicks ? Vector3{10.0f, 0.0f, 0.0f} : Vector3{0.0f}));
}

INSTANTIATE_TEST_SUITE_P(Hitters, WaterBallHitTest,
                         ::testing::Values(HitCase{"PlayerShape", HitCase::PlayerShape, true},
                                           HitCase{"AiShape", HitCase::AiShape, true},
                                           HitCase{"PlayerRoot", HitCase::PlayerRoot, true},
                                           HitCase{"LooseBody", HitCase::LooseBody, false},
                                           HitCase{"TrackPiece", HitCase::TrackPiece, false}),
                         [](const auto& test) { return std::string(test.param.name); });

// Real contacts: the player from behind and an AI head-on each kick it once, along +x both times.
TEST_F(WaterBallTest, OneKickPerCollisionWhateverTheRacersDirection) {
  MiniRacer player = BuildRacer(world, false, {0.0f, 0.5f, -3.0f});
  player.drive(player.human).velocity = {0.0f, 0.0f, 4.0f};
  for (int k = 0; k < 120 && after->seen.empty(); ++k) world.Frame();
  for (int k = 0; k < 10; ++k) world.Frame();  // it goes on pushing: no second kick
  ASSERT_EQ(Kicks().size(), 1u);
  EXPECT_TRUE(Near(Kicks()[0], {10.0f, 0.0f, 0.0f}, 1e-3f));
  EXPECT_GT(body->velocity().x, 5.0f);

  // Back to the start; the player leaves, an AI comes the other way.
  player.Place(player.human, {0.0f, 0.5f, -30.0f});
  player.drive(player.human).velocity = Vector3{0.0f};
  ball->transform().SetPosition({0.0f, 0.5f, 0.0f});
  body->SetVelocity(Vector3{0.0f});
  MiniRacer ai = BuildRacer(world, true, {0.0f, 0.5f, 3.0f});
  ai.drive(ai.human).velocity = {0.0f, 0.0f, -4.0f};
  for (int k = 0; k < 120 && after->seen.size() < 2; ++k) world.Frame();
  ASSERT_EQ(Kicks().size(), 2u);
  EXPECT_TRUE(Near(Kicks()[1], {10.0f, 0.0f, 0.0f}, 1e-3f));
}

TEST_F(PropTest, WaterBallFactoryBallGoesDownTheTrackWhenPushed) {
  GameObject& ball = MakeWaterBall(world, nullptr, {1.0f, 0.0f, 10.0f}, TheLook(), 9, 0.45f);
  EXPECT_EQ(ball.layer(), 9);
  EXPECT_TRUE(Near(ball.transform().position(), {1.0f, 0.45f, 10.0f}));
  auto* body = ball.GetComponent<Rigidbody>();
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->constraints(), static_cast<std::uint32_t>(kFreezeRotation));
  ASSERT_NE(ball.GetComponent<WaterBall>(), nullptr);
  ASSERT_NE(ball.GetComponent<SphereCollider>(), nullptr);
  // Floating on a water surface at y = 0.
  GameObject& water = world.CreateObject("Water");
  water.SetTag("Water");
  water.transform().SetPosition({0.0f, -0.5f, 10.0f});
  water.AddComponent<BoxCollider>(Vector3{10.0f, 1.0f, 40.0f});
  // A racer coming in at an angle from behind and the side.
  MiniRacer racer = BuildRacer(world, true, {0.0f, 0.5f, 8.0f});
  racer.drive(racer.human).velocity = {1.0f, 0.0f, 3.0f};
  for (int k = 0; k < 30; ++k) world.Frame();
  EXPECT_GT(body->velocity().z, 5.0f);
  EXPECT_TRUE(Near(ball.transform().forward(), Vec3::forward));
}

}  // namespace
