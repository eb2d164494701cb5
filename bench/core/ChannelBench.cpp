// Cost of raising channels with the trace off, against the same calls made through a plain vector
// of std::function: what the snapshot, the equality-carrying handlers and the trace test add. The
// goal is a ratio taken in one run, so a busy machine does not move it much.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include "Goals.h"
#include "core/EventChannels.h"

namespace {

constexpr int kSubscribers = 8;

struct Receiver {
  long sum = 0;
  void On(int v) { sum += v; }
};

void BM_PlainLoop(benchmark::State& state) {
  std::vector<Receiver> receivers(kSubscribers);
  std::vector<std::function<void(int)>> calls;
  for (auto& r : receivers) calls.emplace_back([&r](int v) { r.On(v); });
  int v = 0;
  for (auto _ : state) {
    const auto snapshot = calls;  // what a safe raise needs at the least
    for (auto& c : snapshot) c(++v);
  }
  benchmark::DoNotOptimize(receivers[0].sum);
}
BENCHMARK(BM_PlainLoop);

template <class Channel>
void Subscribe(Channel& channel, std::vector<Receiver>& receivers) {
  for (auto& r : receivers) channel.Subscribe({&r, &Receiver::On});
}

void BM_PlainChannel(benchmark::State& state) {
  std::vector<Receiver> receivers(kSubscribers);
  Vorning::GenericEventChannelSO<int> channel;
  Subscribe(channel, receivers);
  int v = 0;
  for (auto _ : state) channel.RaiseEvent(++v);
  benchmark::DoNotOptimize(receivers[0].sum);
}
BENCHMARK(BM_PlainChannel);

void BM_CachedChannel(benchmark::State& state) {
  std::vector<Receiver> receivers(kSubscribers);
  Vorning::IntEventChannelSO channel;
  channel.m_RaiseOnSubChange = true;
  Subscribe(channel, receivers);
  int v = 0;
  for (auto _ : state) channel.RaiseEvent(++v);
  benchmark::DoNotOptimize(receivers[0].sum);
}
BENCHMARK(BM_CachedChannel);

template <class F>
double MedianNanos(F&& body) {
  std::vector<double> samples;
  for (int batch = 0; batch < 15; ++batch) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 20000; ++i) body();
    const auto t1 = std::chrono::steady_clock::now();
    samples.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count() / 20000.0);
  }
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();

  std::vector<Receiver> receivers(kSubscribers);
  std::vector<std::function<void(int)>> calls;
  for (auto& r : receivers) calls.emplace_back([&r](int v) { r.On(v); });
  Vorning::GenericEventChannelSO<int> channel;
  Subscribe(channel, receivers);
  int v = 0;
  const double loop = MedianNanos([&] {
    const auto snapshot = calls;
    for (auto& c : snapshot) c(++v);
  });
  const double raise = MedianNanos([&] { channel.RaiseEvent(++v); });
  benchmark::DoNotOptimize(receivers[0].sum);
  bench::ReportGoal("channel-raise-vs-function-loop", raise / loop, "x", "<=", 1.5);
  return 0;
}
