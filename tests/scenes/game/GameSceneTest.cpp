// The game scene built in-process from the shipped game data: what it holds, what the race screen
// shows, and the level-complete panel's way to the next level.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "audio/AudioSource.h"
#include "core/EventChannels.h"
#include "core/Handler.h"
#include "engine/Engine.h"
#include "graphics/Camera.h"
#include "graphics/Screen.h"
#include "levels/Demo_LevelManager.h"
#include "prefs/Prefs.h"
#include "race/AIController.h"
#include "race/CameraController.h"
#include "monetization/CheckInternet.h"
#include "race/GamePause.h"
#include "race/PlayerController.h"
#include "race/VornButtons.h"
#include "scene/SceneManager.h"
#include "scenes/GameHud.h"
#include "scenes/GameScene.h"
#include "scenes/GameSounds.h"
#include "scenes/PauseMenu.h"
#include "scenes/PlaySession.h"
#include "scenes/ResultsScreen.h"
#include "scenes/ShapeHint.h"
#include "scenes/ShapeIcons.h"
#include "scenes/RacerBuilder.h"
#include "scenes/Skins.h"
#include "economy/UnlockRewardSystem.h"
#include "graphics/MeshRenderer.h"
#include "scenes/MenuNavigator.h"
#include "scenes/StartScreen.h"
#include "scenes/game/GameSceneFixture.h"
#include "services/Application.h"
#include "ui/Ui.h"

namespace {

using namespace engine;

using gametest::Shipped;

struct GameSceneTest : gametest::GameSceneFixture {
  void RunSeconds(double s) {
    const double end = world->time().unscaledTime + s;
    while (world->time().unscaledTime < end - 1e-9) world->Frame();
  }
  const Text* TextAt(const std::string& path) const {
    GameObject* go = FindByPath(*world, path);
    return go ? go->GetComponent<Text>() : nullptr;
  }
};

TEST_F(GameSceneTest, HoldsTheStoredLevelAloneActiveTheRacersTheCameraAndTheRaceScreen) {
  ASSERT_GE(Shipped().levels.size(), 2u);
  Prefs::SetInt("Demo_Levels", 1);
  Build();

  // One entry per level of the game, and only the one played is built.
  ASSERT_TRUE(scene.manager);
  const auto& levels = scene.manager->levels;
  ASSERT_EQ(levels.size(), Shipped().levels.size());
  GameObject* levelsRoot = FindByPath(*world, "Levels");
  ASSERT_TRUE(levelsRoot);
  ASSERT_EQ(levelsRoot->transform().childCount(), 1);
  for (std::size_t i = 0; i < levels.size(); ++i) {
    SCOPED_TRACE(i);
    if (i != 1) {
      EXPECT_FALSE(levels[i]);
      continue;
    }
    ASSERT_TRUE(levels[i]);
    EXPECT_TRUE(levels[i]->activeSelf());
    EXPECT_EQ(levels[i]->transform().parent(), &levelsRoot->transform());
    EXPECT_EQ(levels[i]->name(),
              "Level_" + std::filesystem::path(Shipped().levels[1].source).stem().string());
  }
  // Its music, alone of the levels' music.
  const AudioSource* music = scene.manager->GetComponent<AudioSource>();
  ASSERT_TRUE(music);
  EXPECT_EQ(music->clip(), scenes::GameSounds::Make(Shipped().levels[1].music));
  EXPECT_TRUE(music->isPlaying());
  ASSERT_TRUE(scene.player && scene.camera && scene.buttons);
  for (AIController* ai : scene.ais) {
    ASSERT_TRUE(ai);
    EXPECT_EQ(ai->player.Get(), scene.player);
  }
  EXPECT_EQ(scene.player->camController.Get(), scene.camera);
  EXPECT_EQ(CameraController::Instance(), scene.camera);
  EXPECT_EQ(scene.buttons->shapesSprites.size(), static_cast<std::size_t>(kShapeCount));
  EXPECT_EQ(scene.buttons->_playerController.Get(), scene.player);
  EXPECT_EQ(scene.buttons->BgImages.size(), 3u);

  world->Frame();
  ASSERT_TRUE(TextAt("Canvas/LevelTitle"));
  EXPECT_EQ(TextAt("Canvas/LevelTitle")->text(), "LEVEL 2");
  EXPECT_EQ(TextAt("Canvas/PlaceText")->text(), "");
  EXPECT_FALSE(scene.completePanel->activeSelf());
  for (const char* path :
       {"Canvas/ShapeButtons/Button0", "Canvas/ShapeButtons/Button1", "Canvas/ShapeButtons/Button2",
        "Canvas/LevelBar/Slider_Player", "Canvas/LevelComplete/Next"}) {
    EXPECT_TRUE(FindByPath(*world, path)) << path;
  }
}

// The race screen is built before the level manager: the pick must still reach the manager, and
// nothing that is built first may clear it.
TEST_F(GameSceneTest, APickedLevelIsPlayedAndFinishingItKeepsTheFurthestLevel) {
  ASSERT_GE(Shipped().levels.size(), 8u);
  Prefs::SetInt("Demo_Levels", 7);
  Prefs::SetInt("tempLevel", 3);
  Build();
  const auto& levels = scene.manager->levels;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    EXPECT_EQ(levels[i] && levels[i]->activeSelf(), i == 3) << i;
  }
  RunSeconds(4.0);  // the reveal ends: the pick has been used
  EXPECT_EQ(TextAt("Canvas/LevelTitle")->text(), "LEVEL 4");
  EXPECT_EQ(Prefs::GetInt("tempLevel", 5), -1) << "a pick is for one start of the game scene";
  const scenes::LevelData& level = Shipped().levels[3];
  ASSERT_EQ(scene.player->indexesToSwitch.size(), level.shapes.size());
  for (std::size_t i = 0; i < level.shapes.size(); ++i) {
    EXPECT_EQ(scene.player->indexesToSwitch[i], static_cast<int>(level.shapes[i]));
  }
  EXPECT_TRUE(scene.buttons->BgImages[2]->enabled()) << "not the first level";

  scene.manager->NextLevel();
  EXPECT_EQ(Prefs::GetInt("Demo_Levels", 0), 7) << "a replayed level leaves the progress";
}

// The first level hides the third button's background, whichever way it came to be played.
TEST_F(GameSceneTest, OnTheFirstLevelTheThirdButtonsBackgroundIsHidden) {
  const struct {
    int stored;
    int picked;
    bool hidden;
  } cases[] = {{0, -1, true}, {4, 0, true}, {0, 0, true}, {4, -1, false}, {0, 2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE("stored " + std::to_string(c.stored) + ", picked " + std::to_string(c.picked));
    Prefs::DeleteAll();
    Prefs::SetInt("Demo_Levels", c.stored);
    Prefs::SetInt("tempLevel", c.picked);
    world = std::make_unique<World>(std::make_unique<ManualClock>());
    Build();
    RunSeconds(4.0);
    EXPECT_EQ(!scene.buttons->BgImages[2]->enabled(), c.hidden);
    EXPECT_TRUE(scene.buttons->BgImages[0]->enabled());
  }
}

TEST_F(GameSceneTest, TheRevealOffersTheLevelsShapesOnTheButtonsAndStartsTheRace) {
  Build();
  const scenes::LevelData& level = Shipped().levels[0];
  EXPECT_TRUE(scene.player->isGamePaused);
  RunSeconds(4.0);  // 0.2 s and three spins through every icon
  EXPECT_FALSE(scene.player->isGamePaused);
  ASSERT_EQ(scene.player->indexesToSwitch.size(), level.shapes.size());
  for (std::size_t i = 0; i < level.shapes.size(); ++i) {
    EXPECT_EQ(scene.player->indexesToSwitch[i], static_cast<int>(level.shapes[i]));
    EXPECT_EQ(scene.buttons->TargetImages[i]->sprite, scenes::ShapeIcon(level.shapes[i]));
  }
  for (AIController* ai : scene.ais) EXPECT_EQ(ai->indexesToSwitch, scene.player->indexesToSwitch);

  // A tap on the second button switches the player and highlights that button.
  ASSERT_GE(level.shapes.size(), 2u);
  EventSystem::Of(*world).TapPath("Canvas/ShapeButtons/Button1");
  EXPECT_EQ(scene.player->currentShape, level.shapes[1]);
  EXPECT_EQ(scene.buttons->BgImages[1]->sprite, scene.buttons->SelectedShape);
  EXPECT_EQ(scene.buttons->BgImages[0]->sprite, scene.buttons->NotSelectedShape);
}

// Level 1 offers the runner and the car. The runner's button shows chosen at the start; a car that
// stalls at the foot of the stairs gets the runner's button pulsing after a moment, until the
// player switches.
TEST_F(GameSceneTest, AtTheStartThePlayersButtonIsChosenAndAStuckPlayerSeesTheButtonThatCrossesPulse) {
  Build();
  ASSERT_EQ(Shipped().levels[0].shapes, (std::vector<Shapes>{Shapes::Human, Shapes::Car}));
  RunSeconds(4.0);
  ASSERT_FALSE(scene.player->isGamePaused);
  EXPECT_EQ(scene.buttons->BgImages[0]->sprite, scene.buttons->SelectedShape);
  EXPECT_EQ(scene.buttons->BgImages[1]->sprite, scene.buttons->NotSelectedShape);

  auto* hint = scene.buttons->gameObject().GetComponent<scenes::ShapeHint>();
  ASSERT_NE(hint, nullptr);
  Transform& runnerButton = scene.buttons->BgImages[0]->transform();
  const Vector3 size = runnerButton.localScale();
  EventSystem::Of(*world).TapPath("Canvas/ShapeButtons/Button1");
  ASSERT_EQ(scene.player->currentShape, Shapes::Car);
  RunSeconds(3.0);  // driving: no hint
  EXPECT_EQ(hint->pulsing(), -1);
  // At the stairs (70 units on) the car stalls; a moment later the runner's button pulses.
  float grown = 0.0f;
  for (int frame = 0; frame < 60 * 8 && hint->pulsing() < 0; ++frame) world->Frame();
  ASSERT_EQ(hint->pulsing(), 0);
  EXPECT_GT(scene.player->newShapeObject->transform().position().z, 60.0f);
  for (int frame = 0; frame < 60; ++frame) {
    world->Frame();
    grown = std::max(grown, runnerButton.localScale().x / size.x);
  }
  EXPECT_GT(grown, 1.1f);
  EventSystem::Of(*world).TapPath("Canvas/ShapeButtons/Button0");
  world->Frame();
  EXPECT_EQ(hint->pulsing(), -1);
  EXPECT_EQ(runnerButton.localScale(), size);
}

// Racing level 1 with the bot: on every frame the player's tag is shown, and every tag shown lies
// between the shape buttons and the level bar, at least 3% of the screen's height tall.
TEST_F(GameSceneTest, NameTagsStayReadableAndClearOfTheControls) {
  Application::SetLaunchFlag("lookahead");
  Application::SetLaunchFlag("autoplay");
  Build();
  auto edges = [](const char* path, World& w) {
    Vector3 c[4];
    RectTransform::Of(*FindByPath(w, path)).GetWorldCorners(c);
    return std::pair{std::min(c[0].y, c[1].y), std::max(c[1].y, c[2].y)};
  };
  int shown = 0;
  for (int frame = 0; frame < 60 * 25; ++frame) {
    world->Frame();
    if (frame < 60 * 3) continue;
    const float buttonsTop = edges("Canvas/ShapeButtons", *world).second;
    const float barBottom = edges("Canvas/LevelBar", *world).first;
    const Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    for (const char* name :
         {"NameTag_Player", "NameTag_RacerBlue", "NameTag_RacerGreen", "NameTag_RacerRed"}) {
      GameObject* tag = world->Find(name);
      ASSERT_NE(tag, nullptr) << name;
      GameObject& face = tag->transform().Find("Canvas")->gameObject();
      if (std::string(name) == "NameTag_Player") {
        ASSERT_TRUE(face.activeSelf()) << "frame " << frame;
      }
      if (!face.activeSelf()) continue;
      ++shown;
      Vector3 c[4];
      RectTransform::Of(face).GetWorldCorners(c);
      // The face's bottom and top edges, at their middles.
      const float lo = camera->WorldToScreenPoint((c[0] + c[3]) * 0.5f).y;
      const float hi = camera->WorldToScreenPoint((c[1] + c[2]) * 0.5f).y;
      EXPECT_GE(lo, buttonsTop - 1.0f) << name << " frame " << frame;
      EXPECT_LE(hi, barBottom + 1.0f) << name << " frame " << frame;
      EXPECT_GE(hi - lo, 0.028f * 960.0f - 1.0f) << name << " frame " << frame;
    }
  }
  EXPECT_GT(shown, 60 * 22);
}

// The results cover the race: no name tag shows over them (a racer close under the camera had its
// tag over the results' header), while the place text alone still lets the tags show.
TEST_F(GameSceneTest, NameTagsHideWhileTheResultsShow) {
  Build();
  RunSeconds(4.0);
  auto tagsShown = [&] {
    int n = 0;
    for (const char* name : {"NameTag_Player", "NameTag_RacerBlue", "NameTag_RacerGreen", "NameTag_RacerRed"})
      n += world->Find(name)->transform().Find("Canvas")->gameObject().activeSelf();
    return n;
  };
  ASSERT_GE(tagsShown(), 1) << "the player's tag at least";
  scenes::RaceAssets::Get().placeText->RaiseEvent("2nd");
  scene.manager->NextLevel();
  RunSeconds(0.5);
  EXPECT_GE(tagsShown(), 1) << "the place text alone covers nothing";
  RunSeconds(0.7);
  ASSERT_TRUE(scene.completePanel->activeSelf());
  for (int frame = 0; frame < 120; ++frame) {
    world->Frame();
    ASSERT_EQ(tagsShown(), 0) << "frame " << frame << " of the results";
  }
}

TEST_F(GameSceneTest, NameTagsShowTheStoredPlayerNameOrYouAndAComputerNameEach) {
  const struct {
    const char* stored;
    const char* shown;
  } cases[] = {{nullptr, "YOU"}, {"Ada", "Ada"}, {"   ", "YOU"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(none)");
    Prefs::DeleteAll();
    if (c.stored) Prefs::SetString("Settings_UserName", c.stored);
    world = std::make_unique<World>(std::make_unique<ManualClock>());
    Build();
    world->Frame();
    const Text* player = TextAt("NameTag_Player/Canvas/Back/Name");
    ASSERT_TRUE(player);
    EXPECT_EQ(player->text(), c.shown);
    for (const char* ai : {"NameTag_RacerBlue", "NameTag_RacerGreen", "NameTag_RacerRed"}) {
      const Text* name = TextAt(std::string(ai) + "/Canvas/Back/Name");
      ASSERT_TRUE(name) << ai;
      EXPECT_FALSE(name->text().empty()) << ai;
    }
  }
}

// The window minimised or in the background (a script's `pause`): the game stops behind the pause
// panel, which stays up when the player comes back; "Resume" goes on exactly where it was.
TEST_F(GameSceneTest, LeavingTheGamePausesItBehindThePausePanelUntilResume) {
  Build();
  RunSeconds(4.0);  // the reveal is over: the race runs
  RunSeconds(2.0);
  ASSERT_FALSE(scene.player->isGamePaused);
  ASSERT_TRUE(scene.pause);
  ASSERT_TRUE(scene.pauseMenu);
  GameObject* panel = FindByPath(*world, scenes::kPausePanelPath);
  ASSERT_TRUE(panel);
  EXPECT_FALSE(panel->activeSelf());
  Time::SetTimeScale(0.75f);  // whatever it was is given back

  std::vector<float> progress;
  Vorning::Handler<float> recorder{[&](const float& p) { progress.push_back(p); }};
  const auto assets = scenes::RaceAssets::Get();
  assets.progress[0]->Sub(recorder);
  const auto shapeAt = [&] { return scene.player->newShapeObject->transform().position(); };

  Application::SetPaused(true);
  const double gameTime = Time::time();
  const Vector3 at = shapeAt();
  const std::array<Vector3, 3> aisAt = {scene.ais[0]->newShapeObject->transform().position(),
                                        scene.ais[1]->newShapeObject->transform().position(),
                                        scene.ais[2]->newShapeObject->transform().position()};
  progress.clear();
  RunSeconds(5.0);
  EXPECT_EQ(Time::time(), gameTime) << "game time stands";
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_TRUE(scene.player->isGamePaused);
  EXPECT_EQ(shapeAt(), at) << "the player stands";
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_EQ(scene.ais[i]->newShapeObject->transform().position(), aisAt[i]);
  EXPECT_TRUE(progress.empty()) << "the level bar stands";
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_FALSE(FindByPath(*world, "Canvas/Paused")->activeSelf()) << "the panel says it";
  EXPECT_EQ(TextAt("Canvas/PausePanel/Card/Ribbon/Title")->text(), "PAUSED");

  // Back in the window: still paused, the panel up; taps and keys reach no shape button.
  Application::SetPaused(false);
  RunSeconds(2.0);
  EXPECT_EQ(Time::time(), gameTime);
  EXPECT_TRUE(panel->activeSelf());
  const Shapes before = scene.player->currentShape;
  EventSystem::Of(*world).TapPath("Canvas/ShapeButtons/Button1");
  EventSystem::Of(*world).GameKey("2");
  RunSeconds(1.0);
  EXPECT_EQ(scene.player->currentShape, before);

  EventSystem::Of(*world).TapPath(scenes::kResumeButtonPath);
  EXPECT_EQ(Time::timeScale(), 0.75f);
  EXPECT_FALSE(scene.player->isGamePaused);
  EXPECT_FALSE(panel->activeSelf());
  RunSeconds(2.0);
  EXPECT_GT(Time::time(), gameTime + 1.0);
  EXPECT_GT(glm::distance(shapeAt(), at), 1.0f) << "the race goes on";
  EXPECT_FALSE(progress.empty());
  assets.progress[0]->UnSub(recorder);
  Time::SetTimeScale(1.0f);
}

// The connectivity watchdog and the pause panel both hold the game, in either order: a retry that
// finds the network leaves a paused game paused, Resume leaves a game frozen behind the
// no-connection panel frozen, and whichever lets go last runs the game again at 1.
// Every panel over the race dims it alike, and enough that the bright track reads as behind it: the
// pause panel's dim was faint, the track and the name tags competed with its buttons.
TEST_F(GameSceneTest, ThePanelsOverTheRaceDimItAlikeAndClearly) {
  Build();
  world->Frame();
  std::vector<Color> dims;
  for (const char* path : {scenes::kPausePanelPath, "Canvas/Settings", "Canvas/LevelComplete",
                           "Canvas/RateUs/RateUsPanel", "Canvas/Paused"}) {
    SCOPED_TRACE(path);
    GameObject* panel = FindByPath(*world, path);
    ASSERT_TRUE(panel);
    const Image* dim = panel->GetComponent<Image>();
    ASSERT_TRUE(dim);
    const engine::Rect whole = RectTransform::Of(*FindByPath(*world, "Canvas")).rect();
    EXPECT_EQ(RectTransform::Of(*panel).rect().width, whole.width) << "over the whole screen";
    EXPECT_EQ(RectTransform::Of(*panel).rect().height, whole.height) << "over the whole screen";
    EXPECT_LT(std::max({dim->color.r, dim->color.g, dim->color.b}), 0.05f) << "a dim, not a tint";
    EXPECT_GE(dim->color.a, 0.55f) << "the race reads as behind it";
    EXPECT_LE(dim->color.a, 0.7f) << "still a bright game behind";
    dims.push_back(dim->color);
  }
  for (const Color& c : dims) EXPECT_EQ(c.a, dims.front().a) << "the same dim on every panel";
}

TEST_F(GameSceneTest, TheWatchdogsRetryLeavesAPausedGamePausedAndTheLastToLetGoRunsIt) {
  struct Case {
    const char* name;
    bool pausedFirst;    // paused, then offline; else offline, then paused
    bool resumeOffline;  // Resume while still offline, then the retry
  };
  for (const Case& c : {Case{"paused, then offline", true, false}, Case{"offline, then paused", false, false},
                        Case{"paused, offline, resumed offline", true, true}}) {
    SCOPED_TRACE(c.name);
    world = std::make_unique<World>(std::make_unique<ManualClock>());
    Application::SetReachabilityOverride(NetworkReachability::ReachableViaLocalAreaNetwork, "test");
    GameObject& offlinePanel = world->CreateObject("NoInternet");
    CheckInternet* watchdog = nullptr;
    {
      World::ConstructionScope scope(*world);
      watchdog = &world->CreateObject("CheckInternet").AddComponent<CheckInternet>();
      watchdog->PanelToShow = &offlinePanel;
    }
    Build();
    RunSeconds(6.0);  // the race runs; the watchdog's first check found the network
    ASSERT_EQ(Time::timeScale(), 1.0f);
    ASSERT_FALSE(watchdog->holdsGame());
    GameObject* pausePanel = FindByPath(*world, scenes::kPausePanelPath);
    auto goOffline = [&] {
      Application::SetReachabilityOverride(NetworkReachability::NotReachable, "test");
      RunSeconds(10.0);  // the next check, 10 s after the last
      ASSERT_TRUE(watchdog->holdsGame());
      ASSERT_TRUE(offlinePanel.activeSelf());
    };
    if (c.pausedFirst) {
      EventSystem::Of(*world).GameKey("Pause");
      goOffline();
    } else {
      goOffline();
      EventSystem::Of(*world).GameKey("Pause");
    }
    ASSERT_TRUE(pausePanel->activeSelf());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    if (c.resumeOffline) {
      EventSystem::Of(*world).TapPath(scenes::kResumeButtonPath);
      RunSeconds(1.0);
      EXPECT_EQ(Time::timeScale(), 0.0f) << "still frozen behind the no-connection panel";
      EXPECT_FALSE(pausePanel->activeSelf());
    }
    Application::SetReachabilityOverride(NetworkReachability::ReachableViaLocalAreaNetwork, "test");
    watchdog->Retry();
    RunSeconds(1.0);
    EXPECT_FALSE(offlinePanel.activeSelf());
    if (!c.resumeOffline) {
      const double gameTime = Time::time();
      EXPECT_EQ(Time::timeScale(), 0.0f) << "the paused game stays paused";
      EXPECT_TRUE(pausePanel->activeSelf());
      EXPECT_TRUE(scene.player->isGamePaused);
      RunSeconds(1.0);
      EXPECT_EQ(Time::time(), gameTime);
      EventSystem::Of(*world).TapPath(scenes::kResumeButtonPath);
    }
    EXPECT_EQ(Time::timeScale(), 1.0f) << "the last hold let go";
    EXPECT_FALSE(scene.player->isGamePaused);
    EXPECT_FALSE(pausePanel->activeSelf());
    Time::SetTimeScale(1.0f);  // while the world whose time it is still stands
    world.reset();
    gametest::ClearAfterGameScene();
  }
}

// The pause button, Escape and the controller's Start pause and resume; Quit ends the run; once the
// level is complete the button is gone and the keys do nothing.
TEST_F(GameSceneTest, ThePauseButtonEscapeAndStartPauseAndResume) {
  Build();
  RunSeconds(4.0);
  ASSERT_FALSE(scene.player->isGamePaused);
  GameObject* panel = FindByPath(*world, scenes::kPausePanelPath);
  ASSERT_TRUE(panel);
  EventSystem& events = EventSystem::Of(*world);
  EXPECT_TRUE(events.ClaimsGameKey("Escape")) << "Escape no longer quits";

  const struct {
    const char* how;
    std::function<void()> pause;
    std::function<void()> resume;
  } ways[] = {
      {"button", [&] { events.TapPath(scenes::kPauseButtonPath); },
       [&] { events.TapPath(scenes::kResumeButtonPath); }},
      {"Escape", [&] { events.PressKey(Key::Escape); }, [&] { events.PressKey(Key::Escape); }},
      {"Start", [&] { events.GameKey("Pause"); }, [&] { events.GameKey("Pause"); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    way.pause();
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_TRUE(scene.pauseMenu->isOpen());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(scene.player->isGamePaused);
    const double t = Time::time();
    RunSeconds(1.0);
    EXPECT_EQ(Time::time(), t);
    way.resume();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(scene.player->isGamePaused);
    RunSeconds(0.5);
    EXPECT_GT(Time::time(), t);
  }

  // Quit ends the run.
  events.PressKey(Key::Escape);
  ASSERT_FALSE(Application::quitRequested());
  events.TapPath("Canvas/PausePanel/Card/Quit");
  EXPECT_TRUE(Application::quitRequested());
  events.PressKey(Key::Escape);  // resumes
  ASSERT_FALSE(panel->activeSelf());

  scene.manager->NextLevel();  // the player's finish
  RunSeconds(0.2);
  EXPECT_FALSE(FindByPath(*world, scenes::kPauseButtonPath)->activeSelf());
  events.PressKey(Key::Escape);
  events.GameKey("Pause");
  EXPECT_FALSE(panel->activeSelf()) << "nothing to pause once the race is over";
  Application::SetPaused(true);
  EXPECT_FALSE(panel->activeSelf()) << "in the background the game is frozen as before";
  EXPECT_TRUE(FindByPath(*world, "Canvas/Paused")->activeSelf());
  Application::SetPaused(false);
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

// Paused during the opening reveal: the reveal waits, and the race still starts when it ends.
TEST_F(GameSceneTest, PausedDuringTheRevealTheRaceStartsAfterIt) {
  Build();
  RunSeconds(1.0);
  ASSERT_TRUE(scene.buttons->IsAnimationPlaying);
  Application::SetPaused(true);
  RunSeconds(10.0);
  EXPECT_TRUE(scene.buttons->IsAnimationPlaying);
  Application::SetPaused(false);
  RunSeconds(1.0);
  EXPECT_TRUE(scene.buttons->IsAnimationPlaying) << "the panel holds it";
  EventSystem::Of(*world).TapPath(scenes::kResumeButtonPath);
  EXPECT_TRUE(scene.player->isGamePaused) << "given back as it was: the race has not started";
  RunSeconds(4.0);
  EXPECT_FALSE(scene.buttons->IsAnimationPlaying);
  EXPECT_FALSE(scene.player->isGamePaused);
}

// Sent to the background during the splash: the game scene comes up paused and starts on Resume.
TEST_F(GameSceneTest, BuiltWhilePausedItStartsPaused) {
  Application::SetPaused(true);
  Build();
  RunSeconds(10.0);
  EXPECT_EQ(Time::time(), 0.0);
  EXPECT_TRUE(FindByPath(*world, scenes::kPausePanelPath)->activeSelf());
  EXPECT_TRUE(scene.buttons->IsAnimationPlaying);
  Application::SetPaused(false);
  EventSystem::Of(*world).TapPath(scenes::kResumeButtonPath);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  RunSeconds(4.0);
  EXPECT_FALSE(scene.player->isGamePaused) << "the reveal ran and started the race";
}

// The settings own the name: a name typed on a settings screen (a raise of its channel) is stored
// and the player's tag follows it, "YOU" for a blank one.
TEST_F(GameSceneTest, ThePlayersTagFollowsTheSettingsName) {
  Build();
  world->Frame();
  auto& name = Assets::Get<Vorning::StringEventChannelSO>("UserName");
  const Text* player = TextAt("NameTag_Player/Canvas/Back/Name");
  ASSERT_TRUE(player);
  EXPECT_EQ(player->text(), "YOU");
  EXPECT_EQ(Prefs::GetString("Settings_UserName", "?"), "YOU") << "stored at start";
  name.RaiseEvent("Zed");
  world->Frame();
  EXPECT_EQ(player->text(), "Zed");
  EXPECT_EQ(Prefs::GetString("Settings_UserName", "?"), "Zed");
  name.RaiseEvent(" ");
  world->Frame();
  EXPECT_EQ(player->text(), "YOU");
  EXPECT_EQ(Prefs::GetString("Settings_UserName", "?"), " ") << "stored as typed";
}

// A second after the level is complete the results come up over the race: the level and the
// place, then one card at a time (the unlock progress, the reward meter, the cash offer with
// "NEXT"); the meter's base reward goes into the wallet, and "NEXT" goes back through the splash.
TEST_F(GameSceneTest, TheResultsComeASecondAfterTheLevelStepByStepAndNextGoesBackThroughTheSplash) {
  std::vector<std::string> loads;
  SceneManager::Register("Splash", [&](World&) { loads.push_back("Splash"); });
  Build();
  RunSeconds(4.0);
  const auto assets = scenes::RaceAssets::Get();
  assets.placeText->RaiseEvent("2nd");
  scene.manager->NextLevel();  // what the player's finish calls
  EXPECT_EQ(Prefs::GetInt("Demo_Levels", 0), 1);
  world->Frame();
  EXPECT_EQ(TextAt("Canvas/PlaceText")->text(), "2nd");
  RunSeconds(0.9);
  EXPECT_FALSE(scene.completePanel->activeSelf());
  RunSeconds(0.2);
  ASSERT_TRUE(scene.completePanel->activeSelf());
  EXPECT_EQ(TextAt("Canvas/LevelComplete/Header/Place")->text(), "2nd");
  EXPECT_EQ(TextAt("Canvas/LevelComplete/Header/Title")->text(), "LEVEL 1 COMPLETE");
  EXPECT_FALSE(FindByPath(*world, "Canvas/PauseButton")->activeSelf()) << "nothing to pause now";
  ASSERT_EQ(scenes::PlaySession::results().size(), 1u);
  EXPECT_EQ(scenes::PlaySession::results()[0].place, "2nd");

  // The results cover the shape buttons: a tap there reaches nothing below.
  const Shapes before = scene.player->currentShape;
  EventSystem::Of(*world).TapPath("Canvas/ShapeButtons/Button1");
  EXPECT_EQ(scene.player->currentShape, before);

  const auto shows = [&](const char* path) {
    GameObject* go = FindByPath(*world, path);
    return go && go->activeInHierarchy();
  };
  // 1. The unlock progress, alone.
  EXPECT_TRUE(shows("Canvas/LevelComplete/UnlockReward"));
  EXPECT_FALSE(shows("Canvas/LevelComplete/RewardMeter"));
  EXPECT_FALSE(shows(scenes::kNextButtonPath));
  RunSeconds(4.0);  // its fill plays, then its button comes
  ASSERT_TRUE(shows(scenes::kUnlockOkPath) || shows(scenes::kUnlockGetPath));
  EventSystem::Of(*world).TapPath(shows(scenes::kUnlockOkPath) ? scenes::kUnlockOkPath : scenes::kUnlockGetPath);
  // 2. The reward meter; declined, the base reward is the player's.
  EXPECT_FALSE(shows("Canvas/LevelComplete/UnlockReward"));
  EXPECT_TRUE(shows("Canvas/LevelComplete/RewardMeter"));
  EXPECT_FALSE(shows(scenes::kNextButtonPath));
  RunSeconds(2.0);
  const int cash = Prefs::GetInt("Cash", 0);
  EventSystem::Of(*world).TapPath(scenes::kMeterNoThanksPath);
  EXPECT_EQ(Prefs::GetInt("Cash", 0), cash + scenes::kBaseReward);
  RunSeconds(1.2);  // the meter is done a second after its grant
  // 3. The coins fly to the counter, the cash offer and "NEXT".
  EXPECT_FALSE(shows("Canvas/LevelComplete/RewardMeter"));
  EXPECT_TRUE(shows("Canvas/LevelComplete/CashOffer"));
  EXPECT_TRUE(shows("Canvas/LevelComplete/CoinBurst"));
  RunSeconds(3.0);
  EXPECT_EQ(TextAt("Canvas/LevelComplete/CashCounter/Amount")->text(), std::to_string(cash + scenes::kBaseReward));

  // After the first level the rate prompt comes over them (the A/B level is 0 here).
  ASSERT_TRUE(shows(scenes::kRateLaterPath));
  EventSystem::Of(*world).TapPath(scenes::kRateLaterPath);
  RunSeconds(1.0);
  EXPECT_FALSE(shows(scenes::kRateLaterPath));

  EXPECT_TRUE(loads.empty());
  ASSERT_TRUE(shows(scenes::kNextButtonPath));
  EventSystem::Of(*world).TapPath(scenes::kNextButtonPath);
  EventSystem::Of(*world).TapPath(scenes::kNextButtonPath);  // once
  RunSeconds(0.1);
  EXPECT_EQ(loads, std::vector<std::string>{"Splash"});
}

// An unlock's "GET IT" gives the player the skin it names for good: the player's car is built in
// its paint from then on (the computer racers keep theirs); "No thanks" leaves it unowned.
TEST_F(GameSceneTest, AnUnlocksGetItPaintsThePlayersCarAndNoThanksLeavesIt) {
  const scenes::Skin& gold = scenes::Skins().front();
  ASSERT_EQ(gold.shape, Shapes::Car);
  const auto body = [&](scenes::RacerKind kind) {
    GameObject& model = scenes::BuildShapeModel(*world, Shipped(), kind, Shapes::Car, nullptr);
    Transform* t = model.transform().Find("Model/Body");
    MeshRenderer* r = t ? t->gameObject().GetComponent<MeshRenderer>() : nullptr;
    const Color c = r ? r->material()->color() : Colors::clear;
    world->Destroy(model);
    return c;
  };
  const Color plain = body(scenes::RacerKind::Player);
  const Color blue = body(scenes::RacerKind::Blue);
  ASSERT_NE(plain, gold.colour);

  const auto shows = [&](const char* path) {
    GameObject* go = FindByPath(*world, path);
    return go && go->activeInHierarchy();
  };
  // The gold car is one showing of the card away.
  Prefs::SetInt(Vorning::UnlockRewardSystem::kUnlockItemKey, 0);
  Prefs::SetInt(Vorning::UnlockRewardSystem::kViewCountKey, gold.showings - 1);
  Build();
  RunSeconds(4.0);
  scene.manager->NextLevel();
  RunSeconds(1.2);
  ASSERT_TRUE(shows("Canvas/LevelComplete/UnlockReward"));
  RunSeconds(4.0);
  ASSERT_TRUE(shows(scenes::kUnlockGetPath));
  ASSERT_TRUE(shows(scenes::kUnlockNoThanksPath));
  EXPECT_EQ(Prefs::GetInt(scenes::SkinKey(Shapes::Car), 0), 0) << "unlocked is not claimed";

  EventSystem::Of(*world).TapPath(scenes::kUnlockGetPath);
  EXPECT_EQ(Prefs::GetInt("Skin_Car", 0), 1);
  EXPECT_TRUE(shows("Canvas/LevelComplete/RewardMeter")) << "the results go on";
  EXPECT_EQ(body(scenes::RacerKind::Player), gold.colour);
  EXPECT_EQ(body(scenes::RacerKind::Blue), blue);
  EXPECT_EQ(scenes::OwnedSkinColour(Shapes::Boat), std::nullopt) << "only the skin unlocked";

  // The next unlock (the boat), declined.
  Prefs::SetInt(Vorning::UnlockRewardSystem::kViewCountKey, scenes::Skins()[1].showings - 1);
  GameObject* card = FindByPath(*world, "Canvas/LevelComplete/UnlockReward");
  card->SetActive(false);
  card->SetActive(true);
  RunSeconds(4.0);
  ASSERT_TRUE(shows(scenes::kUnlockNoThanksPath));
  EventSystem::Of(*world).TapPath(scenes::kUnlockNoThanksPath);
  EXPECT_EQ(Prefs::GetInt("Skin_Boat", 0), 0);
}

// The place's medal colour on the results.
TEST(ResultsScreen, ThePlaceTakesItsMedalColour) {
  const struct {
    const char* place;
    const char* colour;
  } table[] = {{"1st", "PlaceGold"}, {"2nd", "PlaceSilver"}, {"3rd", "PlaceBronze"}, {"4th", "Text"}, {"", "Text"}};
  for (const auto& row : table) EXPECT_EQ(scenes::PlaceColourName(row.place), row.colour) << row.place;
}

}  // namespace

namespace {

// The game scene as the game registers it: the level's start screen first (its shapes' upgrade
// cards, PLAY, SETTINGS); the race waits for PLAY (or a controller's confirm button), which brings
// the shape buttons in and starts the reveal.
TEST_F(GameSceneTest, TheStartScreenHoldsTheRaceUntilPlay) {
  scene = scenes::BuildGameScene(*world, Shipped(), {.startScreen = true});
  ASSERT_TRUE(scene.startScreen);
  RunSeconds(5.0);
  const auto shows = [&](const std::string& path) {
    GameObject* go = FindByPath(*world, path);
    return go && go->activeInHierarchy();
  };
  EXPECT_TRUE(shows(scenes::kStartScreenPath));
  EXPECT_TRUE(shows(scenes::kPlayButtonPath));
  EXPECT_TRUE(shows("Canvas/StartScreen/Settings"));
  EXPECT_TRUE(shows("Canvas/StartScreen/Upgrade0"));
  EXPECT_TRUE(shows("Canvas/StartScreen/Upgrade1"));
  EXPECT_FALSE(shows("Canvas/StartScreen/Upgrade2")) << "level 1 offers two shapes";
  EXPECT_FALSE(shows("Canvas/ShapeButtons"));
  EXPECT_FALSE(shows(scenes::kPauseButtonPath));
  EXPECT_TRUE(shows("Canvas/ShapePreview")) << "the shape preview belongs to the start screen";
  EXPECT_TRUE(scene.player->isGamePaused) << "the race waits";
  EventSystem::Of(*world).PressKey(Key::Escape);
  EXPECT_FALSE(scene.pauseMenu->isOpen()) << "nothing to pause yet";

  // SETTINGS opens the settings panel over it.
  EventSystem::Of(*world).TapPath("Canvas/StartScreen/Settings");
  EXPECT_TRUE(shows("Canvas/Settings"));
  EventSystem::Of(*world).TapPath("Canvas/Settings/Card/Close");
  RunSeconds(1.0);

  EventSystem::Of(*world).GameKey("Confirm");  // a controller's A
  EXPECT_FALSE(shows(scenes::kStartScreenPath));
  EXPECT_TRUE(shows("Canvas/ShapeButtons"));
  EXPECT_TRUE(shows(scenes::kPauseButtonPath));
  EXPECT_FALSE(shows("Canvas/ShapePreview")) << "the preview goes with the start screen";
  RunSeconds(4.0);
  EXPECT_FALSE(scene.player->isGamePaused) << "the reveal ran and the race is on";
}

// Leaving the game on the start screen: "PAUSED" and its dim come over the cards and PLAY (they
// were drawn under them, the word hidden behind the cards).
TEST_F(GameSceneTest, PausedOnTheStartScreenTheOverlayIsOverIt) {
  scene = scenes::BuildGameScene(*world, Shipped(), {.startScreen = true});
  RunSeconds(1.0);
  Application::SetPaused(true);
  RunSeconds(0.5);
  GameObject* paused = FindByPath(*world, "Canvas/Paused");
  ASSERT_TRUE(paused);
  EXPECT_TRUE(paused->activeInHierarchy());
  const int over = paused->transform().GetSiblingIndex();
  for (const char* below : {scenes::kStartScreenPath, "Canvas/ShapePreview", "Canvas/LevelsButton"}) {
    GameObject* go = FindByPath(*world, below);
    ASSERT_TRUE(go) << below;
    EXPECT_GT(over, go->transform().GetSiblingIndex()) << below;
  }
  Application::SetPaused(false);
  RunSeconds(0.5);
  EXPECT_FALSE(paused->activeInHierarchy());
}

// The start screen's cards and PLAY stand over the racers: no name tag shows behind them (the
// player's peeked out between two cards); the race brings them in.
TEST_F(GameSceneTest, NameTagsWaitForTheRaceBehindTheStartScreen) {
  scene = scenes::BuildGameScene(*world, Shipped(), {.startScreen = true});
  const auto tagsShown = [&] {
    int n = 0;
    for (const char* name : {"NameTag_Player", "NameTag_RacerBlue", "NameTag_RacerGreen", "NameTag_RacerRed"})
      n += world->Find(name)->transform().Find("Canvas")->gameObject().activeSelf();
    return n;
  };
  for (int frame = 0; frame < 180; ++frame) {
    world->Frame();
    ASSERT_EQ(tagsShown(), 0) << "frame " << frame << " of the start screen";
  }
  EventSystem::Of(*world).TapPath(scenes::kPlayButtonPath);
  RunSeconds(1.0);
  EXPECT_GE(tagsShown(), 1) << "the player's at least, once the race is on";
}

}  // namespace

namespace {

// A controller's D-pad and its confirm button (or the arrows and Enter) work the panels: on the
// pause panel Down chooses Resume, then Settings, Up goes back, Confirm presses the chosen one.
TEST_F(GameSceneTest, TheDpadAndConfirmWorkThePausePanel) {
  Build();
  RunSeconds(4.0);
  EventSystem& events = EventSystem::Of(*world);
  events.GameKey("Pause");
  ASSERT_TRUE(scene.pauseMenu->isOpen());
  GameObject* panel = FindByPath(*world, scenes::kPausePanelPath);
  auto* nav = panel->GetComponent<scenes::MenuNavigator>();
  ASSERT_TRUE(nav);
  EXPECT_EQ(scenes::MenuNavigator::Current(), nav) << "the panel on top answers";
  events.GameKey("Down");
  ASSERT_TRUE(nav->chosen());
  EXPECT_EQ(nav->chosen()->gameObject().name(), "Resume");
  EXPECT_TRUE(FindByPath(*world, "Canvas/PausePanel/Card/Resume/Focus")->activeSelf()) << "it wears the ring";
  events.GameKey("Down");
  EXPECT_EQ(nav->chosen()->gameObject().name(), "Settings");
  EXPECT_FALSE(FindByPath(*world, "Canvas/PausePanel/Card/Resume/Focus")->activeSelf());
  events.PressKey(Key::Up);  // the arrow keys too
  EXPECT_EQ(nav->chosen()->gameObject().name(), "Resume");
  events.PressKey(Key::Up);
  EXPECT_EQ(nav->chosen()->gameObject().name(), "Quit") << "round to the last";
  events.GameKey("Down");
  events.GameKey("Confirm");
  EXPECT_FALSE(scene.pauseMenu->isOpen()) << "Resume pressed";
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

}  // namespace

namespace {

// Asked before the assets folder is set (the rate prompt built in a scene of a tool or test), the
// game data cannot be read; that failure is not kept, so the game's own start reads the folder.
TEST(SharedGameData, AFailedReadIsTriedAgainOnceTheAssetsFolderIsSet) {
  engine::Application::SetDataPath("");
  std::string error;
  // (Unless an earlier test of this program has a read kept already.)
  if (!scenes::SharedGameData(&error)) {
    EXPECT_FALSE(error.empty());
  }
  engine::Application::SetDataPath(VORNING_SOURCE_ASSETS);
  const scenes::GameData* data = scenes::SharedGameData(&error);
  ASSERT_NE(data, nullptr) << error;
  EXPECT_FALSE(data->levels.empty());
  EXPECT_EQ(scenes::SharedGameData(), data) << "and kept once read";
  engine::Application::SetDataPath("");
}

}  // namespace
