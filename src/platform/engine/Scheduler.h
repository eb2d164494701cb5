#pragma once
// The world's routines and timed calls. Routines (coroutines a component starts) resume at the
// frame's step 5 when their wait is over, or at step 10 for end-of-frame waits; timed calls (an
// operation by name, `seconds` of game time later) run at step 5 after the routines, in the order
// they fall due. Both stop with their owner. World holds one of each and calls them from Frame.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Time.h"

namespace engine {

class Component;
class GameObject;

class RoutineScheduler {
 public:
  RoutineScheduler();
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Runs the routine at once up to its first wait (the caller checked that `owner` may run one).
  RoutineHandle Start(Component& owner, Routine routine);
  void Stop(RoutineHandle handle);
  void StopAll(const Component& owner);
  void StopAll(const GameObject& object);
  bool IsRunning(RoutineHandle handle) const;
  std::size_t Count() const;
  // Resumes every routine whose wait is over by `time` (the end-of-frame waits when `endOfFrame`).
  // Routines started during the pass wait a frame.
  void Resume(bool endOfFrame, const TimeState& time);
  // Drops every routine without resuming it (the world going away).
  void Clear();

 private:
  struct Entry;
  std::vector<std::unique_ptr<Entry>> m_Routines;
  std::uint64_t m_NextId = 1;
};

class TimedCalls {
 public:
  void Invoke(Component& target, std::string operation, double due);
  void Cancel(const Component& target, std::string_view operation = {});
  bool IsInvoking(const Component& target, std::string_view operation) const;
  // Calls every operation due by `time`, earliest first (those due together in the order asked).
  void RunDue(const TimeState& time);

 private:
  struct Call {
    Ref<Component> target;
    const Component* targetPtr;
    std::string operation;
    double due;
    std::uint64_t seq;
  };
  std::vector<Call> m_Calls;
};

}  // namespace engine
