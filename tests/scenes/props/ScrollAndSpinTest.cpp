/*
 * Checks two props that move with game time: a texture offset scrolling along a multiplier, and an
 * object turning about its own axis. Each test sets up the component, runs the fixture's world for
 * a stretch of real time and then reads the material's offset or the transform's rotation. The
 * time scale converts between the two times, so a halved scale halves the movement and zero stops
 * it. Other tests go through the prop builders, to see that water and windmill come out with these
 * components properly connected.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PropFixture.h"
#include "graphics/Material.h"
#include "graphics/MeshRenderer.h"
#include "race/MaterialOffSetAnim.h"
#include "race/MeshRotator.h"
#include "scenes/TrackProps.h"

using namespace engine;
using namespace props_test;

namespace {

// ---- MaterialOffSetAnim

struct ScrollCase {
  const char* name;
  float speed;
  Vector2 multiplier;
  float timeScale;
  // Real time, so the expected value is speed x timeScale x seconds: "HalfTimeScale" gives 0.5 x
  // 0.5 x 2 = 0.5.
  double seconds;
  float expected;  // currVal afterwards
};

class TextureScrollTest : public PropTest, public ::testing::WithParamInterface<ScrollCase> {};

// The offset moves on by speed x frame time (game time) along the multiplier.
TEST_P(TextureScrollTest, OffsetFollowsGameTime) {
  const ScrollCase& c = GetParam();
  auto mat = Material::Create();
  GameObject& go = world.CreateObject("Water");
  auto& scroll = go.AddComponent<MaterialOffSetAnim>();
  scroll.m_Mat = mat;
  scroll.m_Speed = c.speed;
  scroll.m_Multiplier = c.multiplier;
  Time::SetTimeScale(c.timeScale);
  Run(c.seconds);
  // A tolerance is needed because the value is summed up frame by frame, 60 float steps for each
  // second.
  EXPECT_NEAR(scroll.currVal, c.expected, 1e-4f);
  // m_PropertyName was left alone, so the offset lands on its default, "_MainTex".
  const Vector2 offset = mat->GetTextureOffset("_MainTex");
  EXPECT_NEAR(offset.x, c.expected * c.multiplier.x, 1e-4f);
  EXPECT_NEAR(offset.y, c.expected * c.multiplier.y, 1e-4f);
}

// "Backwards" and "GrowsPastOne" end at -1 and 3, which pins down that the value is neither
// clamped nor wrapped into 0 .. 1.
INSTANTIATE_TEST_SUITE_P(Cases, TextureScrollTest,
                         ::testing::Values(ScrollCase{"OneSecond", 0.5f, {2.0f, -1.0f}, 1.0f, 1.0, 0.5f},
                                           ScrollCase{"HalfTimeScale", 0.5f, {0.0f, 1.0f}, 0.5f, 2.0, 0.5f},
                                           ScrollCase{"Frozen", 3.0f, {1.0f, 1.0f}, 0.0f, 1.0, 0.0f},
                                           ScrollCase{"Backwards", -0.25f, {1.0f, 0.0f}, 1.0f, 4.0, -1.0f},
                                           ScrollCase{"GrowsPastOne", 1.0f, {0.0f, 1.0f}, 1.0f, 3.0, 3.0f}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(PropTest, ScrollMovesOnlyItsOwnTextureProperty) {
  auto mat = Material::Create();
  // A starting offset other than zero lets the last check notice any write to this property, even
  // one of zero.
  mat->SetTextureOffset("_MainTex", {0.25f, 0.5f});
  GameObject& go = world.CreateObject("Stripes");
  auto& scroll = go.AddComponent<MaterialOffSetAnim>();
  scroll.m_Mat = mat;
  scroll.m_PropertyName = "_Noise";
  scroll.m_Speed = 1.0f;
  scroll.m_Multiplier = {1.0f, 0.0f};
  // Every renderer drawing the material sees the same offset.
  GameObject& a = world.CreateObject("A");
  a.AddComponent<MeshRenderer>(Mesh::Box(), mat);
  Run(0.5);
  // Read through the renderer rather than mat, to show that the scroll changes the shared material
  // itself and not a copy.
  EXPECT_NEAR(a.GetComponent<MeshRenderer>()->material()->GetTextureOffset("_Noise").x, 0.5f, 1e-4f);
  EXPECT_EQ(mat->GetTextureOffset("_MainTex"), (Vector2{0.25f, 0.5f}));
}

TEST_F(PropTest, ScrollWithoutMaterialStillCounts) {
  GameObject& go = world.CreateObject("Bare");
  auto& scroll = go.AddComponent<MaterialOffSetAnim>();
  scroll.m_Speed = 2.0f;
  // m_Mat stays unset, yet the counter must move on: 2 x 0.5 s = 1.
  Run(0.5);
  EXPECT_NEAR(scroll.currVal, 1.0f, 1e-4f);
}

TEST_F(PropTest, ScrollDefaults) {
  GameObject& go = world.CreateObject("Fresh");
  auto& scroll = go.AddComponent<MaterialOffSetAnim>();
  EXPECT_EQ(scroll.m_PropertyName, "_MainTex");
  EXPECT_EQ(scroll.currVal, 0.0f);
}

TEST_F(PropTest, ScrollingWaterMovesItsStripesAlongTheTrack) {
  GameObject& water =
      MakeScrollingWater(world, nullptr, {0.0f, 0.0f, 20.0f}, {10.0f, 40.0f}, TheLook(), 9, 0.5f);
  EXPECT_EQ(water.layer(), 9);
  auto* renderer = water.GetComponent<MeshRenderer>();
  ASSERT_NE(renderer, nullptr);
  auto* scroll = water.GetComponent<MaterialOffSetAnim>();
  ASSERT_NE(scroll, nullptr);
  // Must be the very same material object; otherwise the scroll would move an offset that the
  // water is not drawn with.
  EXPECT_EQ(scroll->m_Mat, renderer->material());
  ASSERT_NE(renderer->material()->mainTexture(), nullptr);
  // Its top lies at the given height.
  EXPECT_NEAR(renderer->bounds().max.y, 0.0f, 1e-5f);
  Run(1.0);
  const Vector2 offset = renderer->material()->mainTextureOffset();
  EXPECT_NEAR(offset.x, 0.0f, 1e-5f);
  // Half a unit after one second at speed 0.5, and negative because the builder scrolls the
  // texture towards -y.
  EXPECT_NEAR(offset.y, -0.5f, 1e-4f);
}

TEST_F(PropTest, EachWaterMaterialScrollsOnItsOwn) {
  auto a = MakeWaterMaterial(TheLook(), {1.0f, 4.0f});
  auto b = MakeWaterMaterial(TheLook(), {1.0f, 4.0f});
  // Compares the pointers. The offset is stored in the material, so two waters sharing one would
  // be moved by each other's scroll.
  EXPECT_NE(a, b);
  EXPECT_EQ(a->mainTextureScale(), (Vector2{1.0f, 4.0f}));
  GameObject& host = world.CreateObject("Host");
  // The host has no renderer; the component works on the material it is handed.
  AddTextureScroll(host, a, {1.0f, 0.0f}, 1.0f);
  Run(0.5);
  EXPECT_NEAR(a->mainTextureOffset().x, 0.5f, 1e-4f);
  EXPECT_EQ(b->mainTextureOffset(), (Vector2{0.0f, 0.0f}));
}

// ---- MeshRotator

TEST_F(PropTest, SpinDefaultsToThirtyDegreesASecondAboutTheOwnZAxis) {
  GameObject& go = world.CreateObject("Sign");
  auto& spin = go.AddComponent<MeshRotator>();
  EXPECT_EQ(spin.rotationSpeed, 30.0f);
  EXPECT_EQ(spin.rotationDir, (Vector3{0.0f, 0.0f, 1.0f}));
  Run(1.0);
  EXPECT_TRUE(SameRotation(go.transform().rotation(), AngleAxis(30.0f, Vec3::forward)));
  Run(2.0);
  // The turn adds up across runs: 30 degrees from the first second and 60 from the next two.
  EXPECT_TRUE(SameRotation(go.transform().rotation(), AngleAxis(90.0f, Vec3::forward)));
}

// The axis is the object's own: turned to face +x, a spin about its z axis keeps it facing +x.
TEST_F(PropTest, SpinTurnsAboutTheObjectsOwnAxis) {
  GameObject& parent = world.CreateObject("Mount");
  parent.transform().SetEulerAngles({0.0f, 0.0f, 0.0f});
  GameObject& go = world.CreateObject("Fan", &parent.transform());
  go.transform().SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
  const Quaternion start = go.transform().rotation();
  auto& spin = go.AddComponent<MeshRotator>();
  spin.rotationSpeed = 90.0f;
  Run(1.0);
  // Multiplying on the right applies the turn in the object's own frame, on the left in the
  // world's. From a start turned by 90 degrees about y the two orders give different rotations,
  // which the last check relies on.
  EXPECT_TRUE(SameRotation(go.transform().rotation(), start * AngleAxis(90.0f, Vec3::forward)));
  EXPECT_TRUE(Near(go.transform().forward(), Vec3::right));
  // A spin about the world's z axis would have moved the forward axis.
  EXPECT_FALSE(SameRotation(go.transform().rotation(), AngleAxis(90.0f, Vec3::forward) * start));
}

TEST_F(PropTest, SpinFollowsGameTimeAndAnyAxis) {
  GameObject& go = world.CreateObject("Wheel");
  auto& spin = go.AddComponent<MeshRotator>();
  spin.rotationSpeed = 60.0f;
  // With length 2, an axis used as it stands could distort the turn; the result must still be 60
  // degrees after one second of game time, not 120.
  spin.rotationDir = {0.0f, 2.0f, 0.0f};  // not normalised
  Time::SetTimeScale(0.5f);
  Run(2.0);  // 1 s of game time
  EXPECT_TRUE(SameRotation(go.transform().rotation(), AngleAxis(60.0f, Vec3::up)));
  Time::SetTimeScale(0.0f);
  // At time scale 0 this second of real time adds nothing, so the rotation stays at 60 degrees.
  Run(1.0);
  EXPECT_TRUE(SameRotation(go.transform().rotation(), AngleAxis(60.0f, Vec3::up)));
}

TEST_F(PropTest, SpinAboutNoAxisStaysStill) {
  GameObject& go = world.CreateObject("Still");
  // Starting from a tilted pose also catches a rotation that is reset to identity.
  go.transform().SetEulerAngles({10.0f, 20.0f, 30.0f});
  const Quaternion start = go.transform().rotation();
  // A zero vector has no direction to normalise. If NaN got into the rotation, SameRotation would
  // fail, since a comparison with NaN is false.
  go.AddComponent<MeshRotator>().rotationDir = Vector3{0.0f};
  Run(1.0);
  EXPECT_TRUE(SameRotation(go.transform().rotation(), start));
}

TEST_F(PropTest, WindmillBladesTurnAboutTheTrackAxis) {
  GameObject& mill = MakeWindmill(world, nullptr, {-12.0f, 0.0f, 30.0f}, TheLook(), 9, 45.0f);
  Transform* hub = mill.transform().Find("Hub");
  ASSERT_NE(hub, nullptr);
  ASSERT_NE(hub->GetComponent<MeshRotator>(), nullptr);
  Transform* blade = hub->Find("Blade0");
  ASSERT_NE(blade, nullptr);
  // Taken before the run, so the check needs no knowledge of how the builder angles the blade.
  const Vector3 before = blade->up();
  Run(2.0);
  EXPECT_TRUE(SameRotation(hub->rotation(), AngleAxis(90.0f, Vec3::forward)));
  // The blade has to be carried round by its hub: 45 degrees a second for 2 s turns its up axis by
  // the same 90 degrees.
  EXPECT_TRUE(Near(blade->up(), AngleAxis(90.0f, Vec3::forward) * before));
  EXPECT_EQ(blade->gameObject().layer(), 9);
}

}  // namespace
