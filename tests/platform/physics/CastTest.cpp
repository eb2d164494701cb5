// Ray and sphere casts in a world: nearest hit, tags, lengths, masks, triggers, own colliders.

#include <cmath>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "support/LogCapture.h"

namespace physics_test {
namespace {

constexpr int kHiddenLayer = 8;

// A runner standing at the origin with the probes of the motion rules in mind: a wall tagged
// "Cliff" 5 ahead, a box beyond it, a trigger of water to the right, and a box on a hidden layer
// behind.
class CastTest : public PhysicsFixture {
 protected:
  void SetUp() override {
    Floor();
    Runner("runner", {0, 0, 0});
    Box("Cliff", "Cliff", {0, 1, 5}, {4, 2, 1});                          // front face at z = 4.5
    Box("Far", "Far", {0, 1, 9}, {4, 2, 1});                              // front face at z = 8.5
    Box("Water", "Water", {5, 0.5f, 0}, {2, 1, 2}, true);                 // trigger, left face at x = 4
    Box("Hidden", "Hidden", {0, 1, -5}, {4, 2, 1}, false, kHiddenLayer);  // face at z = -4.5
  }
};

struct CastCase {
  const char* what;
  bool sphere;
  float radius;
  Vector3 origin;
  Vector3 direction;
  float maxDistance;
  LayerMask mask;
  const char* tag;  // nullptr: no hit
  float distance;
};

TEST_F(CastTest, NearestHitDistanceAndTagForEachPlacement) {
  const LayerMask noHidden = ~(1u << kHiddenLayer);
  const CastCase cases[] = {
      // The ground probe starts inside the runner's own capsule, which it must not report.
      {"ground probe below", true, 0.05f, {0, 1, 0.01f}, Vec3::down, 1.2f, kAllLayers, "Ground", 0.95f},
      {"ground probe too short", true, 0.05f, {0, 1, 0.01f}, Vec3::down, 0.9f, kAllLayers, nullptr, 0},
      // The front probe starts inside the capsule as well.
      {"front ray ahead", false, 0, {0, 0.5f, -0.5f}, Vec3::forward, 10, kAllLayers, "Cliff", 5.0f},
      {"front ray beyond its length",
       false,
       0,
       {0, 0.5f, -0.5f},
       Vec3::forward,
       4.9f,
       kAllLayers,
       nullptr,
       0},
      {"front sphere ahead", true, 1.5f, {0, 0.5f, -0.5f}, Vec3::forward, 10, kAllLayers, "Cliff", 3.5f},
      {"wall behind the ray", false, 0, {0, 0.5f, 6}, Vec3::forward, 2, kAllLayers, nullptr, 0},
      {"past the wall to the next one", false, 0, {0, 0.5f, 6}, Vec3::forward, 10, kAllLayers, "Far", 2.5f},
      {"backwards onto the hidden layer",
       false,
       0,
       {0, 0.5f, -1},
       Vec3::back,
       10,
       kAllLayers,
       "Hidden",
       3.5f},
      {"hidden layer masked out", false, 0, {0, 0.5f, -1}, Vec3::back, 10, noHidden, nullptr, 0},
      {"only the hidden layer", false, 0, {0, 3, 0.01f}, Vec3::down, 10, 1u << kHiddenLayer, nullptr, 0},
      // Starting inside the wall: the wall is skipped, the box beyond it is found.
      {"sphere overlapping the wall at its start",
       true,
       0.2f,
       {0, 1, 5},
       Vec3::forward,
       10,
       kAllLayers,
       "Far",
       3.3f},
      {"ray from inside the wall", false, 0, {0, 1, 5}, Vec3::forward, 10, kAllLayers, "Far", 3.5f},
      {"trigger volumes count by default",
       false,
       0,
       {0, 0.5f, 0},
       Vec3::right,
       10,
       kAllLayers,
       "Water",
       4.0f},
      {"straight down from above the runner",
       false,
       0,
       {0, 5, 0},
       Vec3::down,
       10,
       kAllLayers,
       "Untagged",
       3.0f},
      {"a long ray leaving the world",
       false,
       0,
       {0, 50, 0},
       Vec3::up,
       Mathf::Infinity,
       kAllLayers,
       nullptr,
       0},
      {"an endless ray down",
       false,
       0,
       {30, 50, 30},
       Vec3::down,
       Mathf::Infinity,
       kAllLayers,
       "Ground",
       50.0f},
  };
  for (const CastCase& c : cases) {
    SCOPED_TRACE(c.what);
    RaycastHit hit;
    bool hits = c.sphere ? Physics::SphereCast(c.origin, c.radius, c.direction, hit, c.maxDistance, c.mask)
                         : Physics::Raycast(c.origin, c.direction, hit, c.maxDistance, c.mask);
    ASSERT_EQ(hits, c.tag != nullptr);
    if (!hits) continue;
    EXPECT_EQ(hit.collider->tag(), c.tag);
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    EXPECT_NEAR(glm::length(hit.normal), 1.0f, 1e-4f);
    EXPECT_LT(glm::dot(hit.normal, c.direction), 0.0f);
  }
}

TEST_F(CastTest, TriggersCanBeLeftOutOfCasts) {
  RaycastHit hit;
  Physics::SetQueriesHitTriggers(false);
  EXPECT_FALSE(Physics::queriesHitTriggers());
  EXPECT_FALSE(Physics::Raycast({0, 0.5f, 0}, Vec3::right, hit, 10));
  Physics::SetQueriesHitTriggers(true);
  ASSERT_TRUE(Physics::Raycast({0, 0.5f, 0}, Vec3::right, hit, 10));
  EXPECT_EQ(hit.collider->name(), "Water");
}

TEST_F(CastTest, HitReportsPointNormalAndTheBodyBehindTheCollider) {
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 5, 0}, Vec3::down, hit, 10));
  EXPECT_EQ(hit.gameObject()->name(), "runner");
  EXPECT_EQ(hit.rigidbody(), hit.gameObject()->GetComponent<Rigidbody>());
  EXPECT_NEAR(hit.point.y, 2.0f, 1e-4f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);

  // A collider on a child of a body: the object is the child's, the transform the body's.
  GameObject& car = world.CreateObject("car");
  car.transform().SetPosition({20, 0, 0});
  car.AddComponent<Rigidbody>(Weightless());
  GameObject& roof = world.CreateObject("roof", &car.transform());
  roof.transform().SetLocalPosition({0, 2, 0});
  roof.AddComponent<BoxCollider>(Vector3{2, 0.2f, 2});
  ASSERT_TRUE(Physics::Raycast({20, 5, 0}, Vec3::down, hit, 10));
  EXPECT_EQ(hit.gameObject(), &roof);
  EXPECT_EQ(hit.transform(), &car.transform());
  EXPECT_EQ(hit.rigidbody(), car.GetComponent<Rigidbody>());
  EXPECT_NEAR(hit.distance, 2.9f, 1e-4f);
}

TEST_F(CastTest, DefaultMaskSkipsTheIgnoreRaycastLayer) {
  Box("Glass", "Glass", {0, 1, 2}, {4, 2, 0.2f}, false, kIgnoreRaycastLayer);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0.5f, -0.5f}, Vec3::forward, hit, 10));
  EXPECT_EQ(hit.collider->name(), "Cliff");
  ASSERT_TRUE(Physics::Raycast({0, 0.5f, -0.5f}, Vec3::forward, hit, 10, kAllLayers));
  EXPECT_EQ(hit.collider->name(), "Glass");
}

TEST_F(CastTest, CastsSeeBodiesAndCollidersWhereTheLastStepLeftThem) {
  GameObject& ball = Ball("ball", {0, 10, 20}, 0.5f, Weightless());
  ball.AddComponent<VelocityDriver>(Vector3{0, 0, 5});
  Ticks(10);  // 1 m along z
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 20, 21}, Vec3::down, hit, 20));
  EXPECT_EQ(hit.collider->name(), "ball");
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);

  // A static collider moved by code is seen at its new place from the next step on, or at once
  // after SyncTransforms.
  GameObject& far = *world.Find("Far");
  far.transform().SetPosition({0, 1, 30});
  ASSERT_TRUE(Physics::Raycast({0, 0.5f, 6}, Vec3::forward, hit, 10));
  EXPECT_EQ(hit.collider->name(), "Far");
  Physics::SyncTransforms();
  EXPECT_FALSE(Physics::Raycast({0, 0.5f, 6}, Vec3::forward, hit, 10));
  far.transform().SetPosition({0, 1, 9});
  Ticks(1);
  EXPECT_TRUE(Physics::Raycast({0, 0.5f, 6}, Vec3::forward, hit, 10));
}

TEST_F(CastTest, ColliderChangesReachCastsAtOnce) {
  RaycastHit hit;
  auto& cliff = *world.Find("Cliff")->GetComponent<BoxCollider>();
  cliff.SetSize({4, 2, 3});  // front face now at z = 3.5
  ASSERT_TRUE(Physics::Raycast({0, 0.5f, -0.5f}, Vec3::forward, hit, 10));
  EXPECT_NEAR(hit.distance, 4.0f, 1e-4f);
  cliff.SetCenter({0, 0, 2});  // and back at 5.5
  ASSERT_TRUE(Physics::Raycast({0, 0.5f, -0.5f}, Vec3::forward, hit, 10));
  EXPECT_NEAR(hit.distance, 6.0f, 1e-4f);
  cliff.SetEnabled(false);
  ASSERT_TRUE(Physics::Raycast({0, 0.5f, -0.5f}, Vec3::forward, hit, 10));
  EXPECT_EQ(hit.collider->name(), "Far");
  GameObject& big = Box("Big", "Big", {0, 1, 3}, {1, 1, 1});
  big.transform().SetLocalScale({4, 2, 2});  // scaled before the world places it
  ASSERT_TRUE(Physics::Raycast({0, 0.5f, -0.5f}, Vec3::forward, hit, 10));
  EXPECT_EQ(hit.collider->name(), "Big");
  EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);
}

TEST_F(CastTest, UnusableCastsHitNothing) {
  test::LogCapture logs;
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vec3::zero, hit, 10));
  EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vec3::down, hit, 0));
  EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vec3::down, hit, -3));
  EXPECT_FALSE(Physics::SphereCast({0, 5, 0}, -1, Vec3::down, hit, 10));
  EXPECT_FALSE(Physics::Raycast({NAN, 5, 0}, Vec3::down, hit, 10));
  logs.Stop();
  EXPECT_EQ(logs.warnings.size(), 1u);  // the bad numbers, once
  // The direction need not be of unit length.
  ASSERT_TRUE(Physics::Raycast({0, 5, 0}, Vec3::down * 7.0f, hit, 10));
  EXPECT_NEAR(hit.distance, 3.0f, 1e-4f);
}

TEST(CastWithoutPhysics, AWorldWithoutCollidersHitsNothing) {
  World w;
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vec3::down, hit));
  EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, 1, Vec3::down, hit));
  EXPECT_TRUE(Physics::queriesHitTriggers());
}

TEST_F(CastTest, VehicleFilterSkipsItsOwnBody) {
  GameObject& car = world.CreateObject("car");
  car.transform().SetPosition({-20, 0.5f, 0});
  auto& rb = car.AddComponent<Rigidbody>(Weightless());
  car.AddComponent<BoxCollider>(Vector3{2, 1, 4});
  QueryFilter filter;
  filter.ignoreBody = &rb;
  RaycastHit hit;
  ASSERT_TRUE(physics().Raycast({-20, 3, 0}, Vec3::down, hit, 10, filter));
  EXPECT_EQ(hit.collider->name(), "Floor");
  ASSERT_TRUE(physics().Raycast({-20, 3, 0}, Vec3::down, hit, 10));
  EXPECT_EQ(hit.collider->name(), "car");
}

// Casts see static colliders wherever along the world they are: near cell edges, far away, moved
// far by code, very long, and met by casts short and long.
TEST(CastAlongTheWorld, StaticCollidersAreFoundWhereverTheyAre) {
  World world{std::make_unique<ManualClock>(0.02)};
  auto box = [&](const char* name, Vector3 at, Vector3 size) -> GameObject& {
    GameObject& go = world.CreateObject(name);
    go.transform().SetPosition(at);
    go.AddComponent<BoxCollider>(size);
    return go;
  };
  const float spots[] = {0.0f, 3.99f, 4.0f, 4.01f, -4.0f, -0.01f, 250.0f, -5000.0f};
  std::vector<GameObject*> pads;
  for (float z : spots) pads.push_back(&box("pad", {20, 0, z}, {1, 1, 0.02f}));
  GameObject& rail = box("rail", {-20, 0, 0}, {1, 1, 1000});  // longer than any cell
  GameObject& mover = box("mover", {40, 0, 250}, {1, 1, 1});
  world.RunFrames(1);
  RaycastHit hit;
  for (float z : spots) {
    SCOPED_TRACE(z);
    ASSERT_TRUE(Physics::Raycast({20, 5, z}, Vec3::down, hit, 10));
    EXPECT_EQ(hit.collider->name(), "pad");
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    EXPECT_TRUE(Physics::SphereCast({20, 5, z + 0.3f}, 0.35f, Vec3::down, hit, 10));
  }
  for (float z : {-499.0f, 0.0f, 499.0f}) EXPECT_TRUE(Physics::Raycast({-20, 5, z}, Vec3::down, hit, 10));
  // Along the world: from far behind to the first pad ahead.
  ASSERT_TRUE(Physics::Raycast({20, 0, -1000}, Vec3::forward, hit, 2000));
  EXPECT_NEAR(hit.distance, 1000.0f - 4.01f, 1e-2f);
  ASSERT_TRUE(Physics::Raycast({20, 0, 200}, Vec3::forward, hit, 100));
  EXPECT_NEAR(hit.distance, 50.0f - 0.01f, 1e-3f);
  // Moved by code a long way: gone from the old place, found at the new one.
  mover.transform().SetPosition({40, 0, -250});
  Physics::SyncTransforms();
  EXPECT_FALSE(Physics::Raycast({40, 5, 250}, Vec3::down, hit, 10));
  ASSERT_TRUE(Physics::Raycast({40, 5, -250}, Vec3::down, hit, 10));
  EXPECT_EQ(hit.collider->name(), "mover");
  // Gone from the world: never found again.
  world.Destroy(*pads[6]);
  world.Destroy(rail);
  world.RunFrames(1);
  EXPECT_FALSE(Physics::Raycast({20, 5, 250}, Vec3::down, hit, 10));
  EXPECT_FALSE(Physics::Raycast({-20, 5, 0}, Vec3::down, hit, 10));
  EXPECT_TRUE(Physics::Raycast({20, 5, 4}, Vec3::down, hit, 10));
}

}  // namespace
}  // namespace physics_test
