// The level-selection screen built in-process from game data of any number of levels: one box per
// level, and a grid that scrolls by dragging once the levels do not fit, opening on the furthest
// level reached.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Engine.h"
#include "graphics/Screen.h"
#include "levels/LevelSelection.h"
#include "monetization/AdHandoffs.h"
#include "monetization/AdsManager.h"
#include "monetization/AnalyticsManager.h"
#include "prefs/Prefs.h"
#include "prefs/PrefsStore.h"
#include "scene/SceneManager.h"
#include "scenes/EconomyPanels.h"
#include "scenes/FlowScenes.h"
#include "scenes/LevelScreenParts.h"
#include "scenes/LevelSelectScreen.h"
#include "services/Application.h"
#include "services/Services.h"
#include "ui/Ui.h"

namespace {

using namespace engine;
using engine::services::Services;

// The shipped game data with its first level repeated to `count` levels.
scenes::GameData WithLevels(int count) {
  auto loaded = scenes::GameData::Load(VORNING_SOURCE_ASSETS);
  if (!loaded) ADD_FAILURE() << loaded.error;
  scenes::GameData data = loaded ? std::move(*loaded.value) : scenes::GameData{};
  const scenes::LevelData first = data.levels.empty() ? scenes::LevelData{} : data.levels.front();
  data.levels.assign(static_cast<std::size_t>(count), first);
  return data;
}

struct LevelSelectScreenTest : ::testing::Test {
  std::unique_ptr<World> world;
  scenes::GameData data;

  LevelSelectScreenTest() {
    Screen::SetSize(540, 960);
    Application::Reset();
    Services::Reset();
    Prefs::Install(PrefsStore::OpenInMemory());
    world = std::make_unique<World>(std::make_unique<ManualClock>());
  }
  ~LevelSelectScreenTest() override {
    // The ads front the screen hosts leaves the networks before they go.
    if (AdsManager* ads = AdsManager::Instance()) world->Destroy(ads->gameObject());
    if (AnalyticsManager* analytics = AnalyticsManager::instance()) world->Destroy(analytics->gameObject());
    world->Frame();
    world.reset();
    AdsManager::ResetForTests();
    AnalyticsManager::ResetForTests();
    AdHandoffs::Reset();
    Services::Reset();
    Assets::Clear();
    SceneManager::ClearRegistry();
    Prefs::Close();
    Application::Reset();
  }
  void Build(int levels) {
    data = WithLevels(levels);
    scenes::BuildLevelSelectScene(*world, data);
    world->Frame();
  }
  scenes::ScrollColumn& Scroll() const {
    return *FindByPath(*world, "Canvas/Card/Grid")->GetComponent<scenes::ScrollColumn>();
  }
  // Whether box `n` (1-based) lies wholly inside the grid's window on the screen.
  bool Visible(int n) const {
    Vector3 box[4], window[4];
    FindByPath(*world, std::string(scenes::kLevelGridPath) + "/Level" + std::to_string(n))
        ->GetComponent<RectTransform>()
        ->GetWorldCorners(box);
    FindByPath(*world, "Canvas/Card/Grid")->GetComponent<RectTransform>()->GetWorldCorners(window);
    return box[0].y >= window[0].y - 0.5f && box[2].y <= window[2].y + 0.5f;
  }
  void Drag(Vector2 from, float up) {
    EventSystem& events = EventSystem::Of(*world);
    events.PointerDown(from);
    for (int i = 1; i <= 10; ++i) events.PointerMove(from + Vector2(0.0f, up * static_cast<float>(i) / 10.0f));
    events.PointerUp(from + Vector2(0.0f, up));
  }
};

TEST_F(LevelSelectScreenTest, OneBoxPerLevelAndAGridThatFitsDoesNotScroll) {
  Build(14);
  ASSERT_EQ(LevelSelection::Instance()->LevelBoxes.size(), 14u);
  EXPECT_TRUE(FindByPath(*world, std::string(scenes::kLevelGridPath) + "/Level14"));
  EXPECT_FALSE(FindByPath(*world, std::string(scenes::kLevelGridPath) + "/Level15"));
  EXPECT_EQ(Scroll().maxOffset(), 0.0f);
  Drag({270, 400}, 150);
  EXPECT_EQ(Scroll().offset(), 0.0f);
  for (int n = 1; n <= 14; ++n) EXPECT_TRUE(Visible(n)) << n;
}

// The cash counter in its corner as on every screen around the race, clear of the card (its
// ribbon and close cross).
TEST_F(LevelSelectScreenTest, TheCashCounterShowsTheStoredCashClearOfTheCard) {
  Prefs::SetInt("Cash", 750);
  Build(14);
  scenes::FlowAssets::Get().economy.RaiseEvents();  // as after every scene load
  GameObject* amount = FindByPath(*world, std::string("Canvas/") + scenes::kCashCounterName + "/Amount");
  ASSERT_TRUE(amount);
  EXPECT_EQ(amount->GetComponent<Text>()->text(), "750");
  Vector3 counter[4];
  FindByPath(*world, std::string("Canvas/") + scenes::kCashCounterName)->GetComponent<RectTransform>()->GetWorldCorners(counter);
  for (const char* part : {"Canvas/Card/Ribbon", "Canvas/Card/Close", "Canvas/Card"}) {
    Vector3 c[4];
    FindByPath(*world, part)->GetComponent<RectTransform>()->GetWorldCorners(c);
    EXPECT_GE(counter[0].y, c[1].y) << "above " << part;
  }
  EXPECT_LE(counter[2].x, static_cast<float>(Screen::width()) + 0.5f) << "on the screen";
  EXPECT_LE(counter[2].y, static_cast<float>(Screen::height()) + 0.5f) << "on the screen";
}

TEST_F(LevelSelectScreenTest, ManyLevelsScrollByDraggingWithinTheColumnAndOpenOnTheLevelReached) {
  Prefs::SetInt("Demo_Levels", 33);  // level 34: row 9 of 10
  Build(40);
  ASSERT_EQ(LevelSelection::Instance()->LevelBoxes.size(), 40u);
  EXPECT_GT(Scroll().maxOffset(), 0.0f);
  EXPECT_TRUE(Visible(34)) << "opened on the row of the level reached";
  EXPECT_FALSE(Visible(1));
  Drag({270, 480}, -2000);  // down past the top: stops at the first row
  EXPECT_EQ(Scroll().offset(), 0.0f);
  EXPECT_TRUE(Visible(1));
  EXPECT_FALSE(Visible(40));
  Drag({270, 480}, 5000);  // up past the end: stops at the last row
  EXPECT_FLOAT_EQ(Scroll().offset(), Scroll().maxOffset());
  EXPECT_TRUE(Visible(40));
  // A tap on a box scrolled into view still reaches it: level 40 is locked, so it waits for its ad.
  EventSystem::Of(*world).TapPath(std::string(scenes::kLevelGridPath) + "/Level40");
  EXPECT_EQ(LevelSelection::neededLevel, 39);
  LevelSelection::neededLevel = -1;
}

}  // namespace
