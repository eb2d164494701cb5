// A racer's name tag during a switch, on a shipped level raced in the game scene: it stays over
// the shape the player sees (the one leaving, through its reverse transition) until the incoming
// shape comes in, and stands clear above it.

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/Engine.h"
#include "graphics/Camera.h"
#include "graphics/Screen.h"
#include "prefs/Prefs.h"
#include "race/CanvasFollow.h"
#include "race/PlayerController.h"
#include "scene/SceneManager.h"
#include "scenes/GameScene.h"
#include "scenes/PlaySession.h"
#include "scenes/ShapeOutline.h"
#include "scenes/game/GameSceneFixture.h"
#include "services/Application.h"
#include "ui/Ui.h"

namespace {

using namespace engine;

using gametest::Shipped;

// The first shipped level offering the balloon and the car: the good bot goes up in the balloon
// at the train and comes down as the car, the tallest shape leaving for a low one.
TEST(SwitchTag, ThePlayersTagStaysOverTheShapeSeenAndClearAboveItThroughEverySwitch) {
  std::optional<int> level;
  for (std::size_t i = 0; i < Shipped().levels.size() && !level; ++i) {
    if (Shipped().levels[i].Offers(Shapes::AirPlane) && Shipped().levels[i].Offers(Shapes::Car))
      level = static_cast<int>(i);
  }
  ASSERT_TRUE(level);
  {
    gametest::BotRace race(Shipped(), *level);
    World& world = *race.world;
    const scenes::GameSceneObjects& scene = race.scene;
    ASSERT_NE(scene.player, nullptr);
    int switching = 0, balloonLeaving = 0;
    for (int frame = 0; frame < 60 * 30; ++frame) {
      world.Frame();
      GameObject* tag = world.Find("NameTag_Player");
      ASSERT_NE(tag, nullptr);
      const CanvasFollow* follow = tag->GetComponent<CanvasFollow>();
      ASSERT_NE(follow, nullptr);
      const Transform* followed = follow->Followed();
      if (!followed || !scene.player->isSwitching) continue;
      ++switching;
      // The shape leaving is the one seen, until the incoming one has come in.
      GameObject* seen = scene.player->currentShapeObject.Get();
      ASSERT_TRUE(seen && seen->activeInHierarchy());
      EXPECT_EQ(followed, &seen->transform()) << "frame " << frame;
      if (seen != scene.player->ShapeObject(Shapes::AirPlane)) continue;
      // Clear above the balloon's envelope, unless the level bar holds it down.
      const Camera* camera = Camera::main();
      GameObject& face = tag->transform().Find("Canvas")->gameObject();
      const auto box = scenes::ModelBounds(*seen);
      if (!camera || !box || !face.activeSelf()) continue;
      const scenes::ScreenBox outline = scenes::OnScreen(*camera, *box);
      Vector3 c[4];
      RectTransform::Of(face).GetWorldCorners(c);
      const float bottom = camera->WorldToScreenPoint((c[0] + c[3]) * 0.5f).y;
      const float top = camera->WorldToScreenPoint((c[1] + c[2]) * 0.5f).y;
      Vector3 bar[4];
      RectTransform::Of(*FindByPath(world, "Canvas/LevelBar")).GetWorldCorners(bar);
      if (outline.y1 + (top - bottom) + 20.0f > std::min(bar[0].y, bar[1].y)) continue;
      ++balloonLeaving;
      EXPECT_GE(bottom, outline.y1 - 1.0f) << "frame " << frame;
    }
    EXPECT_GT(switching, 60) << "the bot switches several times";
    EXPECT_GT(balloonLeaving, 5) << "the balloon is left for the car at least once";
  }
}

}  // namespace
