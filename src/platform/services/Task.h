#pragma once
// The result of an asynchronous service call (the defaults, fetch and activation of the remote
// configuration, the dependency check): completed with a value, faulted with an error text, or
// cancelled. A task is finished by its service at the delivery step of a later frame
// (services/MainThread.h), never inside the call that returned it.
//
// ContinueWithOnMainThread(fn) runs fn(task) on the main thread: at the step the task finishes in
// when it is still running, else at the delivery step of the next frame. It returns the task of
// the continuation, finished when fn has run (faulted when fn threw).

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "services/MainThread.h"

namespace engine::services {

enum class TaskStatus { Running, Completed, Faulted, Canceled };

template <class T = std::monostate>
class Task {
 public:
  // A running task; the service keeps a copy and finishes it with Complete / Fault / Cancel.
  Task() : m_State(std::make_shared<State>()) {}

  TaskStatus status() const { return m_State->status; }
  bool IsCompleted() const { return m_State->status != TaskStatus::Running; }  // finished in any way
  bool IsCompletedSuccessfully() const { return m_State->status == TaskStatus::Completed; }
  bool IsFaulted() const { return m_State->status == TaskStatus::Faulted; }
  bool IsCanceled() const { return m_State->status == TaskStatus::Canceled; }
  // The value of a completed task (a default value otherwise).
  const T& Result() const { return m_State->result; }
  // The error text of a faulted task.
  const std::string& Exception() const { return m_State->error; }

  void Complete(T value = T{}) { Finish(TaskStatus::Completed, std::move(value), {}); }
  void Fault(std::string error) { Finish(TaskStatus::Faulted, T{}, std::move(error)); }
  void Cancel() { Finish(TaskStatus::Canceled, T{}, {}); }

  Task<> ContinueWithOnMainThread(std::function<void(const Task<T>&)> fn) const {
    Task<> next;
    auto run = [self = *this, fn = std::move(fn), next]() mutable {
      try {
        fn(self);
        next.Complete();
      } catch (const std::exception& e) {
        next.Fault(e.what());
      }
    };
    if (IsCompleted()) {
      MainThread::Post(std::move(run));
    } else {
      m_State->continuations.push_back(std::move(run));
    }
    return next;
  }

 private:
  struct State {
    TaskStatus status = TaskStatus::Running;
    T result{};
    std::string error;
    std::vector<std::function<void()>> continuations;
  };
  void Finish(TaskStatus status, T value, std::string error) {
    if (m_State->status != TaskStatus::Running) return;
    m_State->status = status;
    m_State->result = std::move(value);
    m_State->error = std::move(error);
    auto continuations = std::move(m_State->continuations);
    m_State->continuations.clear();
    for (auto& c : continuations) c();
  }
  std::shared_ptr<State> m_State;
};

}  // namespace engine::services
