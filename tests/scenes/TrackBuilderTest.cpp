#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "RaceHarness.h"
#include "engine/Engine.h"
#include "graphics/MeshRenderer.h"
#include "physics/Collider.h"
#include "physics/Physics.h"
#include "race/FinishPoint.h"
#include "race/Level.h"
#include "race/WinPoint.h"
#include "scenes/TrackBuilder.h"

using namespace engine;
using namespace scenes;

namespace {

// One stretch of every terrain and a prop of every kind, on the shipped look and tuning.
constexpr const char* kEverything = R"({
  "name": "Everything",
  "shapes": ["Human", "Boat", "Tank"],
  "music": "music1",
  "track": [
    {"terrain": "Untagged", "length": 20, "props": [{"type": "Balloon", "at": 10}, {"type": "Crowd", "at": 2}]},
    {"terrain": "StairSlope", "length": 6, "rise": 5},
    {"terrain": "Cliff", "length": 20, "wallHeight": 3, "props": [{"type": "Obstacle", "at": 10}]},
    {"terrain": "Sand", "length": 20, "drop": 2, "props": [{"type": "Bucket", "at": 10, "x": [-1.25, 1.25]}]},
    {"terrain": "Ice", "length": 20, "props": [{"type": "LevelCrossing", "at": 10}, {"type": "LaserGate", "at": 16}]},
    {"terrain": "Water", "length": 30, "props": [{"type": "WaterBall", "at": 10}]},
    {"terrain": "Bridge", "length": 20},
    {"terrain": "Gap", "length": 10, "depth": 5, "rise": -2},
    {"terrain": "Untagged", "length": 20, "props": [{"type": "Decoration", "kind": "Windmill", "at": 5, "x": 12}]}
  ]
})";

struct TrackBuilderTest : ::testing::Test {
  World world{std::make_unique<ManualClock>()};
  GameData data;
  LevelWiring wiring;
  TrackBuilderTest() {
    Log::SetConsoleLevel(LogLevel::Error);
    data = scenes_test::ShippedData();
    Loaded<LevelData> level = ParseLevel(kEverything, "everything.json");
    EXPECT_TRUE(level) << level.error;
    data.levels = {std::move(*level.value)};
    wiring.placeText = &Assets::Get<Vorning::StringEventChannelSO>("Place");
    wiring.shapeChannels = {&Assets::Get<Vorning::TransformEventChannelSO>("Shapes0")};
    wiring.progressChannels = {&Assets::Get<Vorning::FloatEventChannelSO>("Progress0")};
  }
  ~TrackBuilderTest() override {
    Assets::Clear();
    Log::SetConsoleLevel(LogLevel::Info);
  }
  GameObject& Build(bool active = true) { return BuildLevel(world, data, 0, wiring, {.active = active}); }

  // What a probe straight down at (x, z) from high above meets first on the track's layers.
  RaycastHit Down(float x, float z) {
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({x, 60.0f, z}, Vec3::down, hit, 200.0f, ~data.tuning.probeIgnore)) << z;
    return hit;
  }
};

TEST_F(TrackBuilderTest, TheRootIsTheLevelWithItsShapesBuiltInactive) {
  GameObject& root = Build(false);
  EXPECT_EQ(root.name(), "Level_everything");
  EXPECT_FALSE(root.activeSelf());
  Level* level = root.GetComponent<Level>();
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->Shape1Index, Shapes::Human);
  EXPECT_EQ(level->Shape2Index, Shapes::Boat);
  EXPECT_EQ(level->Shape3Index, Shapes::Tank);

  data.levels[0].shapes = {Shapes::Boat};
  data.levels[0].track.erase(data.levels[0].track.begin() + 1, data.levels[0].track.begin() + 5);
  Level* single = BuildLevel(world, data, 0, wiring).GetComponent<Level>();
  EXPECT_EQ(single->Shape2Index, Shapes::None) << "empty slots";
  EXPECT_EQ(single->Shape3Index, Shapes::None);
}

TEST_F(TrackBuilderTest, TheGroundUnderEveryStretchCarriesItsTerrainTagAtItsHeight) {
  Build();
  world.Frame();
  struct Probe {
    float z;
    const char* tag;
    float height;
  };
  const Probe probes[] = {
      {-5.0f, "Untagged", 0.0f},                              // the start pad behind the line
      {5.0f, "Untagged", 0.0f},                               // plain track
      {23.0f, "StairSlope", 2.5f},                            // halfway up the stairs
      {30.0f, "Cliff", 8.0f},                                 // on top of the wall: 5 + 3
      {50.0f, "Sand", 6.0f},                                  // 2 below the cliff's top
      {70.0f, "Ice", 6.0f},        {100.0f, "Water", 6.01f},  // the surface, a hair above the bank
      {125.0f, "Bridge", 6.0f},                               // the deck, above the water far below
      {140.0f, "Untagged", 1.0f},                             // the pit's floor, 5 below the near side
      {155.0f, "Untagged", 4.0f},                             // the far side, 2 lower
      {180.0f, "Untagged", 4.0f},                             // the run-out after the finish
  };
  for (const Probe& p : probes) {
    const RaycastHit hit = Down(-1.25f, p.z);
    ASSERT_NE(hit.collider, nullptr) << p.z;
    EXPECT_EQ(hit.gameObject()->tag(), p.tag) << "z " << p.z;
    EXPECT_NEAR(hit.point.y, p.height, 0.02f) << "z " << p.z;
  }
}

TEST_F(TrackBuilderTest, WallsAheadAreTaggedForTheProbes) {
  Build();
  world.Frame();
  auto ahead = [&](float z, float y) {
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({-1.25f, y, z}, Vec3::forward, hit, 3.0f, ~data.tuning.probeIgnore)) << z;
    return hit.collider ? hit.gameObject()->tag() : std::string("nothing");
  };
  EXPECT_EQ(ahead(24.5f, 5.5f), "Cliff") << "the cliff's face above the stairs' top";
  EXPECT_EQ(ahead(143.0f, 2.0f), "Cliff") << "the gap's far wall, to climb out";
  EXPECT_EQ(ahead(114.0f, 6.5f), "BoatStopper") << "where the water ends, for a level with the boat";
}

TEST_F(TrackBuilderTest, TheWaterObjectsOriginIsItsSurface) {
  Build();
  world.Frame();
  const RaycastHit hit = Down(1.25f, 100.0f);
  ASSERT_EQ(hit.gameObject()->tag(), "Water");
  EXPECT_NEAR(hit.transform()->position().y, 6.01f, 1e-4f) << "the boat rides 0.3 above this";
}

TEST_F(TrackBuilderTest, TheFinishGateIsATallTriggerWiredToTheChannels) {
  GameObject& root = Build();
  Transform* gate = root.transform().Find(kFinishGateName);
  ASSERT_NE(gate, nullptr);
  EXPECT_EQ(gate->gameObject().tag(), "FinishA");
  EXPECT_NEAR(gate->position().z, 166.0f, 1e-4f) << "at the end of the last stretch";
  auto* volume = gate->gameObject().GetComponent<BoxCollider>();
  ASSERT_NE(volume, nullptr);
  EXPECT_TRUE(volume->isTrigger());
  EXPECT_GT(volume->size().y, 14.0f) << "a balloon cruising 13 above the ground is counted";
  EXPECT_EQ(gate->gameObject().GetComponent<FinishPoint>()->m_PlayerPosTxt.Get(), wiring.placeText.Get());
  auto* progress = gate->gameObject().GetComponent<WinPoint>();
  ASSERT_EQ(progress->m_PlayersShapeChangeEventList.size(), 1u);
  EXPECT_EQ(progress->m_PlayersShapeChangeEventList[0].Get(), wiring.shapeChannels[0].Get());
  EXPECT_EQ(progress->m_PlayersProgressEventList[0].Get(), wiring.progressChannels[0].Get());
}

TEST_F(TrackBuilderTest, PropsStandOnePerLaneOrWhereTheyAreGiven) {
  GameObject& root = Build();
  auto tagged = [&](std::string_view tag) {
    int n = 0;
    root.transform().Walk([&](Transform& t) { n += t.gameObject().CompareTag(tag) ? 1 : 0; });
    return n;
  };
  EXPECT_EQ(tagged("Ball"), 4) << "a balloon in each lane";
  EXPECT_EQ(tagged("Obstacle"), 4);
  EXPECT_EQ(tagged("Bucket"), 2) << "only at the x given";
  EXPECT_EQ(tagged("BoatStopper"), 1);

  data.levels[0].shapes = {Shapes::Human, Shapes::Tank};
  GameObject& noBoat = BuildLevel(world, data, 0, wiring);
  int stoppers = 0;
  noBoat.transform().Walk(
      [&](Transform& t) { stoppers += t.gameObject().CompareTag("BoatStopper") ? 1 : 0; });
  EXPECT_EQ(stoppers, 0) << "no boat, nothing to stop";
}

// The stairs look like one column per step from the base up to its tread, in two alternating
// colours, while the blocks drawn for them do not cover the screen again and again behind the
// steps in front (each full-width riser reaching down to the base did).
TEST_F(TrackBuilderTest, StairsShowColumnsOfAlternatingColoursWithoutHiddenRisers) {
  GameObject& root = Build();
  const StretchData& s = data.levels[0].track[1];
  ASSERT_EQ(s.terrain, Terrain::StairSlope);
  Transform* stairs = root.transform().Find(std::string(kTrackName) + "/S01_StairSlope");
  ASSERT_NE(stairs, nullptr);
  struct Block {
    Bounds box;
    Color color;
  };
  std::vector<Block> blocks;
  stairs->Walk([&](Transform& t) {
    if (auto* r = t.gameObject().GetComponent<MeshRenderer>())
      blocks.push_back({r->bounds(), r->material()->color()});
  });
  ASSERT_FALSE(blocks.empty());
  float base = blocks.front().box.min.y;
  for (const Block& b : blocks) base = std::min(base, b.box.min.y);

  const int count = static_cast<int>(std::round(s.rise / 0.35f));
  const float hw = s.width / 2.0f, stepZ = s.length / static_cast<float>(count);
  const float stepY = s.rise / static_cast<float>(count);
  auto top = [&](int k) { return s.y0 + stepY * (static_cast<float>(k) + 0.5f); };
  const Color colours[] = {data.look.color("StairSlope"), data.look.color("TrackEdge")};
  // The colours of the blocks that hold `p` (none: empty).
  auto at = [&](Vector3 p) {
    std::vector<Color> found;
    for (const Block& b : blocks)
      if (b.box.Contains(p)) found.push_back(b.color);
    return found;
  };
  constexpr float kIn = 0.005f;  // how far inside or outside a face the samples are
  for (int k = 0; k < count; ++k) {
    SCOPED_TRACE("step " + std::to_string(k));
    const float z0 = s.z0 + stepZ * static_cast<float>(k), z1 = z0 + stepZ, zm = (z0 + z1) / 2.0f;
    const float below = k == 0 ? base : top(k - 1);
    const Color want = colours[k % 2];
    std::vector<Vector3> inside, outside;
    for (float x : {-hw + kIn, -hw / 2.0f, 0.0f, hw / 3.0f, hw - kIn}) {
      inside.push_back({x, top(k) - kIn, zm});                   // the tread
      inside.push_back({x, (below + top(k)) / 2.0f, z0 + kIn});  // the riser above the step before
      outside.push_back({x, top(k) + kIn, zm});
      outside.push_back({x, (below + top(k)) / 2.0f, z0 - kIn});
    }
    for (float side : {-1.0f, 1.0f}) {
      for (float y : {base + kIn, (base + below) / 2.0f, below, top(k) - kIn}) {
        inside.push_back({side * (hw - kIn), y, zm});  // the side face, from the base up
        outside.push_back({side * (hw + kIn), y, zm});
      }
    }
    for (const Vector3& p : inside) {
      const std::vector<Color> found = at(p);
      ASSERT_FALSE(found.empty()) << "nothing at " << p.x << ", " << p.y << ", " << p.z;
      for (const Color& c : found) EXPECT_EQ(c, want) << "at " << p.x << ", " << p.y << ", " << p.z;
    }
    for (const Vector3& p : outside)
      EXPECT_TRUE(at(p).empty()) << "a block at " << p.x << ", " << p.y << ", " << p.z;
  }
  // What the blocks' faces towards the foot of the stairs cover: about the flight seen from the
  // front, not a column's height for every step.
  float front = 0.0f;
  for (const Block& b : blocks) front += b.box.size().x * b.box.size().y;
  EXPECT_LT(front, 1.25f * s.width * (top(count - 1) - base));
}

}  // namespace
