// The race screen's shape preview built in the game scene from the shipped game data: the buttons
// show the level played, a tap shows that shape's model alone on the stage, and the view's camera
// draws only where the view shows uncovered.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Engine.h"
#include "graphics/Camera.h"
#include "graphics/Screen.h"
#include "levels/Demo_LevelManager.h"
#include "levels/GameProgressSO.h"
#include "levels/Vorner.h"
#include "levels/VornerBtns.h"
#include "prefs/Prefs.h"
#include "race/Shapes.h"
#include "scene/SceneManager.h"
#include "scenes/GameScene.h"
#include "scenes/PauseMenu.h"
#include "scenes/PlaySession.h"
#include "scenes/ShapeIcons.h"
#include "scenes/ShapePreview.h"
#include "scenes/game/GameSceneFixture.h"
#include "services/Application.h"
#include "ui/Ui.h"

namespace {

using namespace engine;

using gametest::Shipped;

struct ShapePreviewTest : gametest::GameSceneFixture {
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world->Frame();
  }
  GameObject* At(const std::string& path) const { return FindByPath(*world, path); }
  Vorning::Vorner& Stage() const {
    return *At("ShapePreviewStage/Turntable")->GetComponent<Vorning::Vorner>();
  }
  // The names of the stage's models that show.
  std::string Shown() const {
    std::string out;
    const Transform& turntable = Stage().transform();
    for (int i = 0; i < turntable.childCount(); ++i) {
      const GameObject& child = turntable.GetChild(i)->gameObject();
      if (child.activeSelf()) out += (out.empty() ? "" : " ") + child.name();
    }
    return out;
  }
  Camera& PreviewCamera() const { return *At("ShapePreviewStage/ShapePreviewCamera")->GetComponent<Camera>(); }
};

struct PreviewCase {
  const char* what;
  int level;  // the level played (picked)
};

void PrintTo(const PreviewCase& c, std::ostream* os) { *os << c.what; }

class ShapePreviewLevels : public ShapePreviewTest, public ::testing::WithParamInterface<PreviewCase> {};

TEST_P(ShapePreviewLevels, TheButtonsShowTheLevelsShapesAndATapShowsThatModelAlone) {
  const PreviewCase& c = GetParam();
  ASSERT_GT(Shipped().levels.size(), static_cast<std::size_t>(c.level));
  const scenes::LevelData& level = Shipped().levels[static_cast<std::size_t>(c.level)];
  Prefs::SetInt("tempLevel", c.level);
  scene = scenes::BuildGameScene(*world, Shipped());
  Frames(2);

  // The progress asset follows the level played.
  EXPECT_EQ(Prefs::GetInt(Vorning::GameProgressSO::LEVEL_PROGRESS_KEY, 0), c.level);
  ASSERT_TRUE(At("Canvas/ShapePreview"));
  EXPECT_TRUE(At("Canvas/ShapePreview")->activeSelf());
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    GameObject* button = At("Canvas/ShapePreview/Shapes/Shape" + std::to_string(i));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->activeSelf(), i < level.shapes.size());
    if (i >= level.shapes.size()) continue;
    const Image* icon = At("Canvas/ShapePreview/Shapes/Shape" + std::to_string(i) + "/Icon")->GetComponent<Image>();
    EXPECT_EQ(icon->sprite, scenes::ShapeIcon(level.shapes[i]));
  }
  // It opens on the first shape; a tap on another shows that one alone, twice the same.
  EXPECT_EQ(Shown(), std::string(ShapeName(level.shapes[0])));
  const std::size_t last = level.shapes.size() - 1;
  auto* tapped = At("Canvas/ShapePreview/Shapes/Shape" + std::to_string(last))->GetComponent<Button>();
  tapped->Press();
  EXPECT_EQ(Shown(), std::string(ShapeName(level.shapes[last])));
  tapped->Press();
  EXPECT_EQ(Shown(), std::string(ShapeName(level.shapes[last])));
}

const PreviewCase kPreviewCases[] = {
    {"level 1: runner and car, the third button hidden", 0},
    {"level 4: runner, car and tank", 3},
    {"level 10: the balloon", 9},
    {"level 14: car, boat and balloon, no runner", 13},
};

INSTANTIATE_TEST_SUITE_P(ShapePreview, ShapePreviewLevels, ::testing::ValuesIn(kPreviewCases));

TEST_F(ShapePreviewTest, TheViewDrawsOnlyUncoveredAndTheCardGoesWithItsCrossOrAtTheLevelsEnd) {
  scene = scenes::BuildGameScene(*world, Shipped());
  Frames(2);
  Camera& cam = PreviewCamera();
  EXPECT_TRUE(cam.inset());
  EXPECT_FALSE(cam.enabled()) << "nothing is drawn in a headless run, so the view is not placed";
  world->SetRendering(true);  // as with a window (no renderer here: step 9 has nothing to do)
  Frames(1);
  EXPECT_TRUE(cam.enabled());
  EXPECT_NE(Camera::main(), &cam);
  // Its rect is the view's on the screen: the top right, square in canvas units.
  const ViewportRect& r = cam.rect();
  EXPECT_GT(r.x, 0.6f);
  EXPECT_GT(r.y, 0.5f);
  EXPECT_NEAR(r.width * 540.0f, r.height * 960.0f, 1.0f);

  // The pause panel covers it: the camera stops drawing, and draws again after Resume.
  scene.pauseMenu->Pause();
  Frames(1);
  EXPECT_FALSE(cam.enabled());
  scene.pauseMenu->Resume();
  Frames(1);
  EXPECT_TRUE(cam.enabled());

  At("Canvas/ShapePreview/Close")->GetComponent<Button>()->Press();
  Frames(1);
  EXPECT_FALSE(At("Canvas/ShapePreview")->activeSelf());
  EXPECT_FALSE(cam.enabled());
}

TEST_F(ShapePreviewTest, TheCardIsHiddenWhenTheLevelIsComplete) {
  scene = scenes::BuildGameScene(*world, Shipped());
  Frames(2);
  scene.manager->NextLevel();
  Frames(1);
  EXPECT_FALSE(At("Canvas/ShapePreview")->activeSelf());
}

}  // namespace
