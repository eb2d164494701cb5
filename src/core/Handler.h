#pragma once
// Handlers and handler lists of the event channels.
//
// A handler is a (receiver, operation) pair with value equality: a component that builds
// Handler<T>(this, &X::OnShape) again when it unsubscribes removes the entry it added when it
// subscribed. A handler made from a free-standing callable equals only its own copies.
//
// A handler list is an immutable value, shared between copies: adding or removing makes a new list,
// so a copy taken when a raise begins is that raise's snapshot, whatever the handlers do to the
// channel meanwhile. A list without entries is none.
//
// A receiver that is an engine object (a component, an asset) is watched: once it has been removed,
// its handler calls nothing and reports itself gone, so a subscriber that forgot to unsubscribe
// costs a warning instead of a call into freed memory.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/Object.h"

namespace Vorning {

namespace detail {
template <class... Ts>
struct TypeList {};

// Whether a member taking (P...) can be called with the values (A...) of a channel.
template <class ArgList, class ParamList>
struct CallableWith : std::false_type {};
template <class... A, class... P>
requires(sizeof...(A) == sizeof...(P)) struct CallableWith<TypeList<A...>, TypeList<P...>>
    : std::bool_constant<(std::is_convertible_v<const A&, P> && ...)> {
};
}  // namespace detail

template <class... A>
class Handler {
 public:
  // An empty handler: calls nothing, equal to other empty handlers. Adding one to a list is ignored.
  Handler() = default;

  template <class R, class... P>
  requires detail::CallableWith<detail::TypeList<A...>, detail::TypeList<P...>>::value Handler(
      std::type_identity_t<R>* receiver, void (R::*operation)(P...))
      : m_Impl(receiver ? std::make_shared<Member<R, void (R::*)(P...)>>(receiver, operation) : nullptr) {}

  template <class R, class... P>
  requires detail::CallableWith<detail::TypeList<A...>, detail::TypeList<P...>>::value Handler(
      const std::type_identity_t<R>* receiver, void (R::*operation)(P...) const)
      : m_Impl(receiver ? std::make_shared<Member<const R, void (R::*)(P...) const>>(receiver, operation)
                        : nullptr) {}

  // A free-standing callable (tests, one-off glue). Equal only to copies of this handler.
  template <class F>
  requires(!std::is_same_v<std::remove_cvref_t<F>, Handler> &&
           std::is_invocable_v<F&, const A&...>) explicit Handler(F fn)
      : m_Impl(std::make_shared<Callable<std::decay_t<F>>>(std::move(fn))) {}

  bool IsEmpty() const { return m_Impl == nullptr; }
  // False once the receiver (an engine object) has been removed.
  bool IsReceiverAlive() const { return m_Impl && m_Impl->Alive(); }

  // Calls the operation; returns false, calling nothing, when the receiver is gone.
  bool Invoke(const A&... args) const {
    if (!m_Impl || !m_Impl->Alive()) return false;
    m_Impl->Call(args...);
    return true;
  }
  void operator()(const A&... args) const { Invoke(args...); }

  friend bool operator==(const Handler& a, const Handler& b) {
    if (a.m_Impl == b.m_Impl) return true;
    if (!a.m_Impl || !b.m_Impl) return false;
    return a.m_Impl->Equals(*b.m_Impl);
  }

 private:
  struct Impl {
    virtual ~Impl() = default;
    virtual void Call(const A&... args) const = 0;
    virtual bool Equals(const Impl& other) const = 0;
    virtual bool Alive() const = 0;
  };

  template <class R, class Op>
  struct Member final : Impl {
    R* receiver;
    Op operation;
    std::weak_ptr<char> life;
    bool watched = false;
    Member(R* r, Op op) : receiver(r), operation(op) {
      if constexpr (std::is_base_of_v<engine::Object, std::remove_const_t<R>>) {
        life = static_cast<const engine::Object*>(r)->LifeToken();
        watched = true;
      }
    }
    void Call(const A&... args) const override { (receiver->*operation)(args...); }
    bool Equals(const Impl& other) const override {
      if (typeid(other) != typeid(*this)) return false;
      const auto& o = static_cast<const Member&>(other);
      return receiver == o.receiver && operation == o.operation;
    }
    bool Alive() const override { return !watched || !life.expired(); }
  };

  template <class F>
  struct Callable final : Impl {
    F fn;
    explicit Callable(F f) : fn(std::move(f)) {}
    void Call(const A&... args) const override { std::invoke(fn, args...); }
    bool Equals(const Impl& other) const override { return &other == this; }
    bool Alive() const override { return true; }
  };

  std::shared_ptr<const Impl> m_Impl;
};

// Handler(this, &X::OnShape) deduces the value types from the operation. The receiver is taken as
// the class that declares the operation, so an operation inherited from a base works too.
template <class R, class... P>
Handler(std::type_identity_t<R>*, void (R::*)(P...)) -> Handler<std::remove_cvref_t<P>...>;
template <class R, class... P>
Handler(const std::type_identity_t<R>*, void (R::*)(P...) const) -> Handler<std::remove_cvref_t<P>...>;

template <class... A>
class HandlerList {
 public:
  using value_type = Handler<A...>;

  // None.
  HandlerList() = default;
  HandlerList(const Handler<A...>& handler) { Add(handler); }

  bool IsNone() const { return m_Entries == nullptr; }
  explicit operator bool() const { return !IsNone(); }
  std::size_t size() const { return m_Entries ? m_Entries->size() : 0; }
  const Handler<A...>& operator[](std::size_t i) const { return (*m_Entries)[i]; }
  std::size_t Count(const Handler<A...>& handler) const {
    return m_Entries ? static_cast<std::size_t>(std::count(m_Entries->begin(), m_Entries->end(), handler))
                     : 0;
  }

  // Appends; the same handler may be present several times and is then called once per entry.
  void Add(const Handler<A...>& handler) {
    if (handler.IsEmpty()) return;
    auto next = m_Entries ? std::make_shared<std::vector<Handler<A...>>>(*m_Entries)
                          : std::make_shared<std::vector<Handler<A...>>>();
    next->push_back(handler);
    m_Entries = std::move(next);
  }

  // Deletes the last entry equal to `handler`; a handler that is not present changes nothing.
  // Removing the last entry leaves none.
  void Remove(const Handler<A...>& handler) {
    if (!m_Entries) return;
    auto it = std::find(m_Entries->rbegin(), m_Entries->rend(), handler);
    if (it == m_Entries->rend()) return;
    if (m_Entries->size() == 1) {
      m_Entries.reset();
      return;
    }
    auto next = std::make_shared<std::vector<Handler<A...>>>(*m_Entries);
    next->erase(next->begin() + (std::distance(it, m_Entries->rend()) - 1));
    m_Entries = std::move(next);
  }

  // Deletes every entry whose receiver has been removed; returns how many went.
  std::size_t RemoveGone() {
    if (!m_Entries) return 0;
    auto next = std::make_shared<std::vector<Handler<A...>>>(*m_Entries);
    const std::size_t removed =
        std::erase_if(*next, [](const Handler<A...>& h) { return !h.IsReceiverAlive(); });
    if (removed == 0) return 0;
    if (next->empty()) {
      m_Entries.reset();
    } else {
      m_Entries = std::move(next);
    }
    return removed;
  }

  HandlerList& operator+=(const Handler<A...>& handler) {
    Add(handler);
    return *this;
  }
  HandlerList& operator-=(const Handler<A...>& handler) {
    Remove(handler);
    return *this;
  }

  // Calls the entries as the list stands now, first to last, synchronously. Changes made to the
  // list (or to a channel holding it) by the handlers affect later calls only. Returns the number
  // of entries skipped because their receiver is gone.
  std::size_t Invoke(const A&... args) const {
    const auto entries = m_Entries;  // keeps this snapshot alive whatever the handlers do
    if (!entries) return 0;
    std::size_t gone = 0;
    for (const Handler<A...>& h : *entries) {
      if (!h.Invoke(args...)) ++gone;
    }
    return gone;
  }

 private:
  std::shared_ptr<const std::vector<Handler<A...>>> m_Entries;
};

}  // namespace Vorning
