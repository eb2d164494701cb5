// A computer racer between the camera and the player's racer, over it on screen, is drawn
// see-through; elsewhere it is drawn as it is.

#include <gtest/gtest.h>

#include <memory>

#include "engine/Engine.h"
#include "graphics/Camera.h"
#include "graphics/Material.h"
#include "graphics/MeshRenderer.h"
#include "graphics/Screen.h"
#include "race/AIController.h"
#include "race/PlayerController.h"
#include "scenes/NearRacerFade.h"

namespace {

using namespace engine;

struct NearRacerFadeTest : ::testing::Test {
  World world{std::make_unique<ManualClock>()};
  PlayerController* player = nullptr;
  AIController* ai = nullptr;
  GameObject* aiShape = nullptr;
  MeshRenderer* aiBody = nullptr;
  std::shared_ptr<Material> blue = Material::Create(Colors::blue);
  scenes::NearRacerFade* fade = nullptr;

  NearRacerFadeTest() {
    Screen::SetSize(540, 960);
    world.SetRendering(true);  // as with a window (no renderer here: step 9 has nothing to do)
    World::ConstructionScope scope(world);
    GameObject& cam = world.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<Camera>();
    cam.transform().SetPositionAndRotation({0.0f, 6.5f, -10.0f}, QuatFromEuler({20.0f, 0.0f, 0.0f}));
    fade = &cam.AddComponent<scenes::NearRacerFade>();

    GameObject& p = world.CreateObject("Racer_Player");
    GameObject& ps = world.CreateObject("Human", &p.transform());
    ps.AddComponent<MeshRenderer>(Mesh::Box(), Material::Create(Colors::red));
    player = &p.AddComponent<PlayerController>();
    player->humanShape = &ps;

    GameObject& a = world.CreateObject("Racer_Blue");
    aiShape = &world.CreateObject("Human", &a.transform());
    aiBody = &aiShape->AddComponent<MeshRenderer>(Mesh::Box(), blue);
    ai = &a.AddComponent<AIController>();
    ai->humanShape = aiShape;
    ai->player = player;

    fade->player = player;
    fade->racers.emplace_back(ai);
  }
};

TEST_F(NearRacerFadeTest, ARacerUnderTheCameraOverThePlayerIsSeeThroughUntilItIsNot) {
  aiShape->transform().SetPosition({0.0f, 0.5f, -1.0f});  // between the camera and the player
  world.Frame();
  ASSERT_TRUE(fade->faded(0));
  ASSERT_NE(aiBody->material(), blue);
  EXPECT_EQ(aiBody->material()->blendMode(), BlendMode::Transparent);
  EXPECT_LT(aiBody->material()->color().a, 0.5f);
  EXPECT_EQ(blue->blendMode(), BlendMode::Opaque) << "the shared material is left as it is";

  aiShape->transform().SetPosition({0.0f, 0.0f, 8.0f});  // ahead of the player
  world.Frame();
  EXPECT_FALSE(fade->faded(0));
  EXPECT_EQ(aiBody->material(), blue);

  aiShape->transform().SetPosition({6.0f, 0.0f, -4.0f});  // near the camera, but beside the player
  world.Frame();
  EXPECT_FALSE(fade->faded(0));
  EXPECT_EQ(aiBody->material(), blue);
}

TEST_F(NearRacerFadeTest, NothingIsSeeThroughInAWorldNobodyDraws) {
  aiShape->transform().SetPosition({0.0f, 0.5f, -1.0f});  // between the camera and the player
  world.Frame();
  ASSERT_TRUE(fade->faded(0));
  world.SetRendering(false);  // the window goes: what was see-through is itself again
  world.Frame();
  EXPECT_FALSE(fade->faded(0));
  EXPECT_EQ(aiBody->material(), blue);
  world.Frame();
  EXPECT_FALSE(fade->faded(0));
  world.SetRendering(true);
  world.Frame();
  EXPECT_TRUE(fade->faded(0));
}

}  // namespace
