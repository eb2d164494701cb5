// What our physics layer costs over bare Bullet, on the same race-like world in the same run:
// 150 static boxes along z, four runners whose velocity is set every tick, and per runner per tick
// the two probes of the motion rules (a thin sphere cast down from inside the runner, a short ray
// forward from its back). 6,000 ticks of 0.01 s each way; the goal is the ratio of the two.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "BareBullet.h"
#include "Goals.h"
#include "engine/Engine.h"
#include "physics/Collider.h"
#include "physics/Physics.h"
#include "physics/Rigidbody.h"

namespace {

using bench::kBoxes;
using bench::kBoxLength;
using bench::kRunners;
using bench::kSpeed;
using bench::kTick;
using bench::kTicks;
using bench::RunBare;
using bench::RunnerX;

// ---------------------------------------------------------------------------------------------
// Through our module: a world, static box colliders, runner bodies with a probing component.

struct Prober : engine::Component {
  long* hits = nullptr;
  explicit Prober(long* h) : hits(h) {}
  void FixedUpdate() override {
    using namespace engine;
    Vector3 p = transform().position();
    RaycastHit down, ahead;
    if (Physics::SphereCast(p + Vector3{0, 1, 0.01f}, 0.05f, -transform().up(), down, 1.2f)) ++*hits;
    if (Physics::Raycast(p + Vector3{0, 0.5f, -0.5f}, transform().forward(), ahead, 1.0f)) ++*hits;
    GetComponent<Rigidbody>()->SetVelocity(transform().forward() * kSpeed);
  }
};

double RunOurs(long& hits) {
  using namespace engine;
  World world(std::make_unique<ManualClock>(kTick));
  world.time().fixedDeltaTime = kTick;
  for (int i = 0; i < kBoxes; ++i) {
    GameObject& box = world.CreateObject("track");
    box.transform().SetPosition({0, -0.5f, kBoxLength * (static_cast<float>(i) + 0.5f) - 10.0f});
    box.AddComponent<BoxCollider>(Vector3{10, 1, kBoxLength});
  }
  for (int i = 0; i < kRunners; ++i) {
    GameObject& runner = world.CreateObject("runner");
    runner.transform().SetPosition({RunnerX(i), 0, 0});
    runner.AddComponent<Rigidbody>(RigidbodySettings{.constraints = kFreezeRotation});
    runner.AddComponent<CapsuleCollider>(0.5f, 2.0f, CapsuleCollider::Y, Vector3{0, 1, 0});
    runner.AddComponent<Prober>(&hits);
  }
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < kTicks; ++i) world.Frame();
  auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(t1 - t0).count();
}

void BM_OurLayer(benchmark::State& state) {
  long hits = 0;
  for (auto _ : state) state.SetIterationTime(RunOurs(hits));
  benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_OurLayer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BareBullet(benchmark::State& state) {
  long hits = 0;
  for (auto _ : state) state.SetIterationTime(RunBare(hits));
  benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_BareBullet)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  // The goal figure, measured in this run: the two sides alternate so both see the same machine.
  std::vector<double> ours, bare;
  long oursHits = 0, bareHits = 0;
  for (int round = 0; round < 7; ++round) {
    long h = 0;
    ours.push_back(RunOurs(h) / kTicks * 1e6);
    oursHits = h;
    h = 0;
    bare.push_back(RunBare(h) / kTicks * 1e6);
    bareHits = h;
  }
  double o = Median(ours), b = Median(bare);
  std::printf("physics per tick: our layer %.2f us, bare Bullet %.2f us (probe hits %ld and %ld)\n", o, b,
              oursHits, bareHits);
  bench::ReportGoal("physics-overhead", o / b, "x", "<=", 1.3);
  return 0;
}
