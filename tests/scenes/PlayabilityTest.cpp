#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "RaceHarness.h"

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

}  // namespace
}  // namespace scenes_test
