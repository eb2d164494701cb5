#pragma once
// A notification of an outside service: a list of subscribers called in the order they subscribed
// when the service raises it. Raised by the services only at their delivery step of the frame (see
// services/MainThread.h), never inside the call that caused it. A subscriber may unsubscribe itself
// or others while being called; one that subscribes during a raise is called from the next raise on.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine::services {

template <class... Args>
class Notification {
 public:
  using Handler = std::function<void(const Args&...)>;

  // Returns an id for Unsubscribe.
  std::uint64_t Subscribe(Handler handler) {
    m_Handlers.push_back({++m_NextId, std::move(handler)});
    return m_NextId;
  }
  void Unsubscribe(std::uint64_t id) {
    for (Entry& e : m_Handlers) {
      if (e.id == id) e.handler = nullptr;
    }
    if (m_Raising == 0) Compact();
  }
  void Clear() {
    for (Entry& e : m_Handlers) e.handler = nullptr;
    if (m_Raising == 0) Compact();
  }
  std::size_t count() const {
    std::size_t n = 0;
    for (const Entry& e : m_Handlers) n += e.handler ? 1 : 0;
    return n;
  }

  void Raise(const Args&... args) {
    ++m_Raising;
    const std::size_t end = m_Handlers.size();
    for (std::size_t i = 0; i < end; ++i) {
      if (m_Handlers[i].handler) {
        Handler h = m_Handlers[i].handler;  // a copy: the handler may unsubscribe itself
        h(args...);
      }
    }
    if (--m_Raising == 0) Compact();
  }

 private:
  struct Entry {
    std::uint64_t id;
    Handler handler;
  };
  void Compact() {
    std::erase_if(m_Handlers, [](const Entry& e) { return !e.handler; });
  }
  std::vector<Entry> m_Handlers;
  std::uint64_t m_NextId = 0;
  int m_Raising = 0;
};

}  // namespace engine::services
