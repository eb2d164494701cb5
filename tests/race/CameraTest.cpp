/*
 * Steps a world on a manual clock and checks where four different camera components end up after
 * known frames and target moves. The race camera tests share a fixture that builds the camera with
 * its target and its level-complete event channel already set. They then run one frame, move or
 * release the target, and compare the camera with positions worked out from its offsets. The last
 * tests give three simpler follow components the same treatment, each on its own objects.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "FreshAssets.h"
#include "core/VoidEventChannelSO.h"
#include "engine/Engine.h"
#include "race/CamFollow.h"
#include "race/CameraController.h"
#include "race/CameraFollow.h"
#include "race/CompleteCameraController.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

// 50 frames per second on the manual clock.
class CameraTest : public ::testing::Test, protected race_test::FreshAssets {
 protected:
  CameraTest() {}

  // The race camera 10 behind and 5 above a target at the origin, built as a scene would.
  CameraController& BuildRaceCamera(Vector3 cameraPos = {0.0f, 5.0f, -10.0f}) {
    // The camera takes its offsets as it wakes, so target and channel must be set before this
    // scope closes. Added without a scope, as in
    // MissingSceneTargetWarnsAndMeasuresFromTheFirstTargetFollowed, the component wakes inside
    // AddComponent and warns that it has no target.
    World::ConstructionScope scope(world);
    target = &world.CreateObject("Shape").transform();
    GameObject& go = world.CreateObject("Camera");
    go.transform().SetPosition(cameraPos);
    auto& cam = go.AddComponent<CameraController>();
    cam.m_Target = target;
    cam.m_OnLevelComplete = &levelComplete;
    return cam;
  }

  World world{std::make_unique<ManualClock>(0.02)};
  // The same channel object that BuildRaceCamera hands to the camera, so raising it here reaches
  // the camera. FreshAssets is a base class and is therefore constructed before this lookup runs.
  Vorning::VoidEventChannelSO& levelComplete = Assets::Get<Vorning::VoidEventChannelSO>("LevelComplete");
  // Stays null until BuildRaceCamera runs; tests that build their own objects must not use it.
  Transform* target = nullptr;
  test::LogCapture logs;
};

TEST_F(CameraTest, OffsetsAreMeasuredAtCreationFromTheSceneTarget) {
  CameraController& cam = BuildRaceCamera();
  // Offsets are target minus camera: 0 - (-10) = 10 in z and 0 - 5 = -5 in y. The camera's place
  // is therefore the target's position minus the offset.
  EXPECT_FLOAT_EQ(cam.m_ZOffSet, 10.0f);
  EXPECT_FLOAT_EQ(cam.m_YOffSet, -5.0f);
  EXPECT_EQ(CameraController::Instance(), &cam);
  // A target that does not move leaves the camera where the offsets put it.
  world.RunFor(1.0);
  EXPECT_NEAR(cam.transform().position().z, -10.0f, 1e-4f);
  EXPECT_NEAR(cam.transform().position().y, 5.0f, 1e-4f);
}

TEST_F(CameraTest, FarTargetIsApproachedAtMostOneUnitAheadPerFrame) {
  CameraController& cam = BuildRaceCamera();
  world.Frame();
  target->SetPosition({0.0f, 0.0f, 10.0f});  // ten units ahead of where the offsets put the camera
  float previous = cam.transform().position().z;
  for (int frame = 0; frame < 600; ++frame) {
    world.Frame();
    // targetZ was worked out from the camera's position before this frame's move, so it is
    // compared with the previous z and not with the new one.
    const float z = cam.transform().position().z;
    // The z target never leads the camera by more than one unit, so no frame jumps.
    EXPECT_LE(cam.targetZ - previous, 1.0f + 1e-4f) << "frame " << frame;
    EXPECT_GE(z, previous - 1e-5f);
    EXPECT_LE(z - previous, 1.0f);
    previous = z;
  }
  // It closes in gradually: moved, yet still well behind after 12 s with a 20 s smoothing time.
  EXPECT_GT(previous, -10.0f + 0.1f);
  // The offsets put the camera at 10 - 10 = 0, so staying below 0 means it has not arrived.
  EXPECT_LT(previous, 0.0f);
}

TEST_F(CameraTest, TargetWithinOneUnitIsTheExactOffsetPosition) {
  CameraController& cam = BuildRaceCamera();
  world.Frame();
  target->SetPosition({0.0f, 0.0f, -0.5f});
  world.Frame();
  // The target gives -0.5 - 10 = -10.5, which is 0.5 behind the camera at -10. That is within one
  // unit, so targetZ is not limited, and zDifference is -10.5 - (-10) = -0.5.
  EXPECT_FLOAT_EQ(cam.targetZ, -10.5f);
  EXPECT_FLOAT_EQ(cam.zDifference, -0.5f);
  float previous = cam.transform().position().z;
  // 2000 frames are 40 s, twice the 20 s smoothing time, enough to cover more than 0.3 of the 0.5
  // units.
  for (int frame = 0; frame < 2000; ++frame) {
    world.Frame();
    const float z = cam.transform().position().z;
    EXPECT_LE(z, previous + 1e-6f);  // eases back, never forward
    EXPECT_GE(z, -10.5f);            // and never past the target
    previous = z;
  }
  EXPECT_LT(previous, -10.3f);
}

TEST_F(CameraTest, HeightFollowsSmoothlyAndSidewaysIsLeftAlone) {
  CameraController& cam = BuildRaceCamera({3.0f, 5.0f, -10.0f});
  world.Frame();
  // The height to reach is 2 - (-5) = 7. The target's x moves as well, to show that the camera's x
  // of 3 does not react.
  target->SetPosition({-4.0f, 2.0f, 0.0f});
  world.Frame();
  const float firstStep = cam.transform().position().y;
  EXPECT_GT(firstStep, 5.0f);
  EXPECT_LT(firstStep, 7.0f);
  world.RunFor(10.0);  // ten smoothing times of the height
  EXPECT_NEAR(cam.transform().position().y, 7.0f, 1e-3f);
  EXPECT_FLOAT_EQ(cam.transform().position().x, 3.0f);
}

TEST_F(CameraTest, NoTargetStopsTheFollowAndANewTargetResumesIt) {
  CameraController& cam = BuildRaceCamera();
  world.Frame();
  cam.m_Target = nullptr;
  // Were the target still followed, the camera would head for y = 3 + 5 = 8 and z = 0.5 - 10 =
  // -9.5.
  target->SetPosition({0.0f, 3.0f, 0.5f});
  world.RunFor(1.0);
  EXPECT_FLOAT_EQ(cam.transform().position().y, 5.0f);
  EXPECT_FLOAT_EQ(cam.transform().position().z, -10.0f);

  // A later shape is followed with the offsets measured at creation.
  Transform& next = world.CreateObject("NextShape").transform();
  next.SetPosition({0.0f, 0.0f, 0.5f});
  cam.m_Target = &next;
  // With the smoothing time cut from 20 s to 1 s, ten seconds are enough to settle at 0.5 - 10 =
  // -9.5.
  cam.smooth = 1.0f;
  world.RunFor(10.0);
  EXPECT_NEAR(cam.transform().position().z, -9.5f, 0.05f);

  // A destroyed target counts as none.
  world.Destroy(next.gameObject());
  // Destruction takes effect at the end of a frame, so the camera may still follow during this
  // one. The resting position is read only afterwards.
  world.Frame();
  const Vector3 left = cam.transform().position();
  world.RunFor(1.0);
  EXPECT_EQ(cam.transform().position(), left);
}

TEST_F(CameraTest, LevelCompletePullsBackThreeUnitsOverOneAndAHalfSecondsLinearly) {
  CameraController& cam = BuildRaceCamera();
  world.Frame();
  cam.m_Target = nullptr;  // the player's racer releases the camera first
  const Vector3 start = cam.transform().position();
  levelComplete.RaiseEvent();
  world.RunFor(0.5);
  // Three units in 1.5 s are 2 units per second, or 0.04 per frame. The tolerance of 0.07 allows
  // the move to start one frame earlier or later.
  EXPECT_NEAR(cam.transform().position().z, start.z - 1.0f, 0.07f);
  world.RunFor(0.5);
  EXPECT_NEAR(cam.transform().position().z, start.z - 2.0f, 0.07f);
  // Runs to 1.6 s, past the end of the move, so the exact comparison also shows that it stops at
  // three units.
  world.RunFor(0.6);
  EXPECT_FLOAT_EQ(cam.transform().position().z, start.z - 3.0f);
  EXPECT_FLOAT_EQ(cam.transform().position().y, start.y);
  EXPECT_FLOAT_EQ(cam.transform().position().x, start.x);
}

TEST_F(CameraTest, PullBackDistanceIsDesignerDataAndADisabledCameraDoesNotListen) {
  CameraController& cam = BuildRaceCamera();
  cam.m_ZZoomOutDis = 5.0f;
  world.Frame();
  cam.m_Target = nullptr;
  levelComplete.RaiseEvent();
  world.RunFor(2.0);
  EXPECT_FLOAT_EQ(cam.transform().position().z, -15.0f);

  // A camera still listening would pull back another five units, to -20.
  cam.SetEnabled(false);
  levelComplete.RaiseEvent();
  world.RunFor(2.0);
  EXPECT_FLOAT_EQ(cam.transform().position().z, -15.0f);
}

TEST_F(CameraTest, CameraTypeIsNotConsultedAndTheTwoSpareStepsWorkWhenCalled) {
  CameraController& cam = BuildRaceCamera();
  cam.cameraType = CameraType::Simple;
  world.Frame();
  target->SetPosition({0.0f, 0.0f, 0.5f});
  world.Frame();
  // Still the smooth follow: a tiny step, not followSpeed * dt = 0.4.
  EXPECT_LT(cam.transform().position().z + 10.0f, 0.01f);

  cam.m_Target = nullptr;
  cam.transform().SetPosition({0.0f, 5.0f, -10.0f});
  cam.m_Target = target;
  target->SetPosition({0.0f, 0.0f, 10.0f});  // target position: (0, 5, 0)
  cam.followSpeed = 20.0f;
  // Calls the two steps from inside a frame, so that they work with that frame's delta time.
  struct Caller : Component {
    CameraController* cam = nullptr;
    bool lerp = true;
    void Update() override { lerp ? cam->LerpFollow() : cam->SimpleFollow(); }
  };
  cam.smooth = 1e6f;  // keep the smooth follow out of the way
  cam.ySmooth = 1e6f;
  auto& caller = world.CreateObject("Caller").AddComponent<Caller>();
  caller.cam = &cam;
  caller.lerp = false;
  world.Frame();
  // Straight towards the target position by followSpeed * dt = 0.4.
  EXPECT_NEAR(cam.transform().position().z, -9.6f, 1e-3f);
  // The target at 10 minus the z offset of 10.
  EXPECT_FLOAT_EQ(cam.targetPos.z, 0.0f);
  caller.lerp = true;
  const float before = cam.transform().position().z;
  // Starting from about -9.6, the step covers 3.84 and ends near -5.76.
  world.Frame();
  // A fraction clamp(20 * 0.02) = 0.4 of the way.
  EXPECT_NEAR(cam.transform().position().z, before + (0.0f - before) * 0.4f, 0.01f);
}

TEST_F(CameraTest, MissingSceneTargetWarnsAndMeasuresFromTheFirstTargetFollowed) {
  // No construction scope here: the component wakes before it can be given a target, hence the
  // warning straight after AddComponent.
  GameObject& go = world.CreateObject("Camera");
  go.transform().SetPosition({0.0f, 4.0f, -6.0f});
  auto& cam = go.AddComponent<CameraController>();
  ASSERT_EQ(logs.warnings.size(), 1u);
  Transform& shape = world.CreateObject("Shape").transform();
  shape.SetPosition({0.0f, 0.0f, 2.0f});
  cam.m_Target = &shape;
  world.Frame();
  // Measured on the first frame with a target: 2 - (-6) = 8 and 0 - 4 = -4. Since the offsets come
  // from the camera's own place, it does not move.
  EXPECT_FLOAT_EQ(cam.m_ZOffSet, 8.0f);
  EXPECT_FLOAT_EQ(cam.m_YOffSet, -4.0f);
  EXPECT_NEAR(cam.transform().position().z, -6.0f, 1e-4f);
}

TEST_F(CameraTest, SecondRaceCameraRemovesItself) {
  CameraController& first = BuildRaceCamera();
  GameObject& second = world.CreateObject("Camera2");
  second.AddComponent<CameraController>();
  // The removal shows once a frame has run. The whole object goes, not just its component, while
  // the first camera stays the instance.
  world.Frame();
  EXPECT_EQ(CameraController::Instance(), &first);
  EXPECT_EQ(world.Find("Camera2"), nullptr);
}

// ---------------------------------------------------------------------------------------------

TEST_F(CameraTest, CameraFollowCoversItsFractionPerFrameAndLooksAtTheTarget) {
  Transform& followed = world.CreateObject("Followed").transform();
  followed.SetPosition({0.0f, 0.0f, 20.0f});
  GameObject& go = world.CreateObject("FollowCam");
  auto& follow = go.AddComponent<CameraFollow>();
  follow.target = &followed;
  world.Frame();  // first frame: Start asks for 60 frames per second
  EXPECT_EQ(Time::targetFrameRate(), 60);

  // The first frame may already have moved the camera, so it is put back at the origin to make the
  // next step exact.
  go.transform().SetPosition(Vec3::zero);
  world.Frame();
  // smoothSpeed 5 at 50 frames per second: 10 % of the way to (0, 3, 10).
  EXPECT_NEAR(go.transform().position().y, 0.3f, 1e-5f);
  EXPECT_NEAR(go.transform().position().z, 1.0f, 1e-5f);
  const Vector3 toTarget = glm::normalize(followed.position() - go.transform().position());
  // The dot product of two unit vectors is 1 only when they point the same way.
  EXPECT_NEAR(glm::dot(go.transform().forward(), toTarget), 1.0f, 1e-5f);

  // Despite its name this call sets the flag; with false, the camera stops moving.
  follow.IsFollowing(false);
  const Vector3 held = go.transform().position();
  world.RunFrames(5);
  EXPECT_EQ(go.transform().position(), held);
}

TEST_F(CameraTest, CameraFollowWithoutTargetWarnsEveryFrameAndStays) {
  GameObject& go = world.CreateObject("FollowCam");
  go.transform().SetPosition({1.0f, 2.0f, 3.0f});
  go.AddComponent<CameraFollow>();
  world.RunFrames(3);
  // Exactly three entries: one per frame, and none from adding the component.
  EXPECT_EQ(logs.warnings, std::vector<std::string>(3, "Target is not assigned for camera follow."));
  EXPECT_EQ(go.transform().position(), (Vector3{1.0f, 2.0f, 3.0f}));
}

TEST_F(CameraTest, CamFollowKeepsItsStartOffsetAndOnlyAFractionOfItsLag) {
  Transform& player = world.CreateObject("Player").transform();
  player.SetPosition({0.0f, 0.0f, 0.0f});
  GameObject& go = world.CreateObject("CamFollow");
  go.transform().SetPosition({0.0f, 4.0f, -8.0f});
  auto& follow = go.AddComponent<CamFollow>();
  follow.player = &player;
  world.Frame();
  // This offset is camera minus player, the opposite sign to the race camera's, so it is added to
  // the player's position: 10 - 8 = 2 is the goal below.
  EXPECT_EQ(follow.offset, (Vector3{0.0f, 4.0f, -8.0f}));

  player.SetPosition({0.0f, 0.0f, 10.0f});
  world.Frame();
  // f = 0.125 * 0.02: the camera keeps 0.25 % of its 10-unit lag.
  EXPECT_NEAR(go.transform().position().z, 2.0f - 10.0f * 0.0025f, 1e-4f);

  world.Destroy(player.gameObject());
  world.Frame();
  const Vector3 held = go.transform().position();
  world.RunFrames(3);
  EXPECT_EQ(go.transform().position(), held);
}

TEST_F(CameraTest, CompleteCameraFollowsPerAxisWithTheXClamp) {
  GameObject& player = world.CreateObject("Player");
  GameObject& go = world.CreateObject("CompleteCam");
  go.transform().SetPosition({0.0f, 2.0f, -5.0f});
  auto& cam = go.AddComponent<CompleteCameraController>();
  cam.player = &player;
  cam.FollowX = true;
  // At 100 units per second a frame may move 2 units, so speed does not hold x back. The goal 5 +
  // 0 = 5 is cut to Xmax, and x ends at 2.
  cam.Xspeed = 100.0f;
  cam.Xmin = 0.0f;
  cam.Xmax = 2.0f;
  world.Frame();
  EXPECT_EQ(cam.offset, (Vector3{0.0f, 2.0f, -5.0f}));

  player.transform().SetPosition({5.0f, 1.0f, 3.0f});
  world.RunFrames(3);
  EXPECT_EQ(go.transform().position(), (Vector3{0.0f, 2.0f, -5.0f}));  // not following yet

  cam.SetStartFollow(true);
  EXPECT_TRUE(cam.StartFollow());
  world.RunFrames(5);
  EXPECT_FLOAT_EQ(go.transform().position().x, 2.0f);
  EXPECT_FLOAT_EQ(go.transform().position().y, 2.0f);  // FollowY is off
  EXPECT_FLOAT_EQ(go.transform().position().z, -5.0f);

  // Y and Z move at most their speed per second.
  cam.FollowY = true;
  cam.FollowZ = true;
  cam.Yspeed = 1.0f;
  cam.Zspeed = 50.0f;
  world.Frame();
  EXPECT_NEAR(go.transform().position().y, 2.02f, 1e-5f);  // towards 1 + 2 = 3, by 0.02
  EXPECT_NEAR(go.transform().position().z, -4.0f, 1e-5f);  // towards 3 - 5 = -2, by 1

  // FollowXYZ puts the camera on the player itself, without offset, clamp or speed limit: x
  // reaches 5 although Xmax is 2, and z covers 7 units in one frame.
  cam.FollowXYZ = true;
  world.Frame();
  EXPECT_EQ(go.transform().position(), player.transform().position());
}

}  // namespace
