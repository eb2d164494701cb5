// The warm-up list the game ships (assets/draw-states.txt) holds every draw state the game's
// frames use: levels replayed headless by the bot, each frame's keys worked out as the renderer
// would issue them (the window test of the renderer holds the two to the same keys).

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/Runner.h"
#include "app/WarmUp.h"
#include "graphics/Graphics.h"
#include "render/DrawKeys.h"
#include "services/Application.h"

namespace {

namespace fs = std::filesystem;

// Every level in a normal build; under the address sanitizer (about 35 times slower here, five
// minutes for the 14) the first three, the normal build's run covering the rest.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kLevels = 3;
#else
constexpr int kLevels = 14;
#endif

TEST(DrawStatesTest, TheShippedListCoversWhatAReplayOfTheLevelsDraws) {
  const fs::path prefs = fs::temp_directory_path() / ("vorning_draw_states_" + std::to_string(getpid()) + ".db");
  app::RunOptions options;
  options.headless = true;
  options.seed = 1;
  options.prefs = prefs.string();
  options.autoplay = true;
  options.levels = kLevels;
  engine::DrawKeySet used;
  std::vector<engine::DrawKey> list;
  int frames = 0;
  {
    app::Runner runner(options);
    ASSERT_EQ(runner.Prepare(), 0);
    list = app::ReadWarmUpList();  // from the data folder the runner found
    ASSERT_FALSE(list.empty()) << "no " << app::kDrawStatesFile << " in " << engine::Application::dataPath();
    // No renderer here: the splash does not wait for a warm-up.
    EXPECT_EQ(engine::Graphics::Of(runner.world()).warmUpLeft(), 0u);
    while (runner.Step()) {
      engine::AddFrameDrawKeys(runner.world(), 540, 960, used);
      ++frames;
    }
  }
  std::error_code ec;
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(prefs.string() + suffix, ec);
  EXPECT_GT(frames, kLevels * 1500);  // every level was played

  engine::DrawKeySet listed;
  for (const engine::DrawKey& k : list) listed.Add(k);
  std::string missing;
  for (const engine::DrawKey& k : used.keys()) {
    if (!listed.Contains(k)) missing += "  " + k.ToString() + "\n";
  }
  EXPECT_TRUE(missing.empty()) << "drawn but not in " << app::kDrawStatesFile
                               << " (write it again with bench_render, see its header):\n"
                               << missing;
  EXPECT_GE(used.size(), 10u);  // meshes, particles, the UI and the sky were all seen
}

}  // namespace
