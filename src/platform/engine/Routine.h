#pragma once
// Timed routines: C++20 coroutines started on a component. Starting one runs it at once up to its
// first wait; the world resumes it when the wait is over (step 5 of the frame, or step 10 for the
// end of the frame). All routines of a component stop when its object is deactivated or
// destroyed, not when only the component is disabled.
//
//   engine::Routine Blink() {
//     co_await engine::WaitForSeconds{0.5f};   // scaled game time
//     co_await engine::WaitForSecondsRealtime{1.0f};
//     co_await engine::NextFrame{};
//   }
//   StartRoutine(Blink());

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <variant>

namespace engine {

// An operation that finishes over several frames (a scene load, a service call).
struct AsyncOperation {
  float progress = 0.0f;
  bool isDone = false;
  // Scene loads hold back at 0.9 until this is set.
  bool allowSceneActivation = true;
};

struct NextFrame {};
struct WaitForSeconds {
  float seconds = 0.0f;
};
struct WaitForSecondsRealtime {
  float seconds = 0.0f;
};
struct WaitForEndOfFrame {};
struct WaitUntil {
  std::function<bool()> predicate;
};
struct WaitForOperation {
  std::shared_ptr<AsyncOperation> operation;
};

namespace detail {
struct ScaledDeadline {
  double at;
};
struct RealDeadline {
  double at;
};
using WaitState = std::variant<NextFrame, ScaledDeadline, RealDeadline, WaitForEndOfFrame, WaitUntil,
                               WaitForOperation>;
double NowScaled();
double NowReal();
}  // namespace detail

class Routine {
 public:
  struct promise_type {
    detail::WaitState wait = NextFrame{};

    Routine get_return_object() {
      return Routine{std::coroutine_handle<promise_type>::from_promise(*this)};
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    struct Awaiter {
      promise_type* promise;
      detail::WaitState state;
      bool await_ready() const noexcept { return false; }
      void await_suspend(std::coroutine_handle<>) noexcept { promise->wait = std::move(state); }
      void await_resume() const noexcept {}
    };
    Awaiter await_transform(NextFrame w) { return {this, w}; }
    Awaiter await_transform(WaitForSeconds w) {
      return {this, detail::ScaledDeadline{detail::NowScaled() + w.seconds}};
    }
    Awaiter await_transform(WaitForSecondsRealtime w) {
      return {this, detail::RealDeadline{detail::NowReal() + w.seconds}};
    }
    Awaiter await_transform(WaitForEndOfFrame w) { return {this, w}; }
    Awaiter await_transform(WaitUntil w) { return {this, std::move(w)}; }
    Awaiter await_transform(WaitForOperation w) { return {this, std::move(w)}; }
    Awaiter await_transform(std::shared_ptr<AsyncOperation> op) {
      return {this, WaitForOperation{std::move(op)}};
    }
  };

  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : m_Handle(h) {}
  Routine(Routine&& o) noexcept : m_Handle(std::exchange(o.m_Handle, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (m_Handle) m_Handle.destroy();
      m_Handle = std::exchange(o.m_Handle, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (m_Handle) m_Handle.destroy();
  }

  // Hands the coroutine over to the scheduler.
  Handle Release() { return std::exchange(m_Handle, {}); }

 private:
  Handle m_Handle;
};

// Identifies a started routine; stays valid (and reads as finished) after the routine ended.
struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

}  // namespace engine
