/*
 * Exercises the balloon and the breakable obstacle that the prop factories build, first as
 * assembled objects and then in action. Each fixture test gets its own world, builds a prop in it,
 * triggers it by a direct call to Blast or Break, and steps time with Run to compare what is left
 * at chosen moments. The waits add up, so a changed duration shifts every later check in the same
 * test. The last test looks at the generated break animation as data, without playing it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PropFixture.h"
#include "animation/Animator.h"
#include "audio/AudioSource.h"
#include "graphics/MeshRenderer.h"
#include "graphics/ParticleSystem.h"
#include "race/BallonBlast.h"
#include "race/BreakableItem.h"
#include "race/TerrainTags.h"
#include "scenes/TrackProps.h"

using namespace engine;
using namespace props_test;

namespace {

// Searches the root objects by name, so a blast's effect has to be created without a parent to be
// counted. Callers index the result and take the later blast to be listed last.
std::vector<GameObject*> BlastEffects(World& world) {
  std::vector<GameObject*> out;
  for (GameObject* go : world.RootObjects()) {
    if (go->name() == "BlastEffect") out.push_back(go);
  }
  return out;
}

TEST_F(PropTest, BalloonCarriesTheBallTriggerAndTheBlast) {
  GameObject& balloon = MakeBalloon(world, nullptr, {2.0f, 1.0f, 12.0f}, TheLook(), 9);
  Transform* ball = balloon.transform().Find("Ball");
  ASSERT_NE(ball, nullptr);
  EXPECT_EQ(ball->tag(), TerrainTag::Ball);
  // The factory was given layer 9, yet the ball with the trigger must stay on layer 0.
  EXPECT_EQ(ball->gameObject().layer(), 0);  // the probes see it
  auto* trigger = ball->GetComponent<SphereCollider>();
  ASSERT_NE(trigger, nullptr);
  EXPECT_TRUE(trigger->isTrigger());
  // The ball's centre sits 1.1 above the balloon's own position: 1.0 + 1.1 = 2.1.
  EXPECT_TRUE(Near(ball->position(), {2.0f, 2.1f, 12.0f}));
  // What the runner looks for from the collider it touched.
  auto* blast = trigger->GetComponentInParent<BallonBlast>();
  ASSERT_NE(blast, nullptr);
  ASSERT_EQ(blast->meshes.size(), 1u);
  EXPECT_EQ(blast->meshes[0].Get(), &ball->gameObject());
  ASSERT_NE(blast->audioSource.Get(), nullptr);
  EXPECT_EQ(blast->audioSource->clip()->name(), "pop");
  world.Frame();
  EXPECT_FALSE(blast->audioSource->isPlaying());
}

// Two blasts in a row give two confetti bursts, each gone 2 s after its own blast, and two pops.
TEST_F(PropTest, TwoBlastsGiveTwoEffectsEachGoneAfterTwoSeconds) {
  GameObject& balloon = MakeBalloon(world, nullptr, {0.0f, 0.0f, 5.0f}, TheLook(), 9);
  auto& blast = *balloon.GetComponent<BallonBlast>();
  GameObject& ball = balloon.transform().Find("Ball")->gameObject();
  world.Frame();

  blast.Blast();
  EXPECT_FALSE(ball.activeSelf());
  EXPECT_TRUE(blast.audioSource->isPlaying());
  ASSERT_EQ(BlastEffects(world).size(), 1u);
  // Held as a Ref because the effect is destroyed during the test; IsNone can then be asked, where
  // a plain pointer would dangle.
  Ref<GameObject> first = BlastEffects(world)[0];
  EXPECT_TRUE(first->activeInHierarchy());
  EXPECT_TRUE(Near(first->transform().position(), {0.0f, 0.0f, 5.0f}));
  Transform* confetti = first->transform().Find("Confetti");
  ASSERT_NE(confetti, nullptr);
  // The effect's root is at the balloon's position, but the confetti bursts 1.1 higher, at the
  // ball's centre.
  EXPECT_TRUE(Near(confetti->position(), {0.0f, 1.1f, 5.0f}));
  world.Frame();
  EXPECT_GT(confetti->GetComponent<ParticleSystem>()->particleCount(), 0);

  Run(1.0);
  // Undo the first blast by hand: with the ball shown and the sound stopped, the checks below can
  // only pass if the second blast hides and plays again.
  ball.SetActive(true);
  blast.audioSource->Stop();
  blast.Blast();
  EXPECT_TRUE(blast.audioSource->isPlaying());
  EXPECT_FALSE(ball.activeSelf());
  ASSERT_EQ(BlastEffects(world).size(), 2u);
  Ref<GameObject> second = BlastEffects(world)[1];

  Run(0.95);  // about 1.97 s after the first blast
  EXPECT_FALSE(first.IsNone());
  // The first blast is now about 2.07 s old and the second 1.05 s, so only the first effect may be
  // gone. The next run brings the second to about 2.05 s.
  Run(0.1);
  EXPECT_TRUE(first.IsNone());
  EXPECT_FALSE(second.IsNone());
  Run(1.0);
  EXPECT_TRUE(second.IsNone());
  EXPECT_TRUE(BlastEffects(world).empty());
}

TEST_F(PropTest, BalloonTakesTheColourItIsGiven) {
  const Color pink = Color::FromHex("#FF5FA2");
  GameObject& balloon = MakeBalloon(world, nullptr, {0.0f, 0.0f, 0.0f}, TheLook(), 9, pink);
  auto* model = balloon.transform().Find("Ball/Model")->GetComponent<MeshRenderer>();
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->material()->color(), pink);
}

// ---- breakable obstacle

class ObstacleTest : public PropTest {
 protected:
  ObstacleTest() {
    obstacle = &MakeBreakableObstacle(world, nullptr, {0.0f, 0.0f, 8.0f}, TheLook(), 9);
    item = obstacle->GetComponent<BreakableItem>();
  }
  GameObject* obstacle = nullptr;
  BreakableItem* item = nullptr;
};

TEST_F(ObstacleTest, IsASolidObstacleMadeOfChunks) {
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(obstacle->tag(), TerrainTag::Obstacle);
  EXPECT_EQ(obstacle->layer(), 0);
  auto* box = obstacle->GetComponent<BoxCollider>();
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(box->isTrigger());
  EXPECT_EQ(box->size(), (Vector3{2.0f, 1.4f, 0.7f}));
  // Half the height of 1.4, so the box stands on the obstacle's origin instead of being sunk
  // halfway into the ground.
  EXPECT_TRUE(Near(box->center(), {0.0f, 0.7f, 0.0f}));
  EXPECT_EQ(item->chunks.size(), 6u);
  ASSERT_NE(obstacle->GetComponent<Animator>(), nullptr);
  world.Frame();
  EXPECT_EQ(obstacle->GetComponent<Animator>()->currentState(), "Idle");
}

// Break: sparks, the way opens, the chunks fly apart; the animation's end calls CleanUp, so the
// chunks begin to shrink 0.5 s later and are gone 0.3 s after that.
TEST_F(ObstacleTest, BreaksApartAndCleansUp) {
  world.SetRendering(true);  // as with a window: the pieces' animator is cosmetic
  world.Frame();
  std::vector<Vector3> rest;
  for (const auto& chunk : item->chunks) rest.push_back(chunk->localPosition());
  item->Break();
  // Checked before any frame runs: Break itself must open the way, not a later update.
  EXPECT_FALSE(obstacle->GetComponent<BoxCollider>()->enabled());
  EXPECT_TRUE(obstacle->transform().Find("Sparks")->GetComponent<ParticleSystem>()->isPlaying());
  Run(0.2);
  EXPECT_EQ(obstacle->GetComponent<Animator>()->currentState(), "Break");
  for (std::size_t k = 0; k < rest.size(); ++k) {
    EXPECT_GT(item->chunks[k]->localPosition().y, rest[k].y + 0.3f) << k;
    // Six chunks of 2/3 x 0.7 x 0.7, three across and two high, fill the 2.0 x 1.4 x 0.7 collider;
    // the factor 0.97 leaves thin gaps between them.
    EXPECT_TRUE(Near(item->chunks[k]->localScale(), Vector3{2.0f / 3.0f, 0.7f, 0.7f} * 0.97f)) << k;
  }
  Run(0.25 + 0.45);  // the animation ended about 0.05 s ago; its CleanUp waits 0.5 s
  for (const auto& chunk : item->chunks) EXPECT_GT(chunk->localScale().y, 0.6f);
  Run(0.1);
  bool shrinking = false;
  // A full chunk is 0.7 * 0.97 = 0.679 high, so 0.67 catches the very start of the shrinking, 1.0
  // s after Break. One chunk below it is enough.
  for (const auto& chunk : item->chunks) shrinking |= chunk->localScale().y < 0.67f;
  EXPECT_TRUE(shrinking);
  Run(0.35);
  for (const auto& chunk : item->chunks) EXPECT_TRUE(Near(chunk->localScale(), Vec3::zero));
}

// Headless, the pieces are not thrown (nobody sees them), but the break runs its course: the box
// opens at once, the animator plays the break, and its CleanUp shrinks the pieces away.
TEST_F(ObstacleTest, InAWorldNobodyDrawsThePiecesStayButTheBreakRunsItsCourse) {
  ASSERT_FALSE(world.rendering());
  world.Frame();
  std::vector<Vector3> rest;
  for (const auto& chunk : item->chunks) rest.push_back(chunk->localPosition());
  item->Break();
  EXPECT_FALSE(obstacle->GetComponent<BoxCollider>()->enabled());
  Run(0.2);
  EXPECT_EQ(obstacle->GetComponent<Animator>()->currentState(), "Break");
  // Compared exactly, not with Near: the pieces must not have moved at all.
  for (std::size_t k = 0; k < rest.size(); ++k) EXPECT_EQ(item->chunks[k]->localPosition(), rest[k]) << k;
  // Ends 1.35 s after Break, the same moment at which the rendered test expects the chunks to be
  // gone.
  Run(0.25 + 0.45 + 0.1 + 0.35);
  for (const auto& chunk : item->chunks) EXPECT_TRUE(Near(chunk->localScale(), Vec3::zero));
}

TEST(BreakAnimation, MovesEachChunkAwayAndEndsWithCleanUp) {
  World world;
  GameObject& a = world.CreateObject("A");
  a.transform().SetLocalPosition({-1.0f, 0.5f, 0.0f});
  GameObject& b = world.CreateObject("B");
  b.transform().SetLocalPosition({1.0f, 0.5f, 0.0f});
  // The point given lies midway between the two chunks, so outward means -x for A and +x for B.
  auto controller = MakeBreakAnimation({&a.transform(), &b.transform()}, {0.0f, 0.5f, 0.0f});
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(controller->Validate(), "");
  const int clip = controller->FindClip("Break");
  // Must hold before the cast below, which would turn a negative index into a huge one.
  ASSERT_GE(clip, 0);
  const AnimationClip& smash = controller->clips[static_cast<std::size_t>(clip)];
  ASSERT_EQ(smash.events.size(), 1u);
  EXPECT_EQ(smash.events[0].operation, "CleanUp");
  // The event sits on the clip's last instant, so the clean-up cannot cut the flight of the chunks
  // short.
  EXPECT_FLOAT_EQ(smash.events[0].time, smash.length);
  // The x curves end further out on each chunk's own side.
  for (const CurveBinding& c : smash.curves) {
    if (c.property != AnimatedProperty::LocalPositionX) continue;
    const float start = c.curve.Evaluate(0.0f), end = c.curve.Evaluate(smash.length);
    if (c.path == "A") {
      EXPECT_LT(end, start);
    } else {
      EXPECT_GT(end, start);
    }
  }
}

}  // namespace
