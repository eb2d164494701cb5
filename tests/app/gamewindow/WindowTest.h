#pragma once
// What the window tests share: a fixture that runs the game in a window (skipped without a display)
// in a fresh temporary folder, reads its trace and its screenshots, counts colours in a picture and
// keeps a picture in the build tree's "screens" folder.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "app/EndToEnd.h"
#include "render/RgbaImage.h"

namespace gamewindow {

namespace fs = std::filesystem;
using engine::Color;
using engine::RgbaImage;
using nlohmann::json;

struct Box {
  int x0, y0, x1, y1;  // pixels, top-left origin, x1 and y1 excluded
};

// Pixels of `box` within `tolerance` of `want` in every channel.
inline int Count(const RgbaImage& img, const Box& box, const Color& want, float tolerance) {
  int n = 0;
  for (int y = box.y0; y < box.y1; ++y) {
    for (int x = box.x0; x < box.x1; ++x) {
      const Color c = img.At(x, y);
      n += std::abs(c.r - want.r) < tolerance && std::abs(c.g - want.g) < tolerance &&
           std::abs(c.b - want.b) < tolerance;
    }
  }
  return n;
}

// How often each colour (in steps of 1/16 per channel) comes in every second pixel of every second
// row.
inline std::map<int, int> ColourCounts(const RgbaImage& img) {
  std::map<int, int> counts;
  for (int y = 0; y < img.height; y += 2) {
    for (int x = 0; x < img.width; x += 2) {
      const Color c = img.At(x, y);
      ++counts[static_cast<int>(c.r * 15.0f) * 256 + static_cast<int>(c.g * 15.0f) * 16 +
               static_cast<int>(c.b * 15.0f)];
    }
  }
  return counts;
}

inline std::size_t Colours(const RgbaImage& img) { return ColourCounts(img).size(); }

inline std::vector<json> ReadTrace(const fs::path& p) {
  std::vector<json> lines;
  std::ifstream in(p);
  for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
  return lines;
}

// The real time (of the fixed step) of the first tap on `path`, or -1.
inline double TapAt(const std::vector<json>& lines, const std::string& path) {
  for (const json& l : lines) {
    if (l["kind"] == "ui" && l["event"] == "tap" && l.value("path", "") == path) return l["rt"];
  }
  return -1.0;
}

// A window test: a fresh folder per test, the game run in it, its pictures loaded and checked.
struct WindowTest : ::testing::Test {
  fs::path dir;
  std::string err;

  void SetUp() override {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
      GTEST_SKIP() << "no display to open a window on (run under xvfb-run, or install xvfb)";
    }
    dir = fs::path(::testing::TempDir()) / ("vorning_gamewindow_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
  }

  // Runs the game with `args`; its standard error is kept in `err`.
  int Run(const std::vector<std::string>& args) {
    const e2e::Outcome o = e2e::RunExecutable(dir, args);
    err = o.err;
    return o.code;
  }

  static RgbaImage Load(const fs::path& p) {
    std::string error;
    RgbaImage img = RgbaImage::LoadPng(p.string(), &error);
    EXPECT_FALSE(img.empty()) << p << ": " << error;
    return img;
  }

  // The picture `shot` is not blank (many colours, no single colour over 80 % of it); kept in the
  // build tree's screens folder as `name`.png.
  static void CheckAndKeep(const fs::path& shot, const std::string& name) {
    SCOPED_TRACE(name);
    std::string error;
    const RgbaImage img = RgbaImage::LoadPng(shot.string(), &error);
    ASSERT_FALSE(img.empty()) << shot << ": " << error;
    const std::map<int, int> counts = ColourCounts(img);
    int most = 0, samples = 0;
    for (const auto& [colour, n] : counts) {
      most = std::max(most, n);
      samples += n;
    }
    EXPECT_GT(counts.size(), 25u) << "a picture, not a blank window";
    EXPECT_LT(most, samples * 8 / 10) << "not one colour over most of it";
    std::error_code ec;
    fs::create_directories(VORNING_SCREENS_DIR, ec);
    fs::copy_file(shot, fs::path(VORNING_SCREENS_DIR) / (name + ".png"), fs::copy_options::overwrite_existing, ec);
    EXPECT_FALSE(ec) << ec.message();
  }
};

}  // namespace gamewindow
