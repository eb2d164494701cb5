#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "scenes/ShapeIcons.h"
#include "ui/Sprites.h"

namespace {

// Covered pixels of an icon, as a bit pattern that tells silhouettes apart.
std::vector<bool> Coverage(const engine::SpritePtr& icon) {
  std::vector<bool> out;
  const auto& tex = icon->texture();
  for (int y = 0; y < tex->height(); y += 4) {
    for (int x = 0; x < tex->width(); x += 4) out.push_back(tex->GetPixel(x, y).a > 0.5f);
  }
  return out;
}

TEST(ShapeIcons, OneSilhouettePerShapeValueAndTheShapeObjectsLookDifferent) {
  const auto& icons = scenes::ShapeIcons();
  ASSERT_EQ(icons.size(), static_cast<std::size_t>(kShapeCount));
  for (int v = 0; v < kShapeCount; ++v) {
    ASSERT_TRUE(icons[static_cast<std::size_t>(v)]) << v;
    const std::vector<bool> c = Coverage(icons[static_cast<std::size_t>(v)]);
    const auto covered = std::count(c.begin(), c.end(), true);
    // Bold: a good part of the icon is ink, and never all of it.
    EXPECT_GT(covered, static_cast<long>(c.size() / 10)) << ShapeName(static_cast<Shapes>(v));
    EXPECT_LT(covered, static_cast<long>(c.size() * 9 / 10)) << ShapeName(static_cast<Shapes>(v));
  }
  // The eleven shapes a level can offer are told apart at a glance.
  const Shapes offered[] = {Shapes::Human,       Shapes::Car,       Shapes::Parachute, Shapes::Boat,
                            Shapes::ZombieTruck, Shapes::Scooter,   Shapes::Tank,      Shapes::SnowBus,
                            Shapes::QuadBike,    Shapes::HeavyBike, Shapes::AirPlane};
  std::set<std::vector<bool>> distinct;
  for (Shapes s : offered) distinct.insert(Coverage(scenes::ShapeIcon(s)));
  EXPECT_EQ(distinct.size(), std::size(offered));
  EXPECT_EQ(scenes::ShapeIcon(Shapes::Human), icons[0]);  // shared, made once
  EXPECT_EQ(scenes::ShapeIcon(static_cast<Shapes>(40)), nullptr);
}

TEST(ShapeIcons, LabelsNameWhatThePlayerSees) {
  EXPECT_EQ(scenes::ShapeLabel(Shapes::Human), "runner");
  EXPECT_EQ(scenes::ShapeLabel(Shapes::AirPlane), "balloon");
  EXPECT_EQ(scenes::ShapeLabel(Shapes::Parachute), "glider suit");
  EXPECT_EQ(scenes::ShapeLabel(Shapes::None), "none");
  EXPECT_EQ(scenes::ShapeLabel(static_cast<Shapes>(-1)), "none");
}

}  // namespace
