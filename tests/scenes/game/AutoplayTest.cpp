// The autoplay bot's own pieces: the button that offers a shape, the way out for a player that
// stands still, and the tap on "Next".

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "graphics/Screen.h"
#include "race/PlayerController.h"
#include "race/VornButtons.h"
#include "scenes/Autoplay.h"
#include "ui/Ui.h"

namespace {

using namespace engine;

struct AutoplayTest : ::testing::Test {
  std::unique_ptr<World> world = std::make_unique<World>(std::make_unique<ManualClock>());
  PlayerController* player = nullptr;
  GameObject* shape = nullptr;
  VornButtons* buttons = nullptr;
  std::array<int, 3> clicks{};
  scenes::StuckTapper* unstick = nullptr;

  AutoplayTest() {
    Screen::SetSize(540, 960);
    World::ConstructionScope scope(*world);
    Canvas& canvas = CreateCanvas(*world);
    buttons = &canvas.gameObject().AddComponent<VornButtons>();
    buttons->SetEnabled(false);  // no reveal: the race runs from the start
    GameObject& racer = world->CreateObject("Racer");
    player = &racer.AddComponent<PlayerController>();
    shape = &world->CreateObject("Boat", &racer.transform());
    player->humanShape = shape;
    for (int i = 0; i < 3; ++i) {
      Image& face = CreateImage(canvas.transform(), "Button" + std::to_string(i), {200, 200});
      face.rectTransform().SetAnchoredPosition({300.0f * static_cast<float>(i - 1), 0.0f});
      auto& b = face.gameObject().AddComponent<Button>();
      b.onClick.AddListener([this, i] { ++clicks[static_cast<std::size_t>(i)]; });
      b.onClick.Add(buttons, i == 0 ? "OnClickShape1" : i == 1 ? "OnClickShape2" : "OnClickShape3");
      buttons->BgImages.emplace_back(&face);
      buttons->TargetImages.emplace_back(&CreateImage(face.transform(), "Icon", {100, 100}));
    }
    buttons->_playerController = player;
    buttons->Shape1Index = static_cast<int>(Shapes::Car);
    buttons->Shape2Index = static_cast<int>(Shapes::Boat);
    buttons->Shape3Index = static_cast<int>(Shapes::AirPlane);
    unstick = &racer.AddComponent<scenes::StuckTapper>();
    unstick->player = player;
    unstick->buttons = buttons;
  }
  ~AutoplayTest() override {
    world.reset();
    Assets::Clear();
  }
  void Ready() {
    // As after the reveal: the race runs, the player is a boat.
    world->Frame();
    player->isGamePaused = false;
    player->currentShape = Shapes::Boat;
  }
  void RunSeconds(double s) {
    const double end = world->time().time + s;
    while (world->time().time < end - 1e-9) world->Frame();
  }
};

TEST_F(AutoplayTest, TheButtonOfAShapeIsTheVisibleOneShowingIt) {
  EXPECT_EQ(scenes::ButtonOffering(*buttons, static_cast<int>(Shapes::Boat)),
            &buttons->BgImages[1]->gameObject());
  EXPECT_EQ(scenes::ButtonOffering(*buttons, static_cast<int>(Shapes::Human)), nullptr) << "not offered";
  buttons->BgImages[1]->gameObject().SetActive(false);
  EXPECT_EQ(scenes::ButtonOffering(*buttons, static_cast<int>(Shapes::Boat)), nullptr) << "hidden";
}

TEST_F(AutoplayTest, APlayerStandingStillGetsTheNextButtonAfterItsPatienceAMovingOneNothing) {
  Ready();
  // Moving on: nothing.
  for (int i = 0; i < 10; ++i) {
    shape->transform().SetPosition({0.0f, 0.0f, shape->transform().position().z + 1.0f});
    RunSeconds(0.5);
  }
  EXPECT_EQ(clicks, (std::array<int, 3>{0, 0, 0}));
  // Standing since the last step (half a second ago): the button after the boat's, once per
  // patience.
  RunSeconds(2.4);
  EXPECT_EQ(clicks, (std::array<int, 3>{0, 0, 0}));
  RunSeconds(0.2);
  EXPECT_EQ(clicks, (std::array<int, 3>{0, 0, 1}));
  EXPECT_EQ(player->currentShape, Shapes::AirPlane);
  EXPECT_EQ(unstick->taps, 1);
  RunSeconds(3.5);  // from the balloon the next is the first button
  EXPECT_EQ(clicks, (std::array<int, 3>{1, 0, 1}));
  // Paused (the level is over, or the reveal runs): nothing.
  player->isGamePaused = true;
  RunSeconds(10.0);
  EXPECT_EQ(clicks, (std::array<int, 3>{1, 0, 1}));
}

TEST_F(AutoplayTest, NextIsTappedOnceItHasBeenUpForItsDelay) {
  unstick->SetEnabled(false);
  auto& next = world->CreateObject("Tapper").AddComponent<scenes::NextTapper>();
  next.path = "Canvas/Button0";
  next.delay = 1.0f;
  buttons->BgImages[0]->gameObject().SetActive(false);
  RunSeconds(3.0);
  EXPECT_EQ(clicks[0], 0) << "hidden";
  buttons->BgImages[0]->gameObject().SetActive(true);
  RunSeconds(0.9);
  EXPECT_EQ(clicks[0], 0);
  RunSeconds(0.2);
  EXPECT_EQ(clicks[0], 1);
  RunSeconds(3.0);
  EXPECT_EQ(clicks[0], 1) << "once per showing";
  buttons->BgImages[0]->gameObject().SetActive(false);
  world->Frame();
  buttons->BgImages[0]->gameObject().SetActive(true);
  RunSeconds(1.2);
  EXPECT_EQ(clicks[0], 2);
}

}  // namespace
