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
  // VORNING_RACE_LOOKAHEAD=1 lets the player's pilot tap ahead, as a good player does.
  Race race(data, GetParam(), seed ? static_cast<std::uint32_t>(std::strtoul(seed, nullptr, 10)) : 1u,
            std::getenv("VORNING_RACE_LOOKAHEAD") ? Race::Pilot::LookAhead : Race::Pilot::Rules);
  race.Run(120.0, std::getenv("VORNING_RACE_LOG") != nullptr);
  EXPECT_TRUE(race.AllFinished()) << race.Report();
  std::printf("%s\n", race.Report().c_str());
}

// A player who never taps stays a runner the whole way: every computer racer is at the finish
// before it (a casual game where doing nothing wins is no race).
TEST_P(Playability, DoingNothingNeverFinishesAheadOfAComputerRacer) {
  const scenes::GameData& data = ShippedData();
  ASSERT_LT(GetParam(), data.levels.size());
  Race race(data, GetParam(), 1u, Race::Pilot::None);
  race.Run(240.0);
  for (std::size_t i = 1; i < race.racers().size(); ++i) {
    const RacerRun& ai = race.racers()[i];
    ASSERT_TRUE(ai.finished.has_value()) << race.Report();
    if (race.racers()[0].finished) {
      EXPECT_LT(*ai.finished, *race.racers()[0].finished) << race.Report();
    }
  }
}

// The player's racer played by the computer racers' own rules (the plain autoplay bot: their
// decisions, their reaction range drawn as they draw it, their switch without waiting for the
// transition) is a fourth racer of their skill: over the fourteen levels its places spread, it is
// not last on more than half of them. Fixed seeds, so the same races every run.
class PlainBotPlaces : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(PlainBotPlaces, SpreadOverTheLevels) {
  const scenes::GameData& data = ShippedData();
  std::set<int> kinds;
  int last = 0;
  std::string places;
  for (std::size_t level = 0; level < data.levels.size(); ++level) {
    Race race(data, level, GetParam(), Race::Pilot::Rules);
    race.Run(120.0);
    ASSERT_TRUE(race.AllFinished()) << race.Report();
    const int place = race.PlayerPlace();
    kinds.insert(place);
    last += place == 4 ? 1 : 0;
    places += std::to_string(place) + " ";
  }
  EXPECT_LE(last, static_cast<int>(data.levels.size()) / 2) << "places by level: " << places;
  EXPECT_GE(kinds.size(), 3u) << "places by level: " << places;
}

INSTANTIATE_TEST_SUITE_P(Seeds, PlainBotPlaces, ::testing::Values(1u, 2u, 3u));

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

// Tapping ahead: the runner takes over from the car where the stairs begin (not after the car has
// stalled at them), the car again at their top, and the race is won faster than by reacting.
TEST(AutoPilot, LookingAheadSwitchesWhereTheStretchBegins) {
  scenes::GameData data = ShippedData();
  scenes::Loaded<scenes::LevelData> level = scenes::ParseLevel(R"({
    "name": "Stairs", "shapes": ["Human", "Car"], "music": "music1",
    "track": [{"terrain": "Untagged", "length": 60}, {"terrain": "StairSlope", "length": 5, "rise": 4},
              {"terrain": "Untagged", "length": 60}]})",
                                                               "stairs.json");
  ASSERT_TRUE(level) << level.error;
  data.levels = {std::move(*level.value)};
  double finished[2] = {0.0, 0.0};
  for (Race::Pilot pilot : {Race::Pilot::Rules, Race::Pilot::LookAhead}) {
    Race race(data, 0, 1u, pilot);
    std::vector<std::pair<Shapes, float>> taken;  // shape and z where it took over
    for (int frame = 0; frame < 60 * 30 && !race.racers()[0].finished; ++frame) {
      race.world().Frame();
      engine::GameObject* active = race.player().newShapeObject.Get();
      if (!race.player().isSwitching && active && (taken.empty() || taken.back().first != race.player().currentShape))
        taken.emplace_back(race.player().currentShape, active->transform().position().z);
    }
    ASSERT_TRUE(race.racers()[0].finished.has_value());
    finished[pilot == Race::Pilot::LookAhead] = *race.racers()[0].finished;
    if (pilot != Race::Pilot::LookAhead) continue;
    ASSERT_EQ(taken.size(), 4u);
    EXPECT_EQ(taken[1].first, Shapes::Car);
    EXPECT_EQ(taken[2].first, Shapes::Human);
    EXPECT_NEAR(taken[2].second, 60.0f, 2.5f) << "the runner takes over at the foot of the stairs";
    EXPECT_EQ(taken[3].first, Shapes::Car);
    EXPECT_NEAR(taken[3].second, 65.0f, 2.0f) << "the car again at their top";
  }
  EXPECT_LT(finished[1], finished[0] - 0.5) << "looking ahead wins time over reacting";
}

}  // namespace
}  // namespace scenes_test
