/*
 * Checks the engine's rotations, transform hierarchy, smoothing, random ranges and object
 * references against known numbers or a second calculation. The rotation tests go from Euler
 * angles to quaternions and back, and the transform tests build small parent chains in a World and
 * read world poses from them. Where the engine keeps values between calls, the tests change the
 * inputs step by step on one object and demand exactly equal results, so a stale value shows.
 * Random draws come from one shared seed, which the random test sets itself before drawing.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/Engine.h"

using namespace engine;

namespace {

// Negative angles and full turns are among the inputs, but each angle read back must lie in [0,
// 360). The angles may therefore differ from the input, and the comparison is made between
// rotations.
TEST(EulerTest, RoundTripsIntoZeroTo360) {
  const Vector3 cases[] = {{0, 0, 0}, {-45, 0, 0}, {30, 200, 10}, {10, -90, 350}, {80, 45, 0}, {0, 720, 0}};
  for (Vector3 e : cases) {
    Vector3 back = EulerFromQuat(QuatFromEuler(e));
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
    }
    // Same rotation, whatever the representation.
    Quaternion a = QuatFromEuler(e), b = QuatFromEuler(back);
    // A quaternion and its negation describe the same rotation, so the dot product may be near 1
    // or near -1, and only its size counts.
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-4) << e.x << "," << e.y << "," << e.z;
  }
  // -45 + 360 = 315.
  EXPECT_NEAR(EulerFromQuat(QuatFromEuler({-45, 0, 0})).x, 315.0f, 1e-3);
}

// Pitching forward by 45 degrees gives y = -sin 45, about -0.707, just under the -0.7 limit. A yaw
// of 90 degrees takes forward onto +x.
TEST(EulerTest, PositivePitchTurnsForwardDownAndYawTurnsRight) {
  Vector3 f = QuatFromEuler({45, 0, 0}) * Vec3::forward;
  EXPECT_LT(f.y, -0.7f);
  Vector3 r = QuatFromEuler({0, 90, 0}) * Vec3::forward;
  EXPECT_NEAR(r.x, 1.0f, 1e-5);
}

// EulerRotation works out again only the axes whose angle changed; its result must be exactly
// QuatFromEuler's (animated transforms are compared bit for bit between runs).
TEST(EulerTest, KeptRotationEqualsQuatFromEulerBitForBit) {
  // Neighbouring steps change one axis, several or none. The zeros of both signs matter because -0
  // equals 0 when compared as floats although the bits differ, so an axis judged unchanged by
  // value could keep a result with the wrong sign.
  const Vector3 steps[] = {{0, 0, 0},       {0, 10, 0},    {0, 10.5f, 0}, {30, 10.5f, 0},     {30, 10.5f, -7},
                           {30, 10.5f, -7}, {-0.0f, 0, 0}, {0, -0.0f, 0}, {359, 720, 1e-20f}, {5, 5, 5}};
  // One object serves all the steps, since what it keeps from the step before is under test.
  EulerRotation kept;
  for (const Vector3& e : steps) {
    const Quaternion a = kept(e), b = QuatFromEuler(e);
    for (int i = 0; i < 4; ++i) {
      // Comparing the bits tells 0 from -0, which a float comparison would treat as equal.
      EXPECT_EQ(std::bit_cast<std::uint32_t>(a[i]), std::bit_cast<std::uint32_t>(b[i]))
          << e.x << "," << e.y << "," << e.z << " component " << i;
    }
  }
}

TEST(TransformTest, HierarchyLocalAndWorld) {
  World world;
  GameObject& parent = world.CreateObject("p");
  GameObject& child = world.CreateObject("c", &parent.transform());
  parent.transform().SetPosition({0, 0, 10});
  parent.transform().SetEulerAngles({0, 90, 0});
  child.transform().SetLocalPosition({0, 0, 1});
  // The parent's yaw of 90 degrees turns the local offset (0, 0, 1) into (1, 0, 0). Added to the
  // parent's position (0, 0, 10), that gives (1, 0, 10).
  Vector3 p = child.transform().position();
  EXPECT_NEAR(p.x, 1.0f, 1e-5);
  EXPECT_NEAR(p.z, 10.0f, 1e-5);
  child.transform().SetParent(nullptr);  // world pose kept
  EXPECT_NEAR(child.transform().position().x, 1.0f, 1e-5);
  EXPECT_NEAR(child.transform().eulerAngles().y, 90.0f, 1e-3);
  // The child stands at (1, 0, 10), so the target lies straight along +z and forward must become
  // (0, 0, 1).
  child.transform().LookAt(Vector3{1, 0, 20});
  EXPECT_NEAR(child.transform().forward().z, 1.0f, 1e-5);
}

// The world values worked out from the local ones, up the parents, the way Transform does.
struct WorldValues {
  Matrix4 matrix{1.0f};
  Vector3 position{0.0f}, scale{1.0f};
  Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
};
// Reads nothing but local values and parent links, so it can't pick up a remembered world value.
// The tests compare its results exactly, so the order of the float operations here is part of the
// contract: a regrouping that is equal on paper may round differently.
WorldValues Recompute(const Transform& t) {
  std::vector<const Transform*> chain;  // root first
  for (const Transform* p = &t; p; p = p->parent()) chain.insert(chain.begin(), p);
  WorldValues w;
  for (const Transform* p : chain) {
    const Matrix4 local = glm::translate(Matrix4(1.0f), p->localPosition()) * glm::mat4_cast(p->localRotation()) *
                          glm::scale(Matrix4(1.0f), p->localScale());
    // The root's own values start each product, and every object below it is multiplied on the
    // right.
    w.matrix = p == chain.front() ? local : w.matrix * local;
    w.rotation = p == chain.front() ? p->localRotation() : w.rotation * p->localRotation();
    // Scales multiply axis by axis and ignore rotation: (2, 1, 0.5) above (1, 3, 1) gives (2, 3,
    // 0.5).
    w.scale = p == chain.front() ? p->localScale() : w.scale * p->localScale();
  }
  // The position is carried from the object up to the root, being scaled, turned and moved by each
  // parent in that order. A local x of 3 under an unrotated parent with scale 2 and x position 1
  // becomes 3 * 2 + 1 = 7. It isn't taken from the matrix, whose last bits may differ.
  w.position = t.localPosition();
  for (const Transform* p = t.parent(); p; p = p->parent()) {
    w.position = p->localRotation() * (p->localScale() * w.position) + p->localPosition();
  }
  return w;
}

TEST(TransformTest, RememberedWorldValuesFollowEveryChangeAboveThem) {
  World world;
  Transform& a = world.CreateObject("a").transform();
  Transform& b = world.CreateObject("b", &a).transform();
  Transform& c = world.CreateObject("c", &b).transform();
  Transform& d = world.CreateObject("d", &c).transform();
  Transform& other = world.CreateObject("other").transform();
  other.SetLocalPosition({5, -2, 1});
  other.SetLocalEulerAngles({0, 30, 10});
  d.SetLocalPosition({0.5f, 1, 2});
  // Each step changes something above `d` after `d`'s world values were read (and remembered).
  const std::pair<const char*, std::function<void()>> steps[] = {
      {"root moves", [&] { a.SetLocalPosition({1, 2, 3}); }},
      {"root turns", [&] { a.SetLocalEulerAngles({10, 45, 0}); }},
      {"root scales", [&] { a.SetLocalScale({2, 1, 0.5f}); }},
      {"middle moves", [&] { b.SetPosition({-3, 0, 7}); }},
      {"parent turns", [&] { c.SetRotation(QuatFromEuler({0, 0, 20})); }},
      {"root moves again", [&] { a.Translate({0, 1, 0}); }},
      {"middle re-parented, world pose kept", [&] { b.SetParent(&other); }},
      {"old root moves (no longer above)", [&] { a.SetLocalPosition({9, 9, 9}); }},
      {"new root turns", [&] { other.Rotate({0, 15, 0}); }},
      {"parent re-parented, local pose kept", [&] { c.SetParent(&a, false); }},
      {"root moves", [&] { a.SetLocalPosition({-1, 0, 0}); }},
      {"itself", [&] { d.SetLocalScale({1, 3, 1}); }},
      // Its own local matrix is kept between changes of its own values: each of them drops it.
      {"itself moves", [&] { d.SetLocalPosition({-2, 0.25f, 4}); }},
      {"itself turns", [&] { d.SetLocalEulerAngles({5, -60, 30}); }},
      {"itself placed in the world", [&] { d.SetPositionAndRotation({3, 3, -3}, QuatFromEuler({0, 90, 0})); }},
      {"itself re-parented, world pose kept", [&] { d.SetParent(&other); }},
      {"root moves once more", [&] { other.SetLocalPosition({0, -4, 2}); }},
  };
  // World values are read before each change so that there is something remembered to go stale.
  // Without those reads a missed invalidation could pass unnoticed.
  for (const auto& [what, change] : steps) {
    (void)d.localToWorldMatrix(), (void)d.position(), (void)d.rotation(), (void)d.lossyScale();
    (void)c.position();  // something between remembers too
    change();
    const WorldValues want = Recompute(d);
    // Exact equality is intended here, because a tolerance could hide a value left over from a
    // small change.
    EXPECT_EQ(d.localToWorldMatrix(), want.matrix) << what;
    EXPECT_EQ(d.position(), want.position) << what;
    EXPECT_EQ(d.rotation(), want.rotation) << what;
    EXPECT_EQ(d.lossyScale(), want.scale) << what;
    // The parent is checked too: it must follow changes above it and stay put when only its child
    // changes.
    EXPECT_EQ(c.position(), Recompute(c).position) << what;
  }
}

// The path search has to pass through the inactive b to reach c. The walk finishes b's whole
// subtree before it goes on to the sibling d, hence "abcd".
TEST(TransformTest, FindByPathIncludesInactiveAndWalkIsPreOrder) {
  World world;
  GameObject& a = world.CreateObject("a");
  GameObject& b = world.CreateObject("b", &a.transform());
  GameObject& c = world.CreateObject("c", &b.transform());
  world.CreateObject("d", &a.transform());
  b.SetActive(false);
  EXPECT_EQ(a.transform().Find("b/c"), &c.transform());
  // A path whose last part is missing gives null, not the deepest object that did match.
  EXPECT_EQ(a.transform().Find("b/x"), nullptr);
  std::string order;
  a.transform().Walk([&](Transform& t) { order += t.gameObject().name(); });
  EXPECT_EQ(order, "abcd");
}

TEST(SmoothDampTest, StepsMatchTheFormulaAndNeverOvershoot) {
  // One hand-computed step: c=0, g=10, v=0, T=0.3, dt=0.02.
  float v = 0.0f;
  float omega = 2.0f / 0.3f, x = omega * 0.02f;
  // The polynomial approximates exp(-x). Here x is about 0.1333 and k about 0.8753, so with u =
  // -1.3333 the expected value is 10 - 11.3333 * 0.8753, about 0.08.
  float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float u = (0.0f + omega * -10.0f) * 0.02f;
  float expected = 10.0f + (-10.0f + u) * k;
  EXPECT_FLOAT_EQ(Mathf::SmoothDamp(0.0f, 10.0f, v, 0.3f, 0.02f), expected);

  // Step sizes run from far below the 0.2 s smoothing time to far above it. The target is
  // approached from below and then from above, and the velocity is carried from call to call as in
  // real use.
  for (float dt : {0.001f, 0.02f, 0.1f, 1.0f, 10.0f}) {
    float c = 0.0f, vel = 0.0f;
    for (int i = 0; i < 500; ++i) {
      c = Mathf::SmoothDamp(c, 5.0f, vel, 0.2f, dt);
      ASSERT_LE(c, 5.0f) << "dt " << dt;
    }
    float d = 5.0f, vd = 0.0f;
    for (int i = 0; i < 500; ++i) {
      d = Mathf::SmoothDamp(d, -3.0f, vd, 0.2f, dt);
      ASSERT_GE(d, -3.0f) << "dt " << dt;
    }
  }
  // A velocity that would carry past the target stops at it and is zeroed.
  float vz = 1000.0f;
  EXPECT_FLOAT_EQ(Mathf::SmoothDamp(4.0f, 5.0f, vz, 0.3f, 0.1f), 5.0f);
  EXPECT_FLOAT_EQ(vz, 0.0f);
}

TEST(MathfTest, Helpers) {
  EXPECT_FLOAT_EQ(Mathf::Repeat(370.0f, 360.0f), 10.0f);
  EXPECT_FLOAT_EQ(Mathf::Repeat(-10.0f, 360.0f), 350.0f);
  // The result is the shorter signed turn, so 350 to 10 is +20 across the wrap, and the reverse is
  // -20 instead of 340.
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350.0f, 10.0f), 20.0f);
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10.0f, 350.0f), -20.0f);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0.0f, 1.0f, 0.3f), 0.3f);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0.0f, 0.2f, 0.3f), 0.2f);
  Vector3 m = Mathf::MoveTowards(Vector3{0, 0, 0}, Vector3{0, 0, 10}, 4.0f);
  EXPECT_FLOAT_EQ(m.z, 4.0f);
  EXPECT_FLOAT_EQ(Mathf::Clamp(5.0f, 0.0f, 1.0f), 1.0f);
  // The factor 2 is clamped to 1, so the result stops at the end value.
  EXPECT_FLOAT_EQ(Mathf::Lerp(0.0f, 10.0f, 2.0f), 10.0f);
}

// Integer ranges leave out the upper end, while float ranges may return it. With 2000 draws over
// three values, both 0 and 2 are expected to turn up.
TEST(RandomTest, RangesIncludeOrExcludeTheirEnds) {
  Random::Seed(7);
  bool sawMin = false, sawMaxMinusOne = false;
  for (int i = 0; i < 2000; ++i) {
    int r = Random::Range(0, 3);
    ASSERT_GE(r, 0);
    ASSERT_LT(r, 3);
    sawMin |= r == 0;
    sawMaxMinusOne |= r == 2;
    float f = Random::Range(1.0f, 3.0f);
    ASSERT_GE(f, 1.0f);
    ASSERT_LE(f, 3.0f);
  }
  EXPECT_TRUE(sawMin && sawMaxMinusOne);
  // An empty integer range returns its lower end.
  EXPECT_EQ(Random::Range(4, 4), 4);
  Random::Seed(99);
  float a = Random::Range(0.0f, 1.0f);
  // Seeding again with the same number must restart the same sequence.
  Random::Seed(99);
  EXPECT_EQ(a, Random::Range(0.0f, 1.0f));
}

TEST(RefTest, ReadsNoneAfterRemovalAndComparesByTarget) {
  World world;
  GameObject& a = world.CreateObject("a");
  Ref<GameObject> r1(a), r2(a), none;
  EXPECT_TRUE(r1 == r2);
  EXPECT_FALSE(r1 == none);
  Ref<Transform> t(a.transform());
  world.Destroy(a);
  // The references are checked after a frame has run, once the removal has been carried out. The
  // transform goes together with its object, and a reference to something gone equals an empty
  // one.
  world.Frame();
  EXPECT_FALSE(r1);
  EXPECT_FALSE(t);
  EXPECT_TRUE(r1 == none);
}

}  // namespace
