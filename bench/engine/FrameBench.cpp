// Cost of one engine frame with 2,000 objects carrying a few components each, so later work can
// see what it adds. Reported as microseconds per frame; the goal is a budget for the bare engine.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "Goals.h"
#include "engine/Engine.h"

namespace {

struct Spinner : engine::Component {
  float angle = 0;
  void Update() override { angle += engine::Time::deltaTime(); }
};
struct Mover : engine::Component {
  void FixedUpdate() override {
    auto p = transform().localPosition();
    p.z += 0.01f;
    transform().SetLocalPosition(p);
  }
};
struct Idle : engine::Component {};

void BuildWorld(engine::World& world, int objects) {
  for (int i = 0; i < objects; ++i) {
    auto& go = world.CreateObject("obj");
    go.AddComponent<Spinner>();
    go.AddComponent<Mover>();
    go.AddComponent<Idle>();
  }
}

void BM_Frame2000(benchmark::State& state) {
  engine::World world(std::make_unique<engine::ManualClock>(1.0 / 60.0));
  BuildWorld(world, 2000);
  for (auto _ : state) world.Frame();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Frame2000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  // The goal figure, measured in this run: median of repeated batches of frames.
  engine::World world(std::make_unique<engine::ManualClock>(1.0 / 60.0));
  BuildWorld(world, 2000);
  std::vector<double> samples;
  for (int batch = 0; batch < 15; ++batch) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 60; ++i) world.Frame();
    auto t1 = std::chrono::steady_clock::now();
    samples.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count() / 60.0);
  }
  std::sort(samples.begin(), samples.end());
  bench::ReportGoal("engine-frame-2000", samples[samples.size() / 2], "us", "<", 1000.0);
  return 0;
}
