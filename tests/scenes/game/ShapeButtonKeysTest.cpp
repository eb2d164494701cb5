/*
 * Sends typed text and game keys to a canvas with three buttons and counts the clicks each one
 * gets. Digits map to buttons by their order in the key component's list, and a press counts only
 * while both the component and the button can take it.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "graphics/Screen.h"
#include "scenes/ShapeButtonKeys.h"
#include "ui/Ui.h"

namespace {

using namespace engine;

TEST(ShapeButtonKeys, KeysOneToThreePressTheVisibleButtonsWhileEnabled) {
  World world(std::make_unique<ManualClock>());
  Screen::SetSize(540, 960);
  std::array<int, 3> clicks{};
  std::array<Button*, 3> buttons{};
  scenes::ShapeButtonKeys* keys = nullptr;
  {
    World::ConstructionScope scope(world);
    Canvas& canvas = CreateCanvas(world);
    for (int i = 0; i < 3; ++i) {
      buttons[i] = &CreateButton(canvas.transform(), "Button" + std::to_string(i), "");
      // The index is captured by value, since the loop variable is gone by the time a click
      // arrives.
      buttons[i]->onClick.AddListener([&clicks, i] { ++clicks[static_cast<std::size_t>(i)]; });
    }
    keys = &canvas.gameObject().AddComponent<scenes::ShapeButtonKeys>();
    for (Button* b : buttons) keys->buttons.emplace_back(b);
  }
  EventSystem& events = EventSystem::Of(world);
  events.TypeText("2");
  events.GameKey("1");
  events.GameKey("4");  // no fourth button
  events.GameKey("a");
  EXPECT_EQ(clicks, (std::array<int, 3>{1, 1, 0}));

  buttons[2]->gameObject().SetActive(false);  // a two-shape level hides the third
  events.GameKey("3");
  buttons[0]->SetInteractable(false);
  events.GameKey("1");
  EXPECT_EQ(clicks, (std::array<int, 3>{1, 1, 0}));

  keys->SetEnabled(false);
  // Button two is still active and interactable, so only the disabled component can hold this
  // press back.
  events.GameKey("2");
  EXPECT_EQ(clicks[1], 1);
}

}  // namespace
