#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "RaceFixtures.h"
#include "RaceScreen.h"
#include "core/EventChannels.h"
#include "core/VoidEventChannelSO.h"
#include "levels/Demo_LevelManager.h"
#include "prefs/Prefs.h"
#include "race/AIController.h"
#include "race/CameraController.h"
#include "race/FinishPoint.h"
#include "race/Level.h"
#include "race/LevelBar.h"
#include "race/TerrainTags.h"
#include "race/VornButtons.h"
#include "race/WinPoint.h"
#include "ui/Canvas.h"
#include "ui/Slider.h"
#include "ui/UiFactory.h"

using namespace engine;
using namespace race_test;

namespace {

// Raises the level-complete channel once the level manager has completed the level, as the game's
// level manager does at the end of NextLevel.
struct LevelCompleteRelay : Component {
  Demo_LevelManager* manager = nullptr;
  Vorning::VoidEventChannelSO* channel = nullptr;
  bool raised = false;
  double at = 0.0;
  void Update() override {
    if (raised || manager->canGoNextLevel) return;
    raised = true;
    at = Time::time();
    channel->RaiseEvent();
  }
};

// Records the trace of a run and hands back its lines of one kind; stops recording when it goes.
class TraceRecorder {
 public:
  TraceRecorder() { Trace::Start(m_Out); }
  ~TraceRecorder() { Trace::Stop(); }
  std::vector<nlohmann::json> Lines(std::string_view kind) const {
    std::vector<nlohmann::json> lines;
    std::istringstream in(m_Out.str());
    for (std::string line; std::getline(in, line);) {
      auto j = nlohmann::json::parse(line);
      if (j["kind"] == kind) lines.push_back(std::move(j));
    }
    return lines;
  }

 private:
  std::ostringstream m_Out;
};

constexpr float kSandStart = 30.0f, kIceStart = 80.0f, kIceEnd = 130.0f, kFinishZ = 170.0f;

// The tag of the strip at z, or "" within 0.2 of a border (where a probe may see either side).
std::string TerrainAt(float z) {
  for (float border : {kSandStart, kIceStart, kIceEnd}) {
    if (std::abs(z - border) < 0.2f) return "";
  }
  if (z >= kSandStart && z < kIceStart) return "Sand";
  if (z >= kIceStart && z < kIceEnd) return "Ice";
  return "Untagged";
}

// The whole race on a fixture track: plain ground, sand, ice, plain ground, the finish. The level
// offers the car, the quad bike and the snow bus; the player taps the buttons as it reaches each
// terrain, the AIs read the terrain themselves.
class RaceFrontScenarioTest : public RaceTest {
 protected:
  RaceFrontScenarioTest() { Prefs::DeleteAll(); }
};

TEST_F(RaceFrontScenarioTest, RevealStartsTheRaceAisFollowTheTableAndThePlaceIsRealAtTheFinish) {
  track.Strip("Untagged", -5.0f, kSandStart);
  track.Strip("Sand", kSandStart, kIceStart);
  track.Strip("Ice", kIceStart, kIceEnd);
  track.Strip("Untagged", kIceEnd, kFinishZ + 40.0f);
  GameObject& finish = track.Finish(kFinishZ);

  // Channels: one shape-change and one progress channel per racer (player first), the place text,
  // level complete.
  std::vector<Vorning::TransformEventChannelSO*> shapeChannels;
  std::vector<Vorning::FloatEventChannelSO*> progress;
  for (const char* name : {"Player", "Blue", "Green", "Red"}) {
    shapeChannels.push_back(
        &Assets::Get<Vorning::TransformEventChannelSO>(std::string(name) + "ShapeChange"));
    progress.push_back(&Assets::Get<Vorning::FloatEventChannelSO>(std::string(name) + "Progress"));
  }
  auto& placeText = Assets::Get<Vorning::StringEventChannelSO>("PlayerPosText");
  auto& levelComplete = Assets::Get<Vorning::VoidEventChannelSO>("LevelComplete");

  TraceRecorder trace;

  // Racers side by side on the start line, AIs at different speeds.
  Racer player = BuildRacer(world, {.start = {-2.25f, 0.0f, 0.0f}, .channel = shapeChannels[0]});
  std::array<Racer, 3> ais;
  std::array<AIController*, 3> ai{};
  const std::array<float, 3> aiSpeeds{9.0f, 10.5f, 12.0f};
  for (int i = 0; i < 3; ++i) {
    const auto u = static_cast<std::size_t>(i);
    ais[u] = BuildRacer(
        world,
        {.ai = true, .start = {-0.75f + 1.5f * static_cast<float>(i), 0.0f, 0.0f}, .carSpeed = aiSpeeds[u]});
    ai[u] = static_cast<AIController*>(ais[u].shapes);
    ai[u]->m_OnAiShapeChangeEventSO = shapeChannels[u + 1];
    ai[u]->player = player.player;
    ai[u]->IgnoreMe = kIgnoreRacers;
    ai[u]->actualTimeToSwitchShape = {0.2f, 0.5f};
  }
  const std::array<const char*, 3> names{"Blue", "Green", "Red"};
  std::array<std::vector<Transform*>, 3> announced;
  std::vector<Vorning::Handler<Transform*>> aiListeners;
  for (int i = 0; i < 3; ++i) {
    const auto u = static_cast<std::size_t>(i);
    ais[u].root->SetName(names[u]);
    aiListeners.emplace_back([&, u](Transform* const& incoming) { announced[u].push_back(incoming); });
    shapeChannels[u + 1]->Subscribe(aiListeners.back());
  }

  // The finish gate, the progress meter at the finish and the level bar.
  finish.AddComponent<FinishPoint>().m_PlayerPosTxt = &placeText;
  {
    World::ConstructionScope scope(world);
    GameObject& meter = world.CreateObject("WinPoint", &finish.transform());
    auto& win = meter.AddComponent<WinPoint>();
    for (auto* c : shapeChannels) win.m_PlayersShapeChangeEventList.emplace_back(c);
    for (auto* c : progress) win.m_PlayersProgressEventList.emplace_back(c);
  }
  std::vector<Slider*> sliders;
  {
    World::ConstructionScope scope(world);
    Canvas& hud = CreateCanvas(world, "Hud");
    auto& bar = world.CreateObject("LevelBar", &hud.transform()).AddComponent<LevelBar>();
    for (int i = 0; i < 4; ++i) {
      sliders.push_back(&CreateSlider(hud.transform(), "Slider" + std::to_string(i)));
      bar.m_PlayerProgressEventList.emplace_back(progress[static_cast<std::size_t>(i)]);
      bar.m_PlayerPointsSlidersInMap.emplace_back(sliders.back());
    }
  }

  // The camera, 10 behind and 5 above the player's runner, as the scene sets it.
  CameraController* camera = nullptr;
  {
    World::ConstructionScope scope(world);
    GameObject& go = world.CreateObject("Camera");
    go.transform().SetPosition({0.0f, 5.0f, -10.0f});
    camera = &go.AddComponent<CameraController>();
    camera->m_Target = &player.Shape(Shapes::Human).transform();
    camera->m_OnLevelComplete = &levelComplete;
    camera->smooth = 0.05f;
    camera->ySmooth = 0.3f;
  }
  player.player->camController = camera;

  auto& manager = world.CreateObject("LevelManager").AddComponent<Demo_LevelManager>();
  player.player->onReachedFinish.Add(&manager, "NextLevel");
  auto& relay = world.CreateObject("Relay").AddComponent<LevelCompleteRelay>();
  relay.manager = &manager;
  relay.channel = &levelComplete;

  std::vector<std::string> texts;
  double textAt = -1.0;
  int realPlace = 0;
  float nearestGap = 1e9f;
  Vorning::Handler<std::string> onPlace([&](const std::string& t) {
    texts.push_back(t);
    textAt = Time::time();
    // The real place: one plus every AI whose active shape is further down the track.
    const float playerZ = player.player->newShapeObject->transform().position().z;
    realPlace = 1;
    for (AIController* c : ai) {
      const float z = c->newShapeObject->transform().position().z;
      realPlace += z > playerZ ? 1 : 0;
      nearestGap = std::min(nearestGap, std::abs(z - playerZ));
    }
  });
  placeText.Subscribe(onPlace);

  RaceScreen screen =
      BuildRaceScreen(world, *player.player, ai, Shapes::Car, Shapes::QuadBike, Shapes::SnowBus);
  VornButtons& buttons = *screen.buttons;

  // The reveal: the race waits, then starts when it ends.
  const float revealSeconds = 0.2f + 3 * kShapeIcons * 0.04f;
  Run(revealSeconds - 0.2f);
  EXPECT_TRUE(player.player->isGamePaused);
  EXPECT_LT(player.player->currDistance, 0.01f);  // at rest on the start line
  ASSERT_TRUE(RunUntil([&] { return !player.player->isGamePaused; }, 1.0f));
  EXPECT_EQ(player.player->indexesToSwitch, (std::vector<int>{11, 8, 7}));
  for (AIController* c : ai) EXPECT_EQ(c->indexesToSwitch, (std::vector<int>{11, 8, 7}));

  // The player taps as it reaches each terrain; the camera is watched on every frame.
  auto activeZ = [&] { return player.player->newShapeObject->transform().position().z; };
  bool tappedCar = false, tappedQuad = false, tappedBus = false, tappedBack = false;
  float cameraZ = camera->transform().position().z;
  float worstLead = 0.0f, worstLag = 0.0f;
  std::vector<float> midRaceSliders;
  const double raceStart = Time::time();
  while (texts.empty() && Time::time() - raceStart < 60.0) {
    const float z = activeZ();
    if (!tappedCar) {
      buttons.OnClickShape1();
      tappedCar = true;
    } else if (!tappedQuad && z > kSandStart) {
      buttons.OnClickShape2();
      tappedQuad = player.player->currentShape == Shapes::QuadBike;
    } else if (!tappedBus && z > kIceStart) {
      buttons.OnClickShape3();
      tappedBus = player.player->currentShape == Shapes::SnowBus;
    } else if (!tappedBack && z > kIceEnd) {
      buttons.OnClickShape1();
      tappedBack = player.player->currentShape == Shapes::Car;
    }
    world.Frame();
    const float camZ = camera->transform().position().z;
    worstLead = std::max(worstLead, camera->targetZ - cameraZ);
    if (camera->m_Target) worstLag = std::max(worstLag, (activeZ() - 10.0f) - camZ);
    cameraZ = camZ;
    if (midRaceSliders.empty() && activeZ() > kIceStart) {
      for (Slider* s : sliders) midRaceSliders.push_back(s->value());
    }
  }
  ASSERT_EQ(texts.size(), 1u) << "the player never reached the finish";
  EXPECT_TRUE(tappedQuad && tappedBus && tappedBack);

  // The place text is the player's real place (with no AI level with the player at that moment).
  ASSERT_GT(nearestGap, 0.3f);
  EXPECT_EQ(texts[0], FinishPoint::GetPosWithPostfix(realPlace));
  EXPECT_EQ(FinishPoint::playerPos, realPlace);

  // Each AI went by the table: every decision matched the terrain its probe saw under it (the
  // strip it stood on): the quad bike on sand, the snow bus on ice, the car on plain ground (or
  // the runner for a car that had stopped). And the switches followed.
  const auto lines = trace.Lines("ai");
  for (int i = 0; i < 3; ++i) {
    const auto u = static_cast<std::size_t>(i);
    std::map<std::string, int> decisionsOn;
    for (const auto& line : lines) {
      if (line["racer"] != names[u] || line["event"] != "decision") continue;
      const std::string below = line["below"];
      const std::string shape = line["shape"];
      const int rule = line["rule"];
      const std::string terrain = TerrainAt(line["z"].get<float>());
      if (!terrain.empty()) {
        EXPECT_EQ(below, terrain) << names[u] << " at z " << line["z"];
      }
      ++decisionsOn[below];
      if (below == "Sand") {
        EXPECT_EQ(rule, 12) << names[u];
        EXPECT_EQ(shape, "QuadBike") << names[u];
      } else if (below == "Ice") {
        EXPECT_EQ(rule, 11) << names[u];
        EXPECT_EQ(shape, "SnowBus") << names[u];
      } else if (below == "Untagged") {
        EXPECT_TRUE((rule == 16 && shape == "Car") || (rule == 14 && shape == "Human"))
            << names[u] << " rule " << rule << " " << shape;
      } else {
        ADD_FAILURE() << names[u] << " saw '" << below << "' below";
      }
    }
    EXPECT_GT(decisionsOn["Sand"], 0) << names[u];
    EXPECT_GT(decisionsOn["Ice"], 0) << names[u];
    EXPECT_GT(decisionsOn["Untagged"], 0) << names[u];

    const Racer& r = ais[u];
    const auto& seq = announced[u];
    const auto quad = std::find(seq.begin(), seq.end(), &r.Shape(Shapes::QuadBike).transform());
    ASSERT_NE(quad, seq.end()) << names[u];
    EXPECT_NE(std::find(quad, seq.end(), &r.Shape(Shapes::SnowBus).transform()), seq.end()) << names[u];
    EXPECT_EQ(seq.back(), &r.Shape(Shapes::Car).transform()) << names[u];
  }

  // The sliders moved with the racers: halfway, everyone had come some way, none had arrived.
  ASSERT_EQ(midRaceSliders.size(), 4u);
  for (float v : midRaceSliders) {
    EXPECT_GT(v, 0.2f);
    EXPECT_LT(v, 1.0f);
  }

  // The camera followed the player: never aiming more than one unit ahead, never far behind.
  EXPECT_LE(worstLead, 1.0f + 1e-4f);
  EXPECT_LT(worstLag, 5.0f);

  // The player's finish released the camera and completed the level; the camera pulls back 3
  // units over 1.5 s.
  EXPECT_TRUE(camera->m_Target.IsNone());
  EXPECT_FALSE(manager.canGoNextLevel);
  ASSERT_TRUE(RunUntil([&] { return relay.raised; }, 1.0f));
  const float pullFrom = camera->transform().position().z;
  Run(1.6f);
  EXPECT_NEAR(camera->transform().position().z, pullFrom - 3.0f, 0.2f);

  // The player's slider reaches the end once it is past the finish.
  Run(1.0f);
  EXPECT_FLOAT_EQ(sliders[0]->value(), 1.0f);

  placeText.Unsubscribe(onPlace);
  for (int i = 0; i < 3; ++i)
    shapeChannels[static_cast<std::size_t>(i) + 1]->Unsubscribe(aiListeners[static_cast<std::size_t>(i)]);
}

}  // namespace
