#pragma once
// The main-thread continuation of the outside services. Every completion and notification of a
// service is an action queued here and run by the frame loop at step 3 of a later frame (the input
// step: outside events arrive with the player's input, before the frame ticks of step 4, so a
// routine waiting on a service's operation sees it done at step 5 of the same frame). Nothing
// queued runs inside the call that queued it, nor in the frame it was queued in: an action queued
// by another action (a reload asked for in a "hidden" handler) runs on a following frame.
//
// Delays are real time (the unscaled clock): ads, fetches and forms go on while the game is frozen
// at time scale 0, as they do on a phone. Main thread only; there are no other threads.

#include <cstdint>
#include <functional>

namespace engine {
class World;
}

namespace engine::services {

class MainThread {
 public:
  using Action = std::function<void()>;

  // Runs `action` at step 3 of the next frame.
  static void Post(Action action);
  // Runs `action` at step 3 of the first frame, after the next one at the earliest, whose unscaled
  // time has reached now + `seconds`.
  static void PostAfter(double seconds, Action action);

  // Called once per frame at step 3 with every frame's own ticks: `tick` listeners run after the
  // queued actions, with the frame's unscaled delta (the offline ads count their length down here).
  using Ticker = std::function<void(double unscaledTime, double unscaledDelta)>;
  static std::uint64_t AddTicker(Ticker ticker);
  static void RemoveTicker(std::uint64_t id);

  // Makes sure `world` runs the queue (the first Post does this for the current world).
  static void Attach(World& world);
  // Runs what is due now; the frame loop calls this (tests need not).
  static void RunDue(double unscaledTime, std::int64_t frame, double unscaledDelta);
  // Actions queued and not run yet.
  static std::size_t pending();
  // Drops every queued action and ticker (tests; the runner at the end).
  static void Reset();
};

}  // namespace engine::services
