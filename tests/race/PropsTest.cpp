/*
 * Checks what a balloon's blast and a breakable item's break and clean-up leave behind, using
 * single props with no racer. The tests call the action on the component themselves, directly or
 * by name, so no collision is involved. Time then moves only through the world's frames, and the
 * results are read back from the scene, the audio source, the animator or the captured log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RaceFixtures.h"
#include "race/BallonBlast.h"
#include "race/BreakableItem.h"
#include "support/LogCapture.h"

using namespace engine;
using namespace race_test;

namespace {

class PropsTest : public RaceTest {
 protected:
  // Looks at root objects only, so an effect parented to something would not be counted. The
  // pointers are a snapshot and go stale once an effect is destroyed.
  std::vector<GameObject*> Effects() const {
    std::vector<GameObject*> out;
    for (GameObject* go : world.RootObjects()) {
      if (go->name() == "BlastEffect") out.push_back(go);
    }
    return out;
  }
};

// Every blast spawns its own effect where the balloon stands, facing forward, and destroys it 2 s
// of game time after its own creation; it plays the pop and hides the balloon again.
TEST_F(PropsTest, EveryBlastSpawnsItsOwnEffectForTwoSeconds) {
  GameObject& balloon = track.Balloon(5.0f, 1.0f);
  // The turn makes the rotation check below meaningful: an effect that copied the balloon's 40
  // degrees would fail against identity.
  balloon.transform().SetEulerAngles({0.0f, 40.0f, 0.0f});
  auto& blast = *balloon.GetComponent<BallonBlast>();
  auto& pop = *balloon.GetComponent<AudioSource>();
  GameObject& mesh = balloon.transform().Find("BalloonMesh")->gameObject();
  world.Frame();

  blast.Blast();
  ASSERT_EQ(Effects().size(), 1u);
  GameObject* first = Effects()[0];
  EXPECT_TRUE(first->activeSelf());
  EXPECT_EQ(first->transform().position(), balloon.transform().position());
  EXPECT_EQ(first->transform().rotation(), kIdentity);
  EXPECT_TRUE(pop.isPlaying());
  EXPECT_FALSE(mesh.activeSelf());

  Run(0.5f);
  // Undo what the first blast did, so that the checks after the second one prove it hides the mesh
  // and plays the pop again.
  mesh.SetActive(true);
  pop.Stop();
  blast.Blast();
  EXPECT_EQ(Effects().size(), 2u);
  EXPECT_TRUE(pop.isPlaying());
  EXPECT_FALSE(mesh.activeSelf());

  // Taken while the effect is still alive, because the raw pointer must not be used after the
  // destruction.
  Ref<GameObject> firstRef(first);
  Run(1.45f);  // 1.95 s after the first blast
  EXPECT_EQ(Effects().size(), 2u);
  // Now 2.05 s after the first blast but only 1.55 s after the second, so exactly one effect
  // remains.
  Run(0.1f);
  EXPECT_TRUE(firstRef.IsNone());
  EXPECT_EQ(Effects().size(), 1u);
  Run(0.5f);
  EXPECT_TRUE(Effects().empty());
}

TEST_F(PropsTest, BlastEffectsFollowGameTime) {
  GameObject& balloon = track.Balloon(5.0f);
  world.Frame();
  balloon.GetComponent<BallonBlast>()->Blast();
  Time::SetTimeScale(0.5f);
  Run(3.9f);  // 1.95 s of game time
  EXPECT_EQ(Effects().size(), 1u);
  // 4.1 s of real time at half speed is 2.05 s of game time, just past the lifetime.
  Run(0.2f);
  EXPECT_TRUE(Effects().empty());
}

TEST_F(PropsTest, BreakRunsTheBreakActionsAndTheBreakAnimation) {
  GameObject& obstacle = track.Obstacle(3.0f);
  auto& item = *obstacle.GetComponent<BreakableItem>();
  std::vector<std::string> order;
  item.OnBreak.AddListener(
      [&] { order.push_back("OnBreak:" + obstacle.GetComponent<Animator>()->currentState()); });
  world.Frame();
  EXPECT_TRUE(Operations::Call(item, "Break"));
  world.Frame();
  EXPECT_EQ(order, (std::vector<std::string>{"OnBreak:Idle"}));
  EXPECT_EQ(obstacle.GetComponent<Animator>()->currentState(), "Break");
}

TEST_F(PropsTest, BreakFindsTheAnimatorOnAParent) {
  GameObject* piece;
  {
    World::ConstructionScope scope(world);
    GameObject& fence = world.CreateObject("Fence");
    // Only the fence has an animator, so the plank's Break has to search upwards.
    fence.AddComponent<Animator>().SetController(ShapeAnimatorController(0.5f));
    piece = &world.CreateObject("Plank", &fence.transform());
    piece->AddComponent<BreakableItem>();
  }
  world.Frame();
  piece->GetComponent<BreakableItem>()->Break();
  world.Frame();
  EXPECT_EQ(piece->transform().parent()->GetComponent<Animator>()->currentState(), "Break");
}

TEST_F(PropsTest, BreakWithoutAnAnimatorReportsIt) {
  GameObject& crate = world.CreateObject("Crate");
  auto& item = crate.AddComponent<BreakableItem>();
  int broke = 0;
  item.OnBreak.AddListener([&] { ++broke; });
  test::LogCapture logs;
  item.Break();
  logs.Stop();
  // The missing animator must not keep the listeners from running.
  EXPECT_EQ(broke, 1);
  ASSERT_EQ(logs.errors.size(), 1u);
  EXPECT_NE(logs.errors[0].find("Crate"), std::string::npos);
}

// The pieces begin to shrink 0.5 s of real time after CleanUp and are gone 0.3 s later.
TEST_F(PropsTest, CleanUpShrinksThePiecesAwayAfterHalfASecond) {
  GameObject& obstacle = track.Obstacle(3.0f);
  auto& item = *obstacle.GetComponent<BreakableItem>();
  world.Frame();
  EXPECT_TRUE(Operations::Call(item, "CleanUp"));
  Run(0.49f);
  for (const auto& chunk : item.chunks) EXPECT_EQ(chunk->localScale(), Vec3::one);
  // 0.59 s lies inside the shrink, which spans 0.5 s to 0.8 s; the last check comes at 0.84 s.
  Run(0.1f);
  bool shrinking = false;
  for (const auto& chunk : item.chunks) shrinking |= chunk->localScale() != Vec3::one;
  EXPECT_TRUE(shrinking);
  Run(0.25f);
  for (const auto& chunk : item.chunks) EXPECT_EQ(chunk->localScale(), Vec3::zero);
}

}  // namespace
