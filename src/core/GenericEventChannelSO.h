#pragma once
// Event channels: data assets through which components that do not know each other talk. A
// component raises a channel with a value; every handler subscribed at that moment is called with
// it, in subscription order, before RaiseEvent returns. Channels are raised and subscribed to on
// the main thread only. The handler list is runtime state: empty whenever the asset is created.
//
// Subscribing, the usual way (through the list property; on a cached channel with
// m_RaiseOnSubChange set the write replays the cached value to every subscriber):
//
//   void OnEnable() override  { m_Channel->Subscribe({this, &LevelBar::OnProgress}); }
//   void OnDisable() override { m_Channel->Unsubscribe({this, &LevelBar::OnProgress}); }
//
// which is the same as reading OnEventRaised(), adding or removing the handler and writing the list
// back with SetOnEventRaised(). A cached channel also has Sub/UnSub, which touch the list field
// directly and never replay. Channel assets outlive scenes, so every subscriber unsubscribes again
// (when disabled, or when destroyed if it subscribed when created).

#include <string>
#include <utility>

#include "core/ChannelTrace.h"
#include "core/Handler.h"
#include "core/ObjectCopier.h"
#include "core/SO.h"
#include "engine/Log.h"
#include "engine/Trace.h"

namespace Vorning {

template <class T>
class GenericEventChannelSO : public SO {
 public:
  using ValueType = T;
  using Handler = Vorning::Handler<T>;
  using HandlerList = Vorning::HandlerList<T>;

  // The list property. Read: the current handler list (none when nobody is subscribed).
  virtual HandlerList OnEventRaised() const { return m_OnEventRaised; }
  // Write: replaces the handler list.
  virtual void SetOnEventRaised(HandlerList list) { m_OnEventRaised = std::move(list); }
  // Calls every handler of the list as it stands now with `parameter`; does nothing without
  // subscribers. Handlers added or removed during the raise count from the next raise on.
  virtual void RaiseEvent(T parameter) { Deliver(parameter); }

  // Read the list property, add `handler`, write it back.
  void Subscribe(const Handler& handler) {
    HandlerList list = OnEventRaised();
    list.Add(handler);
    SetOnEventRaised(std::move(list));
  }
  // Read the list property, remove the last entry equal to `handler`, write it back.
  void Unsubscribe(const Handler& handler) {
    HandlerList list = OnEventRaised();
    list.Remove(handler);
    SetOnEventRaised(std::move(list));
  }

 protected:
  void Deliver(const T& parameter) {
    if (engine::Trace::On()) detail::TraceRaise(name(), detail::ChannelTraceValue(parameter));
    const HandlerList snapshot = m_OnEventRaised;
    if (snapshot.IsNone()) return;
    if (snapshot.Invoke(parameter) > 0) DropGoneReceivers();
  }
  void DropGoneReceivers() {
    const std::size_t gone = m_OnEventRaised.RemoveGone();
    if (gone > 0) {
      engine::Log::Warning("Channel '" + name() + "' dropped " + std::to_string(gone) +
                           " handler(s) whose receiver was destroyed while still subscribed.");
    }
  }

  HandlerList m_OnEventRaised;
};

// A channel that remembers the last value raised while m_RaiseOnSubChange is set, and replays it
// to all its subscribers whenever the list property is written (someone subscribed or
// unsubscribed through it). With the switch clear it behaves like the plain channel and its cache
// never changes. The cache starts as T's default (false, 0, 0.0, empty text) and keeps the last
// value across scene loads.
template <class T>
class GenericSerializableEventChannelSO : public GenericEventChannelSO<T> {
  using Base = GenericEventChannelSO<T>;

 public:
  using typename Base::Handler;
  using typename Base::HandlerList;

  // Designer: "Can invoke event on subscribers change by passing last time cached parameter"
  bool m_RaiseOnSubChange = false;

  HandlerList OnEventRaised() const override { return Base::OnEventRaised(); }
  // Stores the new list, then (switch set) raises the cached value through RaiseEvent, so every
  // subscriber of the new list receives it inside this call.
  void SetOnEventRaised(HandlerList list) override {
    this->m_OnEventRaised = std::move(list);
    if (m_RaiseOnSubChange) this->RaiseEvent(m_Cache);
  }
  // Caches a copy of `parameter` (switch set), then calls every handler with it.
  void RaiseEvent(T parameter) override {
    SetCache(parameter);
    Base::RaiseEvent(std::move(parameter));
  }

  // Add or remove on the list field itself: no replay.
  void Sub(const Handler& handler) { this->m_OnEventRaised.Add(handler); }
  void UnSub(const Handler& handler) { this->m_OnEventRaised.Remove(handler); }

  // The cached value (for inspection; the game reads it only through a replay).
  const T& cache() const { return m_Cache; }

 private:
  void SetCache(const T& val) {
    if (m_RaiseOnSubChange) m_Cache = ObjectCopier::Clone(val);
  }

  T m_Cache{};
};

}  // namespace Vorning
