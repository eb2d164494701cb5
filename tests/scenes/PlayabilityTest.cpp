#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "RaceHarness.h"
#include "race/PlayerController.h"
#include "race/ShapeCatalogue.h"
#include "scenes/LevelData.h"

namespace scenes_test {
namespace {

// Every shipped level, raced headless: the player's racer tapped by the computer racers' terrain
// rules, the three computer racers on their own. Everyone reaches the finish within 120 s of game
// time, so no level holds a racer for good.
class Playability : public ::testing::TestWithParam<std::size_t> {};

TEST_P(Playability, EveryRacerFinishes) {
  const scenes::GameData& data = ShippedData();
  ASSERT_LT(GetParam(), data.levels.size());
  // VORNING_RACE_SEED tries another seed by hand; the suite always runs with seed 1.
  const char* seed = std::getenv("VORNING_RACE_SEED");
  Race race(data, GetParam(), seed ? static_cast<std::uint32_t>(std::strtoul(seed, nullptr, 10)) : 1u);
  race.Run(120.0, std::getenv("VORNING_RACE_LOG") != nullptr);
  EXPECT_TRUE(race.AllFinished()) << race.Report();
  std::printf("%s\n", race.Report().c_str());
}

// One case per level file, counted when the program starts (a new file gets its case at once).
std::vector<std::size_t> LevelIndices() {
  std::size_t count = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(VORNING_SOURCE_ASSETS) + "/levels")) {
    if (entry.path().extension() == ".json") ++count;
  }
  std::vector<std::size_t> out(count);
  for (std::size_t i = 0; i < count; ++i) out[i] = i;
  return out;
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, Playability, ::testing::ValuesIn(LevelIndices()));

TEST(ShippedLevels, AtLeastTwelve) { EXPECT_GE(ShippedData().levels.size(), 12u); }

// Together the levels use every terrain tag the race reads and offer every shape that has a body.
TEST(ShippedLevels, UseEveryTerrainTagAndEveryShape) {
  std::set<std::string> tags;
  std::set<Shapes> shapes;
  for (const scenes::LevelData& level : ShippedData().levels) {
    shapes.insert(level.shapes.begin(), level.shapes.end());
    for (const scenes::StretchData& s : level.track) {
      if (s.terrain != scenes::Terrain::Gap) tags.emplace(scenes::TerrainName(s.terrain));
      if (s.terrain == scenes::Terrain::Gap) tags.emplace("Cliff");  // its far wall
      if (s.terrain == scenes::Terrain::Water && level.Offers(Shapes::Boat)) tags.emplace("BoatStopper");
      for (const scenes::PropData& p : s.props) {
        switch (p.type) {
          case scenes::PropType::Balloon: tags.emplace("Ball"); break;
          case scenes::PropType::Obstacle: tags.emplace("Obstacle"); break;
          case scenes::PropType::Bucket: tags.emplace("Bucket"); break;
          case scenes::PropType::TrainBlocker: tags.emplace("TrainBlocker"); break;
          case scenes::PropType::BoatStopper: tags.emplace("BoatStopper"); break;
          default: break;
        }
      }
    }
  }
  for (const char* tag : {"StairSlope", "Obstacle", "Cliff", "Bucket", "Water", "BoatPusher", "Ice", "Sand",
                          "Bridge", "Ball", "TrainBlocker", "BoatStopper", "Untagged"}) {
    EXPECT_TRUE(tags.contains(tag)) << tag;
  }
  for (const ShapeCatalogueEntry& e : ShapeCatalogue()) {
    if (e.field) {
      EXPECT_TRUE(shapes.contains(e.shape)) << ShapeName(e.shape);
    }
  }
}

// The autopilot on a small level: the car on open ground, the runner up the stairs, the car again.
TEST(AutoPilot, SwitchesByTheTerrainRules) {
  scenes::GameData data = ShippedData();
  scenes::Loaded<scenes::LevelData> level = scenes::ParseLevel(R"({
    "name": "Stairs", "shapes": ["Human", "Car"], "music": "music1",
    "track": [{"terrain": "Untagged", "length": 40}, {"terrain": "StairSlope", "length": 5, "rise": 4},
              {"terrain": "Untagged", "length": 40}]})",
                                                               "stairs.json");
  ASSERT_TRUE(level) << level.error;
  data.levels = {std::move(*level.value)};
  Race race(data, 0);
  std::vector<Shapes> taken{race.player().currentShape};
  for (int frame = 0; frame < 60 * 20 && !race.racers()[0].finished; ++frame) {
    race.world().Frame();
    if (race.player().currentShape != taken.back()) taken.push_back(race.player().currentShape);
  }
  EXPECT_EQ(taken, (std::vector<Shapes>{Shapes::Human, Shapes::Car, Shapes::Human, Shapes::Car}));
  EXPECT_TRUE(race.racers()[0].finished.has_value());
}

}  // namespace
}  // namespace scenes_test
