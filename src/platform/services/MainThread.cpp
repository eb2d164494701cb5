/*
 * Queues actions and runs them from the world's input step, once their time has come and the frame
 * they were queued in is over. Post and PostAfter fill the queue; ServiceDispatch calls RunDue,
 * which runs the due actions first and the tickers after them.
 */
#include "services/MainThread.h"

#include <algorithm>
#include <vector>

#include "engine/World.h"

namespace engine::services {

namespace {

struct Queued {
  double due;
  std::int64_t frame;  // the frame it was queued in: it runs on a later one
  std::uint64_t order;
  MainThread::Action action;
};

struct State {
  std::vector<Queued> queue;
  std::vector<std::pair<std::uint64_t, MainThread::Ticker>> tickers;
  std::uint64_t order = 0;
  std::uint64_t tickerId = 0;
};
State& S() {
  static State s;
  return s;
}

// Runs the queue at the input step of its world.
class ServiceDispatch : public Subsystem {
 public:
  explicit ServiceDispatch(World& world) : m_World(world) {}
  void Input() override {
    const TimeState& t = m_World.time();
    MainThread::RunDue(t.unscaledTime, t.frameCount, t.unscaledDeltaTime);
  }

 private:
  World& m_World;
};

void Enqueue(double delay, MainThread::Action action) {
  double now = 0.0;
  // With no current world the delay counts from time 0, and frame -1 lets the action run as early
  // as frame 0.
  std::int64_t frame = -1;
  if (World* w = World::CurrentOrNull()) {
    MainThread::Attach(*w);
    now = w->time().unscaledTime;
    frame = w->time().frameCount;
  }
  State& s = S();
  s.queue.push_back({now + std::max(0.0, delay), frame, ++s.order, std::move(action)});
}

}  // namespace

void MainThread::Post(Action action) { Enqueue(0.0, std::move(action)); }

void MainThread::PostAfter(double seconds, Action action) { Enqueue(seconds, std::move(action)); }

std::uint64_t MainThread::AddTicker(Ticker ticker) {
  State& s = S();
  s.tickers.emplace_back(++s.tickerId, std::move(ticker));
  return s.tickerId;
}

void MainThread::RemoveTicker(std::uint64_t id) {
  for (auto& [tid, t] : S().tickers) {
    // Emptied, not erased, because RunDue may be walking the list by index; it sweeps empty
    // entries at its end.
    if (tid == id) t = nullptr;
  }
}

void MainThread::Attach(World& world) { world.System<ServiceDispatch>(); }

void MainThread::RunDue(double unscaledTime, std::int64_t frame, double unscaledDelta) {
  State& s = S();
  constexpr double kEpsilon = 1e-9;
  // Take out what is due, in the order it was queued (by due time first); what these actions
  // queue waits for a later frame.
  std::vector<Queued> due;
  for (auto it = s.queue.begin(); it != s.queue.end();) {
    // An action queued in frame 10 at time 2.0 with a delay of 0.5 is due at 2.5 and runs in frame
    // 11 at the earliest. The epsilon absorbs rounding in the sum.
    if (it->frame < frame && it->due <= unscaledTime + kEpsilon) {
      due.push_back(std::move(*it));
      it = s.queue.erase(it);
    } else {
      ++it;
    }
  }
  std::stable_sort(due.begin(), due.end(), [](const Queued& a, const Queued& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  for (Queued& q : due) q.action();

  // Tickers added by the actions above run this frame; those added by a ticker wait for the next.
  // The size is checked again because a ticker may call Reset().
  const std::size_t count = s.tickers.size();
  for (std::size_t i = 0; i < count && i < s.tickers.size(); ++i) {
    if (s.tickers[i].second) {
      // Runs a copy, since a ticker may remove itself or grow the list, destroying the stored
      // function in mid-call.
      Ticker t = s.tickers[i].second;
      t(unscaledTime, unscaledDelta);
    }
  }
  std::erase_if(s.tickers, [](const auto& e) { return !e.second; });
}

std::size_t MainThread::pending() { return S().queue.size(); }

void MainThread::Reset() { S() = State{}; }

}  // namespace engine::services
