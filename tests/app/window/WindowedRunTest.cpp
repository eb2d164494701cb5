// The windowed run mode of the executable: a script's `screenshot FILE` and --screenshot FILE --at S
// write what the window shows, --window sets its size, and the run ends cleanly.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/EndToEnd.h"
#include "render/RgbaImage.h"

namespace {

namespace fs = std::filesystem;
using engine::Color;
using engine::RgbaImage;

struct WindowedRun : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
      GTEST_SKIP() << "no display to open a window on (run under xvfb-run, or install xvfb)";
    }
    dir = fs::path(::testing::TempDir()) / ("vorning_window_" + std::to_string(getpid())) /
          ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
  }
  std::string err;  // standard error of the last run

  // Runs the executable with `args` and the inherited environment; returns its exit code.
  int Run(std::vector<std::string> args) {
    args.push_back("--prefs");
    args.push_back((dir / "prefs.db").string());
    const e2e::Outcome o = e2e::RunExecutable(dir, args);
    err = o.err;
    return o.code;
  }
  static int Count(const RgbaImage& img, const Color& want, float tolerance) {
    int n = 0;
    for (int y = 0; y < img.height; ++y) {
      for (int x = 0; x < img.width; ++x) {
        Color c = img.At(x, y);
        n += std::abs(c.r - want.r) < tolerance && std::abs(c.g - want.g) < tolerance &&
             std::abs(c.b - want.b) < tolerance;
      }
    }
    return n;
  }
};

TEST_F(WindowedRun, ScriptScreenshotShowsTheShowcaseTrackRacersAndHud) {
  const fs::path shot = dir / "demo.png";
  const fs::path script = dir / "script.txt";
  std::ofstream(script) << "at 1.5 screenshot " << shot.string() << "\nat 2 quit\n";
  ASSERT_EQ(Run({"--fixed-step", "--script", script.string(), "--scene", "Showcase"}), 0);
  std::string error;
  RgbaImage img = RgbaImage::LoadPng(shot.string(), &error);
  ASSERT_FALSE(img.empty()) << error;
  EXPECT_EQ(img.width, 540);
  EXPECT_EQ(img.height, 960);
  Color sky = img.At(20, 10);
  EXPECT_GT(sky.b, sky.r + 0.2f) << "sky blue at the top: " << sky.ToHex();
  // The player's orange racer (lit, so a little darker than the palette) and the chosen button.
  EXPECT_GT(Count(img, Color::FromHex("#FFB020"), 0.12f) + Count(img, Color::FromHex("#C88A19"), 0.12f),
            2000);
  // The white title and button labels of the HUD.
  EXPECT_GT(Count(img, Color::FromHex("#FFFFFF"), 0.03f), 1500);
}

TEST_F(WindowedRun, AShownAdIsAnOverlayWithItsCountdownAndCloseButton) {
  const fs::path ad = dir / "ad.png", after = dir / "after.png", trace = dir / "t.jsonl";
  const fs::path script = dir / "script.txt";
  std::ofstream(script) << "at 0 reachable on\nat 1 tap Canvas/Rewarded\nat 3 screenshot " << ad.string()
                        << "\nat 3.5 tap ServiceCanvas/AdOverlay/Close\nat 4 screenshot " << after.string()
                        << "\nat 4.5 quit\n";
  ASSERT_EQ(Run({"--fixed-step", "--script", script.string(), "--scene", "ServicesDemo", "--trace", trace.string()}), 0)
      << err;
  std::string error;
  RgbaImage shot = RgbaImage::LoadPng(ad.string(), &error);
  ASSERT_FALSE(shot.empty()) << error;
  // The ad's light panel covers most of the window, the rest is dimmed to near black.
  EXPECT_GT(Count(shot, Color::FromHex("#F5F5FA"), 0.04f), 540 * 960 / 2);
  EXPECT_GT(Count(shot, Color::FromHex("#000000"), 0.12f), 20000);
  // The orange close button in the top-right corner and the orange countdown bar.
  int orangeCorner = 0;
  for (int y = 10; y < 90; ++y) {
    for (int x = 450; x < 530; ++x) {
      Color c = shot.At(x, y);
      orangeCorner += c.r > 0.9f && c.g > 0.55f && c.g < 0.8f && c.b < 0.3f;
    }
  }
  EXPECT_GT(orangeCorner, 2500);
  // Closed by its button: the demo's screen again, and the trace says it went early, unrewarded.
  RgbaImage back = RgbaImage::LoadPng(after.string(), &error);
  ASSERT_FALSE(back.empty()) << error;
  EXPECT_LT(Count(back, Color::FromHex("#F5F5FA"), 0.04f), 540 * 960 / 20);
  const std::string text = e2e::ReadFile(trace);
  EXPECT_NE(text.find("\"early\":true,\"earned\":false"), std::string::npos);
  EXPECT_EQ(text.find("received_reward"), std::string::npos);
}

TEST_F(WindowedRun, ScreenshotFlagWritesTheWindowAtTheGivenTimeAndEndsTheRun) {
  const fs::path shot = dir / "small.png";
  ASSERT_EQ(Run({"--window", "360x640", "--screenshot", shot.string(), "--at", "0.5", "--scene", "Showcase"}),
            0);
  std::string error;
  RgbaImage img = RgbaImage::LoadPng(shot.string(), &error);
  ASSERT_FALSE(img.empty()) << error;
  EXPECT_EQ(img.width, 360);
  EXPECT_EQ(img.height, 640);
}

TEST_F(WindowedRun, TheGameStartsInTheWindowByDefault) {
  const fs::path shot = dir / "boot.png";
  ASSERT_EQ(Run({"--screenshot", shot.string(), "--at", "2"}), 0);
  std::string error;
  RgbaImage img = RgbaImage::LoadPng(shot.string(), &error);
  ASSERT_FALSE(img.empty()) << error;
  EXPECT_EQ(img.width, 540);
  EXPECT_EQ(img.height, 960);
  EXPECT_EQ(err.find("running headless"), std::string::npos) << err;
  // Standard error is for the player: warnings and errors only, none of the sound libraries' own
  // lines (ALSA prints eight where there is no sound card).
  std::istringstream lines(err);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_TRUE(line.rfind("[warning] ", 0) == 0 || line.rfind("[error] ", 0) == 0) << line;
  }

  // Asked for, the log shows everything.
  ASSERT_EQ(Run({"--screenshot", shot.string(), "--at", "2", "--verbose"}), 0);
  EXPECT_NE(err.find("[info] Seed "), std::string::npos) << err;
  EXPECT_NE(err.find("first scene 'Boot'"), std::string::npos) << err;
}

TEST_F(WindowedRun, UnwritableScreenshotIsReportedAndTheRunStillEnds) {
  // --screenshot into a missing directory is wrong input, told before the run.
  EXPECT_EQ(Run({"--screenshot", "/nonexistent-dir/shot.png", "--at", "0.2", "--scene", "Showcase"}), 2);
  EXPECT_NE(err.find("--screenshot '/nonexistent-dir/shot.png': directory '/nonexistent-dir' does not exist"),
            std::string::npos)
      << err;
  // A script's screenshot that cannot be written is reported when it comes, and the run goes on
  // (game time, so the frame after it comes before the quit however slow the machine).
  const fs::path script = dir / "s.txt";
  std::ofstream(script) << "at 0.2 screenshot /nonexistent-dir/shot.png\nat 0.5 quit\n";
  EXPECT_EQ(Run({"--script", script.string(), "--scene", "Showcase", "--fixed-step"}), 0);
  EXPECT_FALSE(fs::exists("/nonexistent-dir/shot.png"));
  EXPECT_NE(err.find("Screenshot not written"), std::string::npos) << err;
  EXPECT_NE(err.find("/nonexistent-dir/shot.png"), std::string::npos) << err;
}

}  // namespace
