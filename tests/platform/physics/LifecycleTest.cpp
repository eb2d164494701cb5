// Which body a collider belongs to, and how bodies and colliders enter and leave the world.

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

using LifecycleTest = PhysicsFixture;

// Ownership is found by walking up the parents to the first body, so the wheel belongs to the
// trailer although the racer above has a body too. A collider with no body above it is static and
// reads nullptr.
TEST_F(LifecycleTest, CollidersBelongToTheNearestBodyAbove) {
  GameObject& racer = world.CreateObject("racer");
  auto& racerBody = racer.AddComponent<Rigidbody>(Weightless());
  GameObject& seat = world.CreateObject("seat", &racer.transform());
  auto& seatBox = seat.AddComponent<BoxCollider>();
  GameObject& trailer = world.CreateObject("trailer", &racer.transform());
  auto& trailerBody = trailer.AddComponent<Rigidbody>(Weightless());
  GameObject& wheel = world.CreateObject("wheel", &trailer.transform());
  auto& wheelBall = wheel.AddComponent<SphereCollider>();
  GameObject& post = world.CreateObject("post");
  auto& postBox = post.AddComponent<BoxCollider>();
  EXPECT_EQ(seatBox.attachedRigidbody(), &racerBody);
  EXPECT_EQ(wheelBall.attachedRigidbody(), &trailerBody);
  EXPECT_EQ(postBox.attachedRigidbody(), nullptr);
  EXPECT_EQ(physics().bodyCount(), 2);
  EXPECT_EQ(physics().colliderCount(), 3);

  // Re-parented by code: the collider follows its new parent's body from the next step.
  post.transform().SetParent(&trailer.transform());
  // A change of parent is picked up by a step, unlike adding a body, which takes over its
  // colliders at once, as the crate shows.
  Ticks(1);
  EXPECT_EQ(postBox.attachedRigidbody(), &trailerBody);

  // A body added above static colliders takes them.
  GameObject& crate = world.CreateObject("crate");
  auto& crateBox = crate.AddComponent<BoxCollider>();
  EXPECT_EQ(crateBox.attachedRigidbody(), nullptr);
  auto& crateBody = crate.AddComponent<Rigidbody>();
  EXPECT_EQ(crateBox.attachedRigidbody(), &crateBody);

  // Destroying the trailer's body hands its colliders to the racer's.
  world.Destroy(&trailerBody);
  Ticks(1);
  EXPECT_EQ(wheelBall.attachedRigidbody(), &racerBody);
}

// Counts follow the active state straight away, without a step. An object counts only if its
// parents are active too, so switching off the racer also removes the boat.
TEST_F(LifecycleTest, InactiveObjectsAreOutOfTheWorld) {
  GameObject& racer = world.CreateObject("racer");
  GameObject& human = world.CreateObject("human", &racer.transform());
  human.AddComponent<Rigidbody>(Weightless());
  human.AddComponent<CapsuleCollider>();
  GameObject& boat = world.CreateObject("boat", &racer.transform());
  boat.AddComponent<Rigidbody>(Weightless());
  boat.AddComponent<CapsuleCollider>();
  boat.SetActive(false);
  EXPECT_EQ(physics().bodyCount(), 1);
  EXPECT_EQ(physics().colliderCount(), 1);
  human.SetActive(false);
  boat.SetActive(true);
  EXPECT_EQ(physics().bodyCount(), 1);
  racer.SetActive(false);
  EXPECT_EQ(physics().bodyCount(), 0);
  EXPECT_EQ(physics().colliderCount(), 0);
  // Destroying objects that have already left must not take them out a second time, so the count
  // stays at 0.
  world.Destroy(racer);
  Ticks(1);
  EXPECT_EQ(physics().bodyCount(), 0);
}

TEST_F(LifecycleTest, BuiltInAConstructionScopeEntersWhenTheTreeIsDone) {
  GameObject* shape;
  {
    // While the scope is open nothing enters the physics world, so the root's position and the
    // order in which collider and body are added cannot leave a half-built state behind.
    World::ConstructionScope scope(world);
    GameObject& root = world.CreateObject("racer");
    root.transform().SetPosition({0, 0, 50});
    shape = &world.CreateObject("shape", &root.transform());
    shape->AddComponent<BoxCollider>();
    shape->AddComponent<Rigidbody>(Weightless());
    EXPECT_EQ(physics().bodyCount(), 0);
  }
  EXPECT_EQ(physics().bodyCount(), 1);
  RaycastHit hit;
  // No step has run since the scope closed: the box is already at its parent's z = 50 and attached
  // to its body.
  ASSERT_TRUE(Physics::Raycast({0, 5, 50}, Vec3::down, hit, 10));
  EXPECT_EQ(hit.collider->attachedRigidbody(), shape->GetComponent<Rigidbody>());
}

// Awake switches the object off while SetActive(true) is still switching it on. The body and
// collider, which come later in the component order, must then not enter the world.
TEST_F(LifecycleTest, ObjectHiddenByItsOwnAwakeLeavesNoBodyBehind) {
  struct HideOnAwake : Component {
    void Awake() override { gameObject().SetActive(false); }
  };
  GameObject& go = world.CreateObject("prop");
  // Inactive while it is being put together, so that Awake waits for the SetActive(true) below,
  // when all the components are present.
  go.SetActive(false);
  go.AddComponent<HideOnAwake>();  // comes before the body and collider
  go.AddComponent<Rigidbody>(Weightless());
  go.AddComponent<SphereCollider>(1.0f);
  go.SetActive(true);  // Awake hides it again at once
  EXPECT_FALSE(go.activeInHierarchy());
  Ticks(1);
  EXPECT_EQ(physics().bodyCount(), 0);
  EXPECT_EQ(physics().colliderCount(), 0);
  RaycastHit hit;
  // There is no floor in this scene, so a hit could come only from the prop.
  EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vec3::down, hit, 10));
  // Awake does not run a second time, so the object now stays active and enters at once.
  go.SetActive(true);
  EXPECT_EQ(physics().bodyCount(), 1);
  EXPECT_TRUE(Physics::Raycast({0, 5, 0}, Vec3::down, hit, 10));
}

TEST_F(LifecycleTest, WorldTeardownWithContactsIsQuiet) {
  Floor();
  Record(Ball("ball", {0, 0.5f, 0}));
  Box("Gate", "Water", {0, 0.5f, 0}, {2, 2, 2}, true);
  Ticks(3);
  // Makes sure there are live contacts when the world is torn down. The teardown comes after the
  // test body, so no expectation here covers it; it simply has to finish without a crash.
  EXPECT_FALSE(log.empty());
}  // the world goes with bodies and colliders in contact

TEST_F(LifecycleTest, ReferencesToColliderReadAsNoneAfterDestroy) {
  GameObject& rock = Box("Rock", "Obstacle", {0, 0, 0}, {1, 1, 1});
  // Taken while the rock is alive; once the rock is destroyed the reference must read as none
  // instead of pointing at a dead collider.
  Ref<Collider> ref(rock.GetComponent<BoxCollider>());
  world.Destroy(rock);
  Ticks(1);
  EXPECT_TRUE(ref.IsNone());
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vec3::down, hit, 10));
}

}  // namespace
}  // namespace physics_test
