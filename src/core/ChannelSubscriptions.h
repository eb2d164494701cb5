#pragma once
// A component's handlers on a list of channels of one kind, one handler per channel: a channel
// listed twice keeps the handler set last. Built when the component is enabled, subscribed all at
// once, and unsubscribed (and forgotten) when it is disabled; a channel asset that is gone by then
// is skipped.

#include <algorithm>
#include <vector>

#include "engine/Object.h"

namespace Vorning {

template <typename Channel>
class ChannelSubscriptions {
 public:
  using Handler = typename Channel::Handler;
  struct Entry {
    engine::Ref<Channel> channel;
    Handler handler;
  };

  // Remembers `handler` for `channel`, in place of one set before for the same channel.
  void Set(Channel& channel, Handler handler) {
    auto same = std::find_if(m_Entries.begin(), m_Entries.end(),
                             [&channel](const Entry& e) { return e.channel.Get() == &channel; });
    if (same != m_Entries.end()) {
      same->handler = std::move(handler);
    } else {
      m_Entries.push_back({&channel, std::move(handler)});
    }
  }
  void SubscribeAll() const {
    for (const Entry& e : m_Entries) {
      if (Channel* channel = e.channel.Get()) channel->Subscribe(e.handler);
    }
  }
  void UnsubscribeAll() {
    for (const Entry& e : m_Entries) {
      if (Channel* channel = e.channel.Get()) channel->Unsubscribe(e.handler);
    }
    m_Entries.clear();
  }
  void Clear() { m_Entries.clear(); }
  const std::vector<Entry>& entries() const { return m_Entries; }

 private:
  std::vector<Entry> m_Entries;
};

}  // namespace Vorning
