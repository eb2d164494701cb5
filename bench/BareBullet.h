#pragma once
// The race-like world of the physics benchmark, written on bare Bullet: 150 static boxes along z,
// four runners whose velocity is set every tick, and per runner per tick the two probes of the
// motion rules (a thin sphere cast down from inside the runner, a short ray forward from its
// back). Benchmarks compare what our code costs against its tick, measured in the same run.

#include <btBulletDynamicsCommon.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace bench {

inline constexpr int kTicks = 6000;
inline constexpr float kTick = 0.01f;
inline constexpr int kBoxes = 150;
inline constexpr float kBoxLength = 4.0f;
inline constexpr int kRunners = 4;
inline constexpr float kSpeed = 6.0f;

inline float RunnerX(int i) { return -3.0f + 2.0f * static_cast<float>(i); }

// Bare Bullet: the same world written the way one would without our layer. The casts skip the
// caster's own body in the broad-phase filter.

struct SkipSelfRay : btCollisionWorld::ClosestRayResultCallback {
  const btCollisionObject* self;
  SkipSelfRay(const btVector3& from, const btVector3& to, const btCollisionObject* s)
      : ClosestRayResultCallback(from, to), self(s) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return proxy->m_clientObject != self && ClosestRayResultCallback::needsCollision(proxy);
  }
};

struct SkipSelfSweep : btCollisionWorld::ClosestConvexResultCallback {
  const btCollisionObject* self;
  SkipSelfSweep(const btVector3& from, const btVector3& to, const btCollisionObject* s)
      : ClosestConvexResultCallback(from, to), self(s) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return proxy->m_clientObject != self && ClosestConvexResultCallback::needsCollision(proxy);
  }
};

// The world itself, built on construction; Tick() runs one tick of it.
class BareWorld {
 public:
  BareWorld() : dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config), boxShape(btVector3(5, 0.5f, kBoxLength / 2)), capsule(0.5f, 1.0f), probe(0.05f) {
    world.setGravity(btVector3(0, -9.81f, 0));
    for (int i = 0; i < kBoxes; ++i) {
      btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &boxShape);
      info.m_friction = 0.6f;
      auto box = std::make_unique<btRigidBody>(info);
      box->getWorldTransform().setOrigin(
          btVector3(0, -0.5f, kBoxLength * (static_cast<float>(i) + 0.5f) - 10.0f));
      world.addRigidBody(box.get());
      boxes.push_back(std::move(box));
    }
    for (int i = 0; i < kRunners; ++i) {
      btVector3 inertia(0, 0, 0);
      capsule.calculateLocalInertia(1, inertia);
      btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &capsule, inertia);
      info.m_friction = 0.6f;
      auto runner = std::make_unique<btRigidBody>(info);
      runner->getWorldTransform().setOrigin(btVector3(RunnerX(i), 1, 0));  // the capsule's centre
      runner->setAngularFactor(0);
      world.addRigidBody(runner.get());
      runners.push_back(std::move(runner));
    }
  }
  ~BareWorld() {
    for (auto& r : runners) world.removeRigidBody(r.get());
    for (auto& b : boxes) world.removeRigidBody(b.get());
  }
  BareWorld(const BareWorld&) = delete;
  BareWorld& operator=(const BareWorld&) = delete;

  void Tick(long& hits) {
    for (auto& r : runners) {
      const btTransform& x = r->getWorldTransform();
      btVector3 feet = x.getOrigin() - btVector3(0, 1, 0);
      btVector3 up = x.getBasis().getColumn(1);
      btVector3 forward = x.getBasis().getColumn(2);
      btVector3 from = feet + btVector3(0, 1, 0.01f);
      btVector3 to = from - up * 1.2f;
      SkipSelfSweep down(from, to, r.get());
      world.convexSweepTest(&probe, btTransform(btQuaternion::getIdentity(), from),
                            btTransform(btQuaternion::getIdentity(), to), down);
      if (down.hasHit()) ++hits;
      btVector3 rayFrom = feet + btVector3(0, 0.5f, -0.5f);
      SkipSelfRay ahead(rayFrom, rayFrom + forward * 1.0f, r.get());
      world.rayTest(ahead.m_rayFromWorld, ahead.m_rayToWorld, ahead);
      if (ahead.hasHit()) ++hits;
      r->setLinearVelocity(forward * kSpeed);
      r->activate(true);
    }
    world.stepSimulation(kTick, 0, kTick);
  }

 private:
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world;
  btBoxShape boxShape;
  std::vector<std::unique_ptr<btRigidBody>> boxes;
  btCapsuleShape capsule;
  btSphereShape probe;
  std::vector<std::unique_ptr<btRigidBody>> runners;
};

// Wall seconds of kTicks ticks of a fresh world.
inline double RunBare(long& hits) {
  BareWorld world;
  auto t0 = std::chrono::steady_clock::now();
  for (int tick = 0; tick < kTicks; ++tick) world.Tick(hits);
  auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(t1 - t0).count();
}

inline double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The bare world in slices, to measure beside something else in the same moments: each slice runs
// ticks for a stretch of wall time and adds up their CPU time (this thread's) and wall time. A
// world is used for kTicks ticks (as RunBare does), then built afresh outside the measured time.
class BareSlices {
 public:
  void RunFor(double wallSeconds) {
    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    const double c0 = ThreadCpuSeconds();
    do {
      if (!m_World || m_Used == kTicks) {
        const auto b0 = Clock::now();
        const double bc0 = ThreadCpuSeconds();
        m_World.reset();
        m_World = std::make_unique<BareWorld>();
        m_Used = 0;
        m_BuildCpu += ThreadCpuSeconds() - bc0;
        m_BuildWall += std::chrono::duration<double>(Clock::now() - b0).count();
      }
      m_World->Tick(m_Hits);
      ++m_Used;
      ++m_Ticks;
    } while (std::chrono::duration<double>(Clock::now() - t0).count() < wallSeconds);
    m_Cpu += ThreadCpuSeconds() - c0;
    m_Wall += std::chrono::duration<double>(Clock::now() - t0).count();
  }
  long ticks() const { return m_Ticks; }
  // Per tick, microseconds (the rebuilds left out).
  double cpuUs() const { return m_Ticks ? (m_Cpu - m_BuildCpu) / static_cast<double>(m_Ticks) * 1e6 : 0.0; }
  double wallUs() const { return m_Ticks ? (m_Wall - m_BuildWall) / static_cast<double>(m_Ticks) * 1e6 : 0.0; }

 private:
  std::unique_ptr<BareWorld> m_World;
  int m_Used = 0;
  long m_Ticks = 0, m_Hits = 0;
  double m_Cpu = 0.0, m_Wall = 0.0, m_BuildCpu = 0.0, m_BuildWall = 0.0;
};

// Microseconds of one bare tick: the median of `rounds` runs of kTicks ticks, in wall time and in
// the CPU time of this thread (what it takes on a core of its own, whatever else the machine does).
struct BareTick {
  double wallUs = 0.0;
  double cpuUs = 0.0;
};

inline BareTick BareTickMicroseconds(int rounds = 5) {
  std::vector<double> wall, cpu;
  for (int r = 0; r < rounds; ++r) {
    long hits = 0;
    timespec c0{}, c1{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c0);
    wall.push_back(RunBare(hits) / kTicks * 1e6);
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c1);
    cpu.push_back(
        (static_cast<double>(c1.tv_sec - c0.tv_sec) + static_cast<double>(c1.tv_nsec - c0.tv_nsec) * 1e-9) /
        kTicks * 1e6);
  }
  std::sort(wall.begin(), wall.end());
  std::sort(cpu.begin(), cpu.end());
  return {wall[wall.size() / 2], cpu[cpu.size() / 2]};
}

}  // namespace bench
