// The name tags' placement: readable at every distance, clear of the level bar, the title and the
// shape buttons, the player's own tag always shown.

#include <gtest/gtest.h>

#include <string>

#include "scenes/NameTagPlacement.h"

namespace {

using scenes::PlaceTag;
using scenes::TagPlacementInput;

// A 960-pixel screen whose free band runs from 200 (the buttons' top) to 820 (the bar's bottom);
// tags between 3% and 5% of the height: 28.8 to 48 pixels.
TagPlacementInput Tag(float y, float height, bool own) {
  TagPlacementInput in;
  in.screenY = y;
  in.height = height;
  in.screenHeight = 960.0f;
  in.bandBottom = 200.0f;
  in.bandTop = 820.0f;
  in.own = own;
  return in;
}

TagPlacementInput Clear(TagPlacementInput in, float shapeTop) {
  in.clearOf = shapeTop;
  return in;
}

TEST(NameTagPlacement, SizedBetweenItsSharesAndKeptInTheBandOrHidden) {
  struct Case {
    std::string what;
    TagPlacementInput in;
    bool visible;
    float height;  // on screen, when shown
    float y;       // its centre, when shown
  };
  const Case cases[] = {
      {"near, in the band: as it is", Tag(500, 40, false), true, 40, 500},
      {"far away: grown to the smallest readable size", Tag(600, 8, false), true, 28.8f, 600},
      {"close to the camera: shrunk to the largest", Tag(500, 120, false), true, 48, 500},
      {"another racer's tag whose racer is behind the buttons: hidden", Tag(150, 40, false), false, 0, 0},
      {"another racer's tag whose racer is under the bar: hidden", Tag(880, 40, false), false, 0, 0},
      {"the player's own tag behind the buttons: lifted above them", Tag(150, 40, true), true, 40, 220},
      {"the player's own tag under the bar: lowered below it", Tag(900, 40, true), true, 40, 800},
      {"a tag in the band touching the buttons: pushed clear", Tag(210, 40, false), true, 40, 220},
      {"a tag its racer's shape reaches over (a balloon): lifted clear of it", Clear(Tag(500, 40, false), 560), true,
       40, 580},
      {"the player's, lifted clear of a tall shape up to the bar: kept under the bar", Clear(Tag(700, 40, true), 810),
       true, 40, 800},
  };
  for (const Case& c : cases) {
    const scenes::TagPlacement out = PlaceTag(c.in, 0.03f, 0.05f);
    EXPECT_EQ(out.visible, c.visible) << c.what;
    if (!c.visible || !out.visible) continue;
    EXPECT_NEAR(c.in.height * out.scale, c.height, 0.01f) << c.what;
    EXPECT_NEAR(out.screenY, c.y, 0.01f) << c.what;
  }
}

TEST(NameTagPlacement, BehindTheCameraOrWithoutSizeItIsNotShown) {
  TagPlacementInput behind = Tag(500, 40, true);
  behind.inFront = false;
  EXPECT_FALSE(PlaceTag(behind, 0.03f, 0.05f).visible);
  EXPECT_FALSE(PlaceTag(Tag(500, 0, true), 0.03f, 0.05f).visible);
}

}  // namespace
