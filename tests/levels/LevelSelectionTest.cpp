/*
 * Follows a tap on the level selection screen through to the level that gets played, using an
 * in-memory preference store, fake ads and small registered scenes. A level whose unlocked flag is
 * set is stored as "tempLevel" and "Splash" is loaded, where a level manager takes the pick and
 * clears it. A level without the flag asks for a rewarded ad and waits in neededLevel until the
 * reward arrives. The pick, the flags and these statics outlive a scene, so the fixture resets
 * them around each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/AudioClip.h"
#include "audio/AudioSource.h"
#include "engine/Engine.h"
#include "levels/Demo_LevelManager.h"
#include "levels/LevelSelection.h"
#include "monetization/AdsFront.h"
#include "monetization/Data_Tallowick.h"
#include "prefs/Prefs.h"
#include "prefs/PrefsStore.h"
#include "race/Level.h"
#include "race/VornButtons.h"
#include "scene/SceneManager.h"
#include "support/LogCapture.h"
#include "support/RewardedAds.h"

using engine::SceneManager;

namespace {

// Shared by the boxes and the game levels, and the expected strings in the table spell out this
// many boxes.
constexpr int kLevels = 10;

using FakeAds = test::RewardedAds;

// The menu scene ("Menu": a selection screen of kLevels boxes, each a lock and a highlight) and a
// stand-in for "Splash" that goes straight to the game: a level manager over kLevels levels.
struct LevelSelectionTest : ::testing::Test {
  engine::World world{std::make_unique<engine::ManualClock>(1.0 / 60.0)};
  test::LogCapture logs;
  FakeAds ads;
  int splashLoads = 0;
  // Holds -1 until a splash has been built. Frames() then copies the manager's level here, and the
  // value stays readable after the menu has replaced that scene.
  int played = -1;
  int pickedAtSplash = -1;  // the stored "tempLevel" as "Splash" came up

  LevelSelectionTest() {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    engine::Prefs::Install(engine::PrefsStore::OpenInMemory());
    SceneManager::ClearRegistry();
    Data_Tallowick::ResetForTests();
    // A static that a tap leaves behind, so a level still waiting from another test would move the
    // highlight here.
    LevelSelection::neededLevel = -1;
    Vorning::AdsFront::SetLookup([this] { return &ads; });
    SceneManager::Register("Menu", [](engine::World& w) {
      auto& screen = w.CreateObject("LevelSelection").AddComponent<LevelSelection>();
      for (int i = 0; i < kLevels; ++i) {
        // Box names count from 1, while taps, flags and the splash's level objects count from 0:
        // tap 7 belongs to the box named "Level8".
        engine::GameObject& box = w.CreateObject("Level" + std::to_string(i + 1), &screen.transform());
        screen.LevelBoxes.push_back({&w.CreateObject("Lock", &box.transform()),
                                     &w.CreateObject("Selected", &box.transform())});
      }
    });
    SceneManager::Register("Splash", [this](engine::World& w) {
      ++splashLoads;
      // Read before the manager is created, because the manager clears the pick once it has used
      // it.
      pickedAtSplash = LevelSelection::tempLevel();
      // Stays open to the end of the builder, so the levels, their buttons and the music clip are
      // all in place when the scope closes.
      engine::World::ConstructionScope scope(w);
      engine::GameObject& buttons = w.CreateObject("ShapeButtons");
      // Switched off before the component is added, as the levels below are, so nothing is added
      // to an active object.
      buttons.SetActive(false);
      auto& vorn = buttons.AddComponent<VornButtons>();
      engine::GameObject& go = w.CreateObject("LevelManager");
      go.AddComponent<engine::AudioSource>().playOnAwake = false;
      auto& manager = go.AddComponent<Demo_LevelManager>();
      for (int i = 0; i < kLevels; ++i) {
        engine::GameObject& level = w.CreateObject("Level" + std::to_string(i));
        level.SetActive(false);
        level.AddComponent<Level>().vornButtons = &vorn;
        manager.levels.emplace_back(&level);
      }
      manager.m_BgClips.push_back(engine::AudioClip::FromSamples("music", std::vector<float>(100, 0.0f), 1000));
      played = -2;  // until the manager has picked
    });
  }
  ~LevelSelectionTest() override {
    // The ads lookup and the "Splash" builder both capture this fixture, so they are removed
    // before its members are destroyed.
    Vorning::AdsFront::SetLookup({});
    SceneManager::ClearRegistry();
    Data_Tallowick::ResetForTests();
    LevelSelection::neededLevel = -1;
    engine::Log::SetConsoleLevel(engine::LogLevel::Info);
    engine::Prefs::Close();
    engine::Assets::Clear();
  }

  // Opens the menu scene and lets it come up.
  LevelSelection& OpenMenu() {
    SceneManager::LoadScene("Menu");
    world.Frame();
    LevelSelection* screen = LevelSelection::Instance();
    // This has to be an EXPECT: gtest's ASSERT macros return without a value, which does not
    // compile in a function returning a reference.
    EXPECT_NE(screen, nullptr);
    return *screen;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame();
    if (auto* manager = Demo_LevelManager::Instance()) played = manager->currLevel;
  }
  // "L" for a box showing its lock, "." for one without; "*" marks the highlighted box.
  static std::string Boxes(const LevelSelection& screen) {
    // The star follows the letter of its box. "...LLLL.*LL" reads as boxes 0 to 2 open, 3 to 6
    // locked, 7 open and highlighted, 8 and 9 locked.
    std::string out;
    for (const LevelBox& box : screen.LevelBoxes) {
      out += box.LockedImage->activeSelf() ? 'L' : '.';
      if (box.SelectedImage->activeSelf()) out += '*';
    }
    return out;
  }
};

// Watched is the one value that makes the test deliver a reward. None may still go with an ad
// being asked for, as in the second row; ClosedEarly adds the check that the tapped level's flag
// stays 0.
enum class Ad { None, Watched, ClosedEarly };

struct SelectionCase {
  const char* what;
  int reached;  // the stored "Demo_Levels"; -1 for none stored
  std::vector<int> unlocked;  // "Level" + i already 1
  std::string boxes;          // the boxes on opening
  int tap;
  Ad ad;
  int adsAsked;     // rewarded ads asked for by the tap
  int tempLevel;    // stored as "Splash" comes up after the tap and the ad, -1 for no splash
  int splashLoads;  // loads of "Splash" after the tap and the ad
  int played;       // the level the game scene then plays, -1 for none
  std::string boxesAfter;      // on opening the screen again
  std::string boxesAfterThat;  // ... and once more
};

void PrintTo(const SelectionCase& c, std::ostream* os) { *os << c.what; }

// Lock images and taps follow different data. With 4 reached and flags for 0 to 3, box 4 shows no
// lock, yet its tap asks for an ad because its own flag is not set. In the third row the highlight
// ends on box 2 again, so playing level 7 by reward does not move the reached level.
const SelectionCase kSelectionCases[] = {
    {"fresh install: box 0 open and highlighted, the rest locked; tapping 0 plays it at once",
     -1, {}, ".*LLLLLLLLL", 0, Ad::None, 0, 0, 1, 0, ".*LLLLLLLLL", ".*LLLLLLLLL"},
    {"reached 4, level 4 never played: no lock up to 4, 4 highlighted, its tap asks for an ad",
     4, {0, 1, 2, 3}, ".....*LLLLL", 4, Ad::None, 1, -1, 0, -1, ".....*LLLLL", ".....*LLLLL"},
    {"locked box 7 watched to the reward: level 7 unlocked and played, its box open afterwards "
     "(highlighted at the next opening, as the level that waited)",
     2, {0, 1, 2}, "...*LLLLLLL", 7, Ad::Watched, 1, 7, 1, 7, "...LLLL.*LL", "...*LLLL.LL"},
    {"locked box 7 closed early: nothing unlocked; 7 highlighted once on reopening, then the reached level",
     2, {0, 1, 2}, "...*LLLLLLL", 7, Ad::ClosedEarly, 1, -1, 0, -1, "...LLLLL*LL", "...*LLLLLLL"},
};

class LevelSelectionCases : public LevelSelectionTest, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(LevelSelectionCases, LocksHighlightsAndOpensLevels) {
  const SelectionCase& c = GetParam();
  // Leaving the key out for -1 is what makes the fresh install row.
  if (c.reached >= 0) engine::Prefs::SetInt(Demo_LevelManager::kProgressKey, c.reached);
  for (int level : c.unlocked) LevelSelection::SetLevelUnlocked(level, 1);

  LevelSelection& screen = OpenMenu();
  EXPECT_EQ(Boxes(screen), c.boxes);
  EXPECT_EQ(LevelSelection::GetLevelvalue(0), 1) << "the first level is always unlocked";

  screen.WatchAdToPlayThisLevel(c.tap);
  EXPECT_EQ(ads.rewardedShows, c.adsAsked);
  // The request leaves two notes for the reward: rewardIdx says that it unlocks a level,
  // neededLevel says which one.
  if (c.adsAsked > 0) {
    EXPECT_EQ(Data_Tallowick::rewardIdx, Data_Tallowick::kLevelUnlock);
    EXPECT_EQ(LevelSelection::neededLevel, c.tap);
  }
  if (c.ad == Ad::Watched) Data_Tallowick::RewardedAdWatched();  // what the ads front hands over
  Frames(3);
  EXPECT_EQ(pickedAtSplash, c.tempLevel);
  EXPECT_EQ(splashLoads, c.splashLoads);
  EXPECT_EQ(c.splashLoads > 0 ? played : -1, c.played);
  if (c.ad == Ad::Watched) {
    EXPECT_EQ(LevelSelection::GetLevelvalue(c.tap), 1);
    // The reward is used up, so rewardIdx is back at its idle value.
    EXPECT_EQ(Data_Tallowick::rewardIdx, -1);
  }
  if (c.ad == Ad::ClosedEarly) {
    EXPECT_EQ(LevelSelection::GetLevelvalue(c.tap), 0);
  }

  // The game scene played its level and cleared the pick; the screen opens twice more.
  if (c.splashLoads > 0) {
    EXPECT_EQ(LevelSelection::tempLevel(), -1);
  }
  // An opening uses up neededLevel, which is why two in a row can differ: after the closed ad the
  // highlight is on 7, then on 2.
  EXPECT_EQ(Boxes(OpenMenu()), c.boxesAfter);
  EXPECT_EQ(Boxes(OpenMenu()), c.boxesAfterThat);
  // gtest evaluates the streamed message only when the check fails, so front() is not reached on
  // an empty list.
  EXPECT_TRUE(logs.problems.empty()) << logs.problems.front();
}

INSTANTIATE_TEST_SUITE_P(LevelSelection, LevelSelectionCases, ::testing::ValuesIn(kSelectionCases));

TEST_F(LevelSelectionTest, AnUnlockedBoxOpensWithoutAnAdTheNextTime) {
  engine::Prefs::SetInt(Demo_LevelManager::kProgressKey, 2);
  OpenMenu().WatchAdToPlayThisLevel(7);
  Data_Tallowick::RewardedAdWatched();
  Frames(3);
  ASSERT_EQ(played, 7);
  // The progress key still says 2, so it is the flag stored by the first reward that lets this tap
  // through.
  OpenMenu().WatchAdToPlayThisLevel(7);
  Frames(3);
  EXPECT_EQ(ads.rewardedShows, 1) << "only the first tap asked for an ad";
  EXPECT_EQ(splashLoads, 2);
  EXPECT_EQ(played, 7);
}

TEST_F(LevelSelectionTest, WithoutAnAdsFrontALockedTapOnlyWaitsForItsReward) {
  // Replaces the fixture's fake before the tap, so the request finds no front; both notes for the
  // reward are still left.
  Vorning::AdsFront::SetLookup({});
  OpenMenu().WatchAdToPlayThisLevel(5);
  Frames(2);
  EXPECT_EQ(LevelSelection::neededLevel, 5);
  EXPECT_EQ(Data_Tallowick::rewardIdx, Data_Tallowick::kLevelUnlock);
  EXPECT_EQ(splashLoads, 0);
  EXPECT_EQ(LevelSelection::GetLevelvalue(5), 0);
}

TEST_F(LevelSelectionTest, ARewardAfterTheScreenHasGoneOpensNoLevel) {
  OpenMenu().WatchAdToPlayThisLevel(6);
  SceneManager::Register("Elsewhere", [](engine::World& w) { w.CreateObject("Other"); });
  SceneManager::LoadScene("Elsewhere");
  Frames(2);
  // The precondition of the test: the tap was made, but no screen is left to take the reward.
  ASSERT_EQ(LevelSelection::Instance(), nullptr);
  Data_Tallowick::RewardedAdWatched();
  Frames(2);
  EXPECT_EQ(splashLoads, 0);
  EXPECT_EQ(LevelSelection::GetLevelvalue(6), 0);
  // No pick may remain either, or a later splash would play level 6 without its unlock.
  EXPECT_EQ(LevelSelection::tempLevel(), -1);
  ASSERT_EQ(logs.warnings.size(), 1u);
  EXPECT_NE(logs.warnings[0].find("nothing granted"), std::string::npos) << logs.warnings[0];
}

}  // namespace
