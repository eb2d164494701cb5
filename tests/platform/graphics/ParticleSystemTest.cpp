/*
 * Runs particle systems in a world with a manual clock, so that particle counts follow from frame
 * counts. A test usually starts from the Quiet settings, switches on the one source or behaviour
 * it is about, adds the system through Make and then steps the world. Emission over time, in
 * bursts, over distance and by Emit is covered, along with the play states, child systems, seeds,
 * motion and simulation space. Emit and Simulate act directly on a system, without a frame of the
 * world.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "graphics/Graphics.h"
#include "graphics/ParticleSystem.h"

using namespace engine;
using PS = ParticleSystem;

namespace {

// 50 frames per second on the manual clock: each frame is 0.02 s of game time.
struct ParticleTest : ::testing::Test {
  World world{std::make_unique<ManualClock>(0.02)};
  // The settings come in by value, so a test can change its own copy and pass it on to a second
  // system.
  PS& Make(PS::Settings s, const char* name = "fx") {
    GameObject& go = world.CreateObject(name);
    return go.AddComponent<PS>(std::move(s));
  }
  // A base that emits nothing by itself: particles stand still and outlive most tests at 10
  // seconds, and the fixed seed makes runs repeatable. Counts then change just through what the
  // test adds.
  static PS::Settings Quiet() {
    PS::Settings s;
    s.rateOverTime = 0;
    s.startLifetime = 10.0f;
    s.startSpeed = 0.0f;
    s.randomSeed = 42;
    return s;
  }
};

TEST_F(ParticleTest, RateOverTimeEmitsThatManyPerSecondOfGameTime) {
  PS::Settings s = Quiet();
  s.rateOverTime = 10;
  s.duration = 5;
  PS& ps = Make(s);
  EXPECT_TRUE(ps.isPlaying()) << "playOnAwake";
  // 50 frames of 0.02 s are one second, so a rate of 10 gives 10 particles.
  world.RunFrames(50);
  EXPECT_EQ(ps.particleCount(), 10);
  Time::SetTimeScale(0);
  world.RunFrames(50);
  EXPECT_EQ(ps.particleCount(), 10) << "a stopped clock stops the effect";
  // The time scale is still 0 here. The change reaches the running system, and another unscaled
  // second adds 10 more.
  ps.settings().useUnscaledTime = true;
  world.RunFrames(50);
  EXPECT_EQ(ps.particleCount(), 20) << "unscaled systems run on";
}

TEST_F(ParticleTest, BurstsFireAtTheirMomentsOfEachCycle) {
  PS::Settings s = Quiet();
  s.duration = 1.0f;
  s.looping = true;
  // The second burst fires twice per loop, at 0.5 and at 0.6 s. With lifetimes of 10 s nothing
  // dies, so the counts add up: 5, then 8, 11 and, with the first burst of the next loop, 16.
  s.bursts = {{.time = 0.0f, .count = 5}, {.time = 0.5f, .count = 3, .cycles = 2, .interval = 0.1f}};
  PS& ps = Make(s);
  world.RunFrames(1);
  EXPECT_EQ(ps.particleCount(), 5) << "a burst at 0 fires in the first step";
  world.RunFrames(25);  // t = 0.52
  EXPECT_EQ(ps.particleCount(), 8);
  world.RunFrames(5);  // t = 0.62
  EXPECT_EQ(ps.particleCount(), 11) << "second cycle of the burst";
  world.RunFrames(20);  // t = 1.02: the next loop began
  EXPECT_EQ(ps.particleCount(), 16);
}

TEST_F(ParticleTest, OneShotEndsWhenItsLastParticleDies) {
  PS::Settings s = Quiet();
  s.looping = false;
  s.duration = 0.2f;
  s.startLifetime = 0.5f;
  s.bursts = {{.time = 0.0f, .count = 4}};
  PS& ps = Make(s);
  world.RunFrames(15);  // 0.3 s: the cycle is over, particles live on
  // At 0.3 s the 0.2 s cycle is over but the 0.5 s lifetimes are not. Emitting and playing are
  // separate states: a system still plays while its particles live.
  EXPECT_FALSE(ps.isEmitting());
  EXPECT_TRUE(ps.isPlaying());
  EXPECT_EQ(ps.particleCount(), 4);
  // This reaches 0.6 s, past the lifetime of the particles from the first step.
  world.RunFrames(15);
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_FALSE(ps.isPlaying());
  EXPECT_TRUE(ps.isStopped());
  ps.Play();
  world.RunFrames(1);
  EXPECT_EQ(ps.particleCount(), 4) << "Play starts the cycle again";
}

TEST_F(ParticleTest, StopLetsParticlesLiveOutOrClearsThem) {
  PS::Settings s = Quiet();
  s.rateOverTime = 50;
  s.startLifetime = 0.5f;
  PS& ps = Make(s);
  world.RunFrames(10);
  int before = ps.particleCount();
  ASSERT_GT(before, 0);
  ps.Stop();
  // An explicit Stop ends playing at once, even with particles alive, unlike a cycle that runs
  // out.
  EXPECT_FALSE(ps.isPlaying());
  world.RunFrames(1);
  EXPECT_LE(ps.particleCount(), before) << "no new particles after Stop";
  EXPECT_GT(ps.particleCount(), 0);
  // 30 frames are 0.6 s, longer than the 0.5 s lifetime of the youngest particle.
  world.RunFrames(30);
  EXPECT_EQ(ps.particleCount(), 0);
  ps.Play();
  world.RunFrames(5);
  // The clearing has to happen inside Stop, as no frame runs before the count is read.
  ps.Stop(true, PS::StopBehavior::StopEmittingAndClear);
  EXPECT_EQ(ps.particleCount(), 0);
}

TEST_F(ParticleTest, SettingsMadeRightAfterAddingCount) {
  GameObject& go = world.CreateObject("fx");
  PS& ps = go.AddComponent<PS>();
  // Changed after AddComponent but before the first frame, and it must still keep the system from
  // playing.
  ps.settings().playOnAwake = false;
  world.RunFrames(20);
  EXPECT_FALSE(ps.isPlaying());
  EXPECT_EQ(ps.particleCount(), 0);
  ps.Emit(7);
  EXPECT_EQ(ps.particleCount(), 7) << "Emit works without playing";
  EXPECT_FALSE(ps.isPlaying());
}

TEST_F(ParticleTest, DeactivationClearsAndReactivationReplays) {
  PS::Settings s = Quiet();
  s.rateOverTime = 20;
  PS& ps = Make(s);
  world.RunFrames(10);
  ASSERT_GT(ps.particleCount(), 0);
  ps.gameObject().SetActive(false);
  // No frame has run since SetActive, so the particles are cleared within the call; the restart
  // further down is immediate in the same way.
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_FALSE(ps.isPlaying());
  world.RunFrames(10);
  ps.gameObject().SetActive(true);
  EXPECT_TRUE(ps.isPlaying());
  world.RunFrames(10);
  EXPECT_GT(ps.particleCount(), 0);
}

TEST_F(ParticleTest, PlayAndStopReachChildSystems) {
  PS::Settings s = Quiet();
  s.playOnAwake = false;
  s.rateOverTime = 10;
  PS& root = Make(s, "root");
  // Parenting through the transform is what makes this system a child that the calls on root can
  // reach.
  GameObject& child = world.CreateObject("child", &root.transform());
  PS& inner = child.AddComponent<PS>(s);
  root.Play();
  EXPECT_TRUE(inner.isPlaying());
  root.Stop(false);
  EXPECT_TRUE(inner.isPlaying()) << "without children only this system stops";
  // Without an argument the call includes the children, as Play and Pause do in this test.
  root.Stop();
  EXPECT_FALSE(inner.isPlaying());
  inner.Play(false);
  root.Pause();
  EXPECT_TRUE(inner.isPaused());
  world.RunFrames(10);
  // No frame ran between Play and Pause, so a particle here could only have been emitted while
  // paused. A playing system would have made about 2 in these 0.2 s.
  EXPECT_EQ(inner.particleCount(), 0);
}

TEST_F(ParticleTest, SameSeedSameParticles) {
  PS::Settings s;
  s.randomSeed = 9;
  s.startSpeed = {1.0f, 4.0f};
  s.startSize = {0.1f, 0.3f};
  s.shape = PS::Shape::Sphere;
  PS& a = Make(s, "a");
  PS& b = Make(s, "b");
  world.RunFrames(30);
  ASSERT_EQ(a.particleCount(), b.particleCount());
  ASSERT_GT(a.particleCount(), 0);
  for (int k = 0; k < a.particleCount(); ++k) {
    // Compared exactly, not within a tolerance: equal seeds must give the same random draws in the
    // same order.
    EXPECT_EQ(a.particles()[k].position, b.particles()[k].position);
    EXPECT_EQ(a.particles()[k].size, b.particles()[k].size);
  }
  // A seed of 0 means unseeded, so c and d must differ although their settings are the same.
  s.randomSeed = 0;
  PS& c = Make(s, "c");
  PS& d = Make(s, "d");
  world.RunFrames(5);
  ASSERT_GT(c.particleCount(), 0);
  EXPECT_NE(c.particles()[0].velocity, d.particles()[0].velocity) << "unseeded systems get different seeds";
}

TEST_F(ParticleTest, MotionGravityDragAndLifetimeChanges) {
  PS::Settings s = Quiet();
  s.shape = PS::Shape::Box;
  s.boxSize = Vector3{0.0f};
  s.startSpeed = 10.0f;  // straight up (+y)
  s.gravityModifier = 1.0f;
  s.startLifetime = 2.0f;
  s.endSize = 0.0f;
  s.endColor = Colors::white.WithAlpha(0.0f);
  PS& ps = Make(s);
  ps.Emit(1);
  // One second is half of the 2 s lifetime, so size and alpha are halfway to their end value of 0.
  // Gravity takes 9.81 off the speed of 10 and leaves 0.19.
  ps.Simulate(1.0f);
  const auto& p = ps.particles().at(0);
  EXPECT_NEAR(p.velocity.y, 10.0f - 9.81f, 1e-4f);
  EXPECT_NEAR(p.size, 0.5f * p.startSize, 1e-5f) << "halfway through its life";
  EXPECT_NEAR(p.color.a, 0.5f, 1e-5f);

  ps.settings().gravityModifier = 0.0f;
  ps.settings().drag = 0.5f;
  float v0 = ps.particles()[0].velocity.y;
  // With gravity off, drag acts alone: 0.5 for 0.5 s leaves 1 - 0.25 = 0.75 of the speed. The
  // total of 1.5 s keeps the particle alive for this reading.
  ps.Simulate(0.5f);
  EXPECT_NEAR(ps.particles()[0].velocity.y, v0 * 0.75f, 1e-4f);
}

TEST_F(ParticleTest, WorldSpaceParticlesStayWhereTheyWereEmitted) {
  PS::Settings s = Quiet();
  s.playOnAwake = false;
  PS& local = Make(s, "local");
  s.simulationSpace = PS::Space::World;
  PS& worldPs = Make(s, "world");
  local.Emit(1);
  worldPs.Emit(1);
  // Both systems move after emitting; the order matters, since the test is about particles that
  // already exist.
  for (PS* ps : {&local, &worldPs}) ps->transform().SetPosition({5, 0, 0});
  auto worldPos = [](PS& ps) {
    // Stored positions are in simulation space, so they must go through this matrix before the two
    // systems can be compared.
    return Vector3(ps.simulationToWorld() * Vector4(ps.particles()[0].position, 1));
  };
  EXPECT_NEAR(worldPos(local).x, 5.0f + local.particles()[0].position.x, 1e-4f) << "local ones move along";
  EXPECT_NEAR(worldPos(worldPs).x, worldPs.particles()[0].position.x, 1e-6f);
  EXPECT_LT(std::abs(worldPos(worldPs).x), 1.0f) << "world ones stay near the origin they left";
}

TEST_F(ParticleTest, TrailsEmitAlongTheDistanceMoved) {
  PS::Settings s = Quiet();
  s.simulationSpace = PS::Space::World;
  s.rateOverDistance = 2.0f;  // per metre
  s.shape = PS::Shape::Point;
  PS& ps = Make(s);
  world.RunFrames(1);
  for (int i = 1; i <= 50; ++i) {
    // A step of 0.2 m is worth 0.4 of a particle, so the fraction has to carry over between
    // frames. Rounding it away in each frame would emit nothing.
    ps.transform().SetPosition({0, 0, 0.2f * static_cast<float>(i)});
    world.RunFrames(1);
  }
  EXPECT_EQ(ps.particleCount(), 20) << "10 metres at 2 per metre";
  float minZ = 1e9f, maxZ = -1e9f;
  for (const auto& p : ps.particles()) {
    minZ = std::min(minZ, p.position.z);
    maxZ = std::max(maxZ, p.position.z);
  }
  EXPECT_LT(minZ, 1.0f);
  EXPECT_GT(maxZ, 9.0f) << "spread along the way, not heaped at the end";
}

TEST_F(ParticleTest, MaxParticlesCapsEverySource) {
  PS::Settings s = Quiet();
  s.maxParticles = 12;
  s.rateOverTime = 100;
  s.bursts = {{.time = 0.0f, .count = 50}};
  PS& ps = Make(s);
  // In 0.6 s the rate would give 60 particles and the burst 50, far above the cap of 12.
  world.RunFrames(30);
  EXPECT_EQ(ps.particleCount(), 12);
  ps.Emit(5);
  EXPECT_EQ(ps.particleCount(), 12);
}

TEST_F(ParticleTest, ColoursFromThePaletteOnly) {
  PS::Settings s = Quiet();
  s.startColors = {Colors::red, Colors::blue};
  PS& ps = Make(s);
  ps.Emit(40);
  int reds = 0;
  for (const auto& p : ps.particles()) {
    EXPECT_TRUE(p.startColor == Colors::red || p.startColor == Colors::blue);
    reds += p.startColor == Colors::red;
  }
  // About 20 of each colour are expected from 40. The wide limits just show that both colours are
  // in use.
  EXPECT_GT(reds, 5);
  EXPECT_LT(reds, 35);
}

}  // namespace
