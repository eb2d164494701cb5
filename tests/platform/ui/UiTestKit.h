#pragma once
// A world with a portrait screen and a canvas, and helpers to build and poke UI objects.

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "graphics/Screen.h"
#include "support/LogCapture.h"
#include "ui/Ui.h"

namespace uitest {

using namespace engine;

struct UiTest : ::testing::Test {
  World world;
  Canvas* canvas = nullptr;
  test::LogCapture logs;

  void SetUp() override {
    Screen::SetSize(540, 960);  // canvas scale 0.5: one canvas unit is half a pixel
    Log::SetConsoleLevel(LogLevel::Error);
    canvas = &CreateCanvas(world);
  }
  void TearDown() override {
    Trace::Stop();
    Screen::SetSize(540, 960);
  }

  Transform& root() { return canvas->transform(); }
  EventSystem& events() { return EventSystem::Of(world); }

  // An image placed by its centre in canvas units from the canvas centre.
  Image& Box(Transform& parent, const std::string& name, Vector2 centre, Vector2 size) {
    Image& image = CreateImage(parent, name, size);
    image.rectTransform().SetAnchoredPosition(centre);
    return image;
  }
  Button& ButtonAt(Transform& parent, const std::string& name, Vector2 centre, Vector2 size = {200, 100}) {
    Button& b = CreateButton(parent, name, name, size);
    b.rectTransform().SetAnchoredPosition(centre);
    return b;
  }
  // Canvas units from the canvas centre to screen pixels.
  Vector2 Screen(Vector2 canvasPoint) const { return Vector2(270.0f, 480.0f) + canvasPoint * 0.5f; }
  void TapAt(Vector2 canvasPoint) { events().Tap(Screen(canvasPoint)); }
};

// Counts clicks through a code listener.
inline std::shared_ptr<int> Count(Button& b) {
  auto n = std::make_shared<int>(0);
  b.onClick.AddListener([n] { ++*n; });
  return n;
}

// Trace lines of kind "ui".
inline std::vector<nlohmann::json> UiLines(const std::string& trace) {
  std::vector<nlohmann::json> out;
  std::istringstream in(trace);
  for (std::string line; std::getline(in, line);) {
    auto j = nlohmann::json::parse(line);
    if (j["kind"] == "ui") out.push_back(j);
  }
  return out;
}

}  // namespace uitest
