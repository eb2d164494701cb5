// A line across the track that stands between the camera and the player's racer fades out, and
// comes back as it was once it lies beyond the racer again; on the shipped level with a laser gate
// the beam never crosses the screen in front of the player's racer.

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/Engine.h"
#include "graphics/Camera.h"
#include "graphics/LineRenderer.h"
#include "graphics/Screen.h"
#include "prefs/Prefs.h"
#include "race/EGA_Laser.h"
#include "race/PlayerController.h"
#include "scene/SceneManager.h"
#include "scenes/GameScene.h"
#include "scenes/LevelData.h"
#include "scenes/NearLineFade.h"
#include "scenes/PlaySession.h"
#include "scenes/game/GameSceneFixture.h"
#include "services/Application.h"

namespace {

using namespace engine;

struct NearLineFadeTest : ::testing::Test {
  World world{std::make_unique<ManualClock>()};
  GameObject* racerShape = nullptr;
  LineRenderer* beam = nullptr;
  scenes::NearLineFade* fade = nullptr;
  const Color own{1.0f, 0.2f, 0.1f, 0.8f};

  NearLineFadeTest() {
    Screen::SetSize(540, 960);
    World::ConstructionScope scope(world);
    GameObject& cam = world.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<Camera>();
    // Looking along +z (level), so depth is z.
    cam.transform().SetPosition({0.0f, 6.5f, 0.0f});
    fade = &cam.AddComponent<scenes::NearLineFade>();
    GameObject& p = world.CreateObject("Racer_Player");
    racerShape = &world.CreateObject("Human", &p.transform());
    auto& player = p.AddComponent<PlayerController>();
    player.humanShape = racerShape;
    fade->player = &player;
    racerShape->transform().SetPosition({0.0f, 0.0f, 10.0f});
    beam = &world.CreateObject("Beam").AddComponent<LineRenderer>();
    beam->SetPositionCount(2);
    beam->SetColors(own, own);
  }
  void BeamAt(float z) {
    beam->SetPosition(0, {-6.0f, 1.0f, z});
    beam->SetPosition(1, {6.0f, 1.0f, z});
  }
};

TEST_F(NearLineFadeTest, ALineNearerTheCameraThanTheRacerFadesOutAndComesBackAsItWas) {
  const struct {
    float z;
    float shown;
  } rows[] = {
      {20.0f, 1.0f},   // far beyond the racer
      {11.5f, 1.0f},   // the fade depth beyond it
      {10.75f, 0.5f},  // half the fade depth beyond it
      {10.0f, 0.0f},   // at its depth
      {3.0f, 0.0f},    // close under the camera
      {12.0f, 1.0f},   // beyond again
  };
  for (const auto& row : rows) {
    BeamAt(row.z);
    world.Frame();
    EXPECT_NEAR(fade->shown(*beam), row.shown, 1e-4f) << "z " << row.z;
    EXPECT_NEAR(beam->startColor().a, own.a * row.shown, 1e-4f) << "z " << row.z;
    EXPECT_NEAR(beam->endColor().a, own.a * row.shown, 1e-4f) << "z " << row.z;
    EXPECT_EQ(beam->startColor().r, own.r);
  }
  EXPECT_EQ(beam->startColor(), own) << "its own colours, exactly";

  // Disabled while a line is faded: the line gets its colours back.
  BeamAt(5.0f);
  world.Frame();
  ASSERT_EQ(beam->startColor().a, 0.0f);
  fade->SetEnabled(false);
  EXPECT_EQ(beam->startColor(), own);
  EXPECT_EQ(beam->endColor(), own);
}

// The shipped level with a laser gate, raced by the good bot in the real game scene: whenever the
// beam lies nearer the camera than the player's racer it is not drawn, and while it lies beyond
// the racer by more than the fade depth it is drawn.
TEST(NearLineFadeGame, TheLaserGateNeverCrossesTheScreenInFrontOfThePlayersRacer) {
  const scenes::GameData& data = gametest::Shipped();
  std::optional<int> level;
  for (std::size_t i = 0; i < data.levels.size() && !level; ++i) {
    for (const scenes::StretchData& s : data.levels[i].track) {
      for (const scenes::PropData& prop : s.props) {
        if (prop.type == scenes::PropType::LaserGate) level = static_cast<int>(i);
      }
    }
  }
  ASSERT_TRUE(level) << "no shipped level has a laser gate";
  {
    gametest::BotRace race(data, *level);
    World& world = *race.world;
    const scenes::GameSceneObjects& scene = race.scene;
    int hidden = 0, drawn = 0;
    for (int frame = 0; frame < 60 * 25; ++frame) {
      world.Frame();
      const Camera* camera = Camera::main();
      GameObject* shape = scene.player ? scene.player->newShapeObject.Get() : nullptr;
      ASSERT_TRUE(camera && shape);
      const Vector3 eye = camera->transform().position(), forward = camera->transform().forward();
      auto depth = [&](const Vector3& at) { return glm::dot(at - eye, forward); };
      for (EGA_Laser* laser : world.FindObjectsOfType<EGA_Laser>()) {
        const LineRenderer* line = laser->Laser.Get();
        if (!line || !line->enabled()) continue;
        float nearest = 1e30f;
        for (const Vector3& at : line->WorldPositions()) nearest = std::min(nearest, depth(at));
        if (nearest <= camera->nearClipPlane()) continue;
        const float ahead = nearest - depth(shape->transform().position());
        // The camera moves after the fade has looked; a margin keeps the frame's motion out.
        if (ahead < -0.5f) {
          EXPECT_EQ(line->startColor().a, 0.0f) << "frame " << frame << ", " << -ahead << " nearer than the racer";
          EXPECT_EQ(line->endColor().a, 0.0f) << "frame " << frame;
          ++hidden;
        } else if (ahead > 2.0f) {
          EXPECT_GT(line->startColor().a, 0.0f) << "frame " << frame;
          ++drawn;
        }
      }
    }
    EXPECT_GT(hidden, 5) << "the racer passes the gate and the beam is still in view behind it";
    EXPECT_GT(drawn, 60) << "the beam is seen ahead";
  }
}

}  // namespace
