#pragma once
// Operations by name: component types register their public operations so that designer data
// (response lists, timed invocation, animation events, scripts) can call them by name.
//
//   // in AIController.cpp, once:
//   static const bool kOps = engine::Operations::Define<AIController>(
//       {{"DeactivateObject", &AIController::DeactivateObject}});

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <variant>
#include <vector>

#include "engine/Object.h"

namespace engine {

class GameObject;

// The optional constant argument of a designer-wired call.
using Arg = std::variant<std::monostate, bool, int, float, std::string, Ref<Object>>;

class Operations {
 public:
  using Fn = std::function<void(Object& target, const Arg& arg)>;

  // Adapts a member function of T taking nothing, bool, int, float, a string or an object.
  struct Entry {
    std::string name;
    Fn call;
    template <class T>
    Entry(std::string n, void (T::*fn)()) : name(std::move(n)), call([fn](Object& o, const Arg&) {
                                                (static_cast<T&>(o).*fn)();
                                              }) {}
    template <class T, class A>
    Entry(std::string n, void (T::*fn)(A)) : name(std::move(n)), call([fn](Object& o, const Arg& a) {
                                               (static_cast<T&>(o).*fn)(Convert<std::decay_t<A>>(a));
                                             }) {}
  };

  template <class T>
  static bool Define(std::initializer_list<Entry> entries) {
    for (const Entry& e : entries) {
      Add(typeid(T), [](Object& o) -> Object* { return dynamic_cast<T*>(&o); }, e.name, e.call);
    }
    return true;
  }

  // Calls operation `name` on `target`: the most derived registration that `target` is an instance
  // of. A scene object as target runs its own operations (SetActive), else the first of its
  // components that has one by that name. Returns false when nothing has that name.
  static bool Call(Object& target, std::string_view name, const Arg& arg = {});
  static bool Has(Object& target, std::string_view name);

  template <class A>
  static A Convert(const Arg& a);

 private:
  using Caster = Object* (*)(Object&);
  static void Add(std::type_index type, Caster caster, const std::string& name, const Fn& fn);
  static bool CallOn(Object& target, std::string_view name, const Arg& arg, bool dryRun);
};

template <class A>
A Operations::Convert(const Arg& a) {
  if constexpr (std::is_same_v<A, bool>) {
    if (auto* v = std::get_if<bool>(&a)) return *v;
    if (auto* v = std::get_if<int>(&a)) return *v != 0;
    return false;
  } else if constexpr (std::is_same_v<A, int>) {
    if (auto* v = std::get_if<int>(&a)) return *v;
    if (auto* v = std::get_if<float>(&a)) return static_cast<int>(*v);
    if (auto* v = std::get_if<bool>(&a)) return *v ? 1 : 0;
    return 0;
  } else if constexpr (std::is_same_v<A, float>) {
    if (auto* v = std::get_if<float>(&a)) return *v;
    if (auto* v = std::get_if<int>(&a)) return static_cast<float>(*v);
    return 0.0f;
  } else if constexpr (std::is_same_v<A, std::string>) {
    if (auto* v = std::get_if<std::string>(&a)) return *v;
    return std::string();
  } else if constexpr (std::is_pointer_v<A>) {
    if (auto* v = std::get_if<Ref<Object>>(&a)) return dynamic_cast<A>(v->Get());
    return nullptr;
  } else {
    static_assert(sizeof(A) == 0, "operation argument must be bool, int, float, string or an object");
  }
}

// One designer-set call of a response list.
struct ResponseEntry {
  Ref<Object> target;
  std::string operation;
  Arg argument;
  // When set, the event's own value (a toggle's state, a slider's value) is passed instead of
  // `argument`.
  bool passEventValue = false;
};

// Calls one entry, or warns that its target is gone or lacks the operation.
void InvokeEntry(const ResponseEntry& entry, const Arg& argument);

// A response list: designer entries, called in order, then listeners added by code. An entry whose
// target is gone is skipped with a warning. RemoveAllListeners removes only the code-added ones.
template <class... Args>
class ResponseListT {
 public:
  std::vector<ResponseEntry> entries;

  int AddListener(std::function<void(Args...)> fn) {
    m_Listeners.emplace_back(m_NextId, std::move(fn));
    return m_NextId++;
  }
  void RemoveListener(int id) {
    std::erase_if(m_Listeners, [id](auto& p) { return p.first == id; });
  }
  void RemoveAllListeners() { m_Listeners.clear(); }
  std::size_t ListenerCount() const { return m_Listeners.size(); }

  void Add(Ref<Object> target, std::string operation, Arg argument = {}) {
    entries.push_back({std::move(target), std::move(operation), std::move(argument), false});
  }

  // A response may take the list's owner away (a button that loads another scene at once, between
  // frames): the list then calls nothing more and is not read again.
  void Invoke(Args... args) const {
    const std::weak_ptr<const char> alive = m_Alive.token;
    auto entries_copy = entries;
    for (const ResponseEntry& e : entries_copy) {
      Arg a = e.argument;
      if constexpr (sizeof...(Args) == 1) {
        if (e.passEventValue) a = ToArg(args...);
      }
      InvokeEntry(e, a);
      if (alive.expired()) return;
    }
    auto listeners = m_Listeners;  // a listener may add or remove listeners
    for (auto& [id, fn] : listeners) {
      fn(args...);
      if (alive.expired()) return;
    }
  }

 private:
  template <class V>
  static Arg ToArg(const V& v) {
    if constexpr (std::is_same_v<V, bool> || std::is_same_v<V, int> || std::is_same_v<V, float> ||
                  std::is_same_v<V, std::string>) {
      return Arg{v};
    } else if constexpr (std::is_convertible_v<V, std::string>) {
      return Arg{std::string(v)};
    } else {
      return Arg{};
    }
  }
  // Expires with the list; each list has its own (a copy gets a new one).
  struct Life {
    std::shared_ptr<const char> token = std::make_shared<const char>('\0');
    Life() = default;
    Life(const Life&) {}
    Life& operator=(const Life&) { return *this; }
  };
  std::vector<std::pair<int, std::function<void(Args...)>>> m_Listeners;
  int m_NextId = 1;
  Life m_Alive;
};

using ResponseList = ResponseListT<>;

}  // namespace engine
