/*
 * Runs two kinds of delayed work. Start runs a routine up to its first wait, then Resume tests
 * that wait once per pass and continues the routine when it is over; a timed call sits in a list
 * until RunDue finds it due and calls its operation by name. Stopping a suspended routine frees
 * its coroutine frame at once, while a running one is just marked and freed when it next gives
 * back control. Finished entries stay listed until a Resume pass ends.
 */
#include "engine/Scheduler.h"

#include <algorithm>
#include <exception>
#include <variant>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Operations.h"
#include "engine/World.h"

namespace engine {

namespace {
// Waits are given in float seconds; deadlines within this of the clock count as reached.
constexpr double kTimeEpsilon = 1e-5;
}  // namespace

namespace detail {
double NowScaled() { return World::Current().time().time; }
double NowReal() { return World::Current().time().unscaledTime; }
}  // namespace detail

// Returning normally from here lets the coroutine finish, so Start or Resume then sees done() and
// frees its frame; the exception does not reach the frame loop.
void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("routine stopped by an exception: ") + e.what());
  } catch (...) {
    Log::Error("routine stopped by an exception");
  }
}

// ---------------------------------------------------------------------------------------------
// Routines

struct RoutineScheduler::Entry {
  std::uint64_t id;
  Ref<Component> owner;
  // Compared by address in StopAll, not followed.
  const Component* ownerPtr;
  const GameObject* object;
  Routine::Handle handle;
  // True while the coroutine is on the call stack, when its frame must not be destroyed.
  bool running = false;
  bool stopped = false;
  // The frame is gone or about to go, and the entry waits to be erased by Resume.
  bool done = false;
};

RoutineScheduler::RoutineScheduler() = default;
RoutineScheduler::~RoutineScheduler() { Clear(); }

void RoutineScheduler::Clear() {
  for (auto& r : m_Routines) {
    // Finished entries have a null handle, their frame being destroyed already.
    if (r->handle) r->handle.destroy();
  }
  m_Routines.clear();
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  auto entry = std::make_unique<Entry>();
  entry->id = m_NextId++;
  entry->owner = Ref<Component>(owner);
  entry->ownerPtr = &owner;
  entry->object = &owner.gameObject();
  entry->handle = h;
  // The entry is on the heap, so this pointer holds even if the routine starts others and the
  // vector reallocates.
  Entry* e = entry.get();
  m_Routines.push_back(std::move(entry));
  RoutineHandle result{e->id};
  // Runs at once up to its first wait.
  e->running = true;
  // The entry is listed and marked running before this, so a routine that stops itself or its
  // owner's routines is found and flagged instead of destroyed under its own feet.
  h.resume();
  e->running = false;
  if (h.done()) e->done = true;
  if (e->done || e->stopped) {
    e->handle.destroy();
    e->handle = {};
    e->done = true;
  }
  // The handle is valid even if the routine has already ended; IsRunning then answers false.
  return result;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  for (auto& r : m_Routines) {
    if (r->id != handle.id || r->done) continue;
    r->stopped = true;
    // A running routine keeps its frame here; the code that resumed it sees the stopped flag and
    // destroys it.
    if (!r->running) {
      r->handle.destroy();
      r->handle = {};
      r->done = true;
    }
  }
}

void RoutineScheduler::StopAll(const Component& owner) {
  for (auto& r : m_Routines) {
    if (r->ownerPtr != &owner || r->done) continue;
    r->stopped = true;
    if (!r->running) {
      r->handle.destroy();
      r->handle = {};
      r->done = true;
    }
  }
}

void RoutineScheduler::StopAll(const GameObject& object) {
  for (auto& r : m_Routines) {
    if (r->object != &object || r->done) continue;
    r->stopped = true;
    if (!r->running) {
      r->handle.destroy();
      r->handle = {};
      r->done = true;
    }
  }
}

// An id that is no longer listed counts as finished. A routine stopped while running still counts
// as running until it gives back control.
bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  for (auto& r : m_Routines) {
    if (r->id == handle.id) return !r->done;
  }
  return false;
}

std::size_t RoutineScheduler::Count() const {
  std::size_t n = 0;
  for (auto& r : m_Routines) n += r->done ? 0 : 1;
  return n;
}

void RoutineScheduler::Resume(bool endOfFrame, const TimeState& time) {
  const std::size_t n = m_Routines.size();  // routines started during this pass wait a frame
  // Walks by index because a resumed routine may append to the vector, which would break
  // iterators.
  for (std::size_t i = 0; i < n; ++i) {
    Entry* e = m_Routines[i].get();
    // Skipping running entries keeps a routine from being resumed again from within itself.
    if (e->done || e->running) continue;
    auto& wait = e->handle.promise().wait;
    bool ready = false;
    bool isEnd = std::holds_alternative<WaitForEndOfFrame>(wait);
    // Each pass handles one kind of wait: end-of-frame waits in the late pass, the others in the
    // normal one.
    if (isEnd != endOfFrame) continue;
    if (isEnd || std::holds_alternative<NextFrame>(wait)) {
      ready = true;
    } else if (auto* s = std::get_if<detail::ScaledDeadline>(&wait)) {
      ready = time.time + kTimeEpsilon >= s->at;
    } else if (auto* r = std::get_if<detail::RealDeadline>(&wait)) {
      ready = time.unscaledTime + kTimeEpsilon >= r->at;
    } else if (auto* u = std::get_if<WaitUntil>(&wait)) {
      // A missing predicate counts as met, as does a missing operation below, so neither blocks
      // the routine for good.
      ready = !u->predicate || u->predicate();
    } else if (auto* o = std::get_if<WaitForOperation>(&wait)) {
      ready = !o->operation || o->operation->isDone;
    }
    // The predicate may have stopped this very routine, which leaves no frame to resume.
    if (!ready || e->done) continue;
    e->running = true;
    e->handle.resume();
    e->running = false;
    if (e->handle.done() || e->stopped) {
      e->handle.destroy();
      e->handle = {};
      e->done = true;
    }
  }
  // Forget finished routines (new ones may have been appended meanwhile).
  std::erase_if(m_Routines, [](const std::unique_ptr<Entry>& r) { return r->done; });
}

// ---------------------------------------------------------------------------------------------
// Timed calls

void TimedCalls::Invoke(Component& target, std::string operation, double due) {
  static std::uint64_t seq = 0;
  // The growing sequence number settles the order of calls with equal due times.
  m_Calls.push_back({Ref<Component>(target), &target, std::move(operation), due, ++seq});
}

// An empty operation name cancels all waiting calls of the target; IsInvoking reads it the same
// way.
void TimedCalls::Cancel(const Component& target, std::string_view operation) {
  std::erase_if(m_Calls, [&](const Call& i) {
    return i.targetPtr == &target && (operation.empty() || i.operation == operation);
  });
}

bool TimedCalls::IsInvoking(const Component& target, std::string_view operation) const {
  return std::any_of(m_Calls.begin(), m_Calls.end(), [&](const Call& i) {
    return i.targetPtr == &target && (operation.empty() || i.operation == operation);
  });
}

void TimedCalls::RunDue(const TimeState& time) {
  if (m_Calls.empty()) return;
  // Due calls are moved out before any runs, so an operation may add calls without disturbing this
  // loop. One added now waits for the next RunDue, even if it is due already.
  std::vector<Call> due;
  for (auto it = m_Calls.begin(); it != m_Calls.end();) {
    if (time.time + kTimeEpsilon >= it->due) {
      due.push_back(std::move(*it));
      it = m_Calls.erase(it);
    } else {
      ++it;
    }
  }
  // For example, calls due at 2.0 (seq 5), 1.5 (seq 7) and 2.0 (seq 3) run as seq 7, 3, 5.
  std::sort(due.begin(), due.end(),
            [](const Call& a, const Call& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
  for (auto& inv : due) {
    Component* c = inv.target.Get();
    // Calls whose target is gone or about to be destroyed are dropped silently.
    if (!c || c->IsPendingDestroy()) continue;
    if (!Operations::Call(*c, inv.operation)) {
      Log::Warning("Invoke: '" + inv.operation + "' is not an operation of '" + c->name() + "'.");
    }
  }
}

}  // namespace engine
