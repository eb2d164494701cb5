// The look file: the shipped one reads, what it names overrides the renderer's defaults, and a
// wrong, unknown or misspelt field is an error naming the file and the field.

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "graphics/Color.h"
#include "scenes/Look.h"

using engine::Color;
namespace Colors = engine::Colors;
using scenes::Loaded;
using scenes::LoadLookFile;
using scenes::Look;
using scenes::ParseLook;

namespace {

TEST(Look, TheShippedLookFileReadsAndNamesThePalette) {
  Loaded<Look> loaded = LoadLookFile(std::string(VORNING_SOURCE_ASSETS) + "/look.json");
  // Loaded tests as true when it holds a value. The ASSERT ends the test on failure, because the
  // next line dereferences that value.
  ASSERT_TRUE(loaded) << loaded.error;
  const Look& look = *loaded.value;
  EXPECT_EQ(look.render.skyTop, Color::FromHex("#5EC8F2"));
  EXPECT_EQ(look.render.fogColor, look.render.skyHorizon) << "fog fades into the horizon";
  EXPECT_NEAR(look.render.ambientIntensity, 0.45f, 1e-6f);
  // The vector is the way the light travels, so a negative y comes down from above. For a unit
  // vector, y below -0.5 means the light falls at more than 30 degrees below the horizontal.
  EXPECT_LT(look.render.sunDirection.y, -0.5f) << "the sun shines from above";
  EXPECT_GT(look.render.sunDirection.z, 0.0f) << "away from a camera looking down the track";
  for (const char* terrain :
       {"StairSlope", "Water", "Sand", "Ice", "Cliff", "Bridge", "Obstacle", "TrainBlocker"}) {
    // color() throws std::out_of_range for a name the palette lacks, as "Lava" shows below, so not
    // throwing is the proof that the entry exists.
    EXPECT_NO_THROW(look.color(terrain)) << terrain;
  }
  EXPECT_EQ(look.color("Player"), Color::FromHex("#FFB020"));
  // The dim under every panel: the race behind reads as behind (a faint one let the bright track
  // compete with the panel's buttons), and a bright game still shows through.
  const Color dim = look.color("HudDim");
  // The largest of the three channels bounds the others, so the dim is near black whatever its
  // tint.
  EXPECT_LT(std::max({dim.r, dim.g, dim.b}), 0.05f);
  // With ordinary alpha blending, an alpha of 0.55 to 0.7 leaves 45 to 30 percent of the picture
  // behind it.
  EXPECT_GE(dim.a, 0.55f);
  EXPECT_LE(dim.a, 0.7f);
  EXPECT_THROW(look.color("Lava"), std::out_of_range);
}

// Each section here names only some of its fields, so the checks cover both the values given and
// those the parser has to fill in.
TEST(Look, WhatTheFileNamesOverridesTheDefaults) {
  Loaded<Look> loaded = ParseLook(R"({
    "sky": {"top": "#112233", "horizon": "#445566"},
    "ambient": {"intensity": 0.3},
    "fog": {"start": 10, "end": 20},
    "light": {"euler": [90, 0, 0], "intensity": 0.8}
  })",
                                  "look.json");
  ASSERT_TRUE(loaded) << loaded.error;
  const engine::RenderSettings& s = loaded.value->render;
  EXPECT_EQ(s.skyTop, Color::FromHex("#112233"));
  EXPECT_EQ(s.fogColor, Color::FromHex("#445566")) << "fog follows the horizon unless given";
  EXPECT_FLOAT_EQ(s.ambientIntensity, 0.3f);
  EXPECT_FLOAT_EQ(s.fogEnd, 20.0f);
  // The JSON gives the fog a range but no "enabled", so fog is on unless a file turns it off.
  EXPECT_TRUE(s.fog);
  // Euler angles are in degrees. The tolerance allows for rounding in the rotation.
  EXPECT_NEAR(s.sunDirection.y, -1.0f, 1e-5f) << "pitched 90 degrees down";
  EXPECT_FLOAT_EQ(s.sunIntensity, 0.8f);
  EXPECT_EQ(s.ambientColor, Colors::white) << "defaults stay";
  // The palette has no built-in entries: without a "palette" section it stays empty.
  EXPECT_TRUE(loaded.value->palette.empty());
}

TEST(Look, BadLookFilesSayWhichField) {
  struct Row {
    const char* json;
    // Path of the field at fault: dots between levels and an index in brackets for an array
    // element, so the "up" in [1, "up", 3] is light.euler[1].
    const char* field;
  };
  // Each row holds a single mistake. Where two fields disagree, the row fixes which one is blamed:
  // a start of 50 with an end of 20 is reported as fog.end.
  const Row rows[] = {
      {R"({"sky": {"top": "blue"}})", "sky.top"},
      {R"({"sky": 3})", "sky"},
      {R"({"ambient": {"intensity": -1}})", "ambient.intensity"},
      {R"({"fog": {"start": 50, "end": 20}})", "fog.end"},
      {R"({"fog": {"enabled": "yes"}})", "fog.enabled"},
      {R"({"light": {"euler": [1, 2]}})", "light.euler"},
      {R"({"light": {"euler": [1, "up", 3]}})", "light.euler[1]"},
      {R"({"palette": {"Water": "#2FA3E6", "Sand": 12}})", "palette.Sand"},
      {R"({"palette": ["#2FA3E6"]})", "palette"},
      // Unknown and misspelt fields are errors too, at any level.
      {R"({"skye": {"top": "#112233"}})", "skye"},
      {R"({"fog": {"strat": 10}})", "fog.strat"},
      {R"({"light": {"colour": "#FFFFFF"}})", "light.colour"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.json);
    Loaded<Look> loaded = ParseLook(r.json, "look.json");
    // An ASSERT leaves the whole test, so the rows after an accepted one do not run.
    ASSERT_FALSE(loaded) << "accepted";
    EXPECT_NE(loaded.error.find("look.json: "), std::string::npos) << loaded.error;
    EXPECT_NE(loaded.error.find(r.field), std::string::npos) << loaded.error;
  }
}

// One mistake in each of three sections shows that the parser carries on after the first problem.
TEST(Look, EveryProblemOfAFileIsReportedTheFirstFirst) {
  Loaded<Look> loaded =
      ParseLook(R"({"sky": {"top": "blue"}, "fog": {"enabled": 1}, "palette": {"Sand": 12}})", "look.json");
  ASSERT_FALSE(loaded);
  // The count has to hold before errors[0] to errors[2] are indexed below.
  ASSERT_EQ(loaded.errors.size(), 3u);
  // A caller that prints only error therefore shows the first problem in the list.
  EXPECT_EQ(loaded.error, loaded.errors.front());
  EXPECT_NE(loaded.errors[0].find("sky.top"), std::string::npos);
  EXPECT_NE(loaded.errors[1].find("fog.enabled"), std::string::npos);
  EXPECT_NE(loaded.errors[2].find("palette.Sand"), std::string::npos);
}

TEST(Look, AMissingOrBrokenFileNamesIt) {
  Loaded<Look> missing = LoadLookFile("/nonexistent/look.json");
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error.find("/nonexistent/look.json"), std::string::npos) << missing.error;
  // The text stops after a key, which is a JSON syntax error rather than a bad field, so only the
  // source name can be expected in the message.
  Loaded<Look> broken = ParseLook("{\"sky\": ", "look.json");
  ASSERT_FALSE(broken);
  EXPECT_NE(broken.error.find("look.json"), std::string::npos) << broken.error;
}

}  // namespace
