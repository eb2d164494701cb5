#include "race/LevelBar.h"

#include <algorithm>
#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"

void LevelBar::OnEnable() {
  m_EventMap.clear();
  if (m_PlayerPointsSlidersInMap.size() < m_PlayerProgressEventList.size()) {
    engine::Log::Warning("LevelBar '" + gameObject().name() +
                         "': " + std::to_string(m_PlayerProgressEventList.size()) +
                         " progress channels but " + std::to_string(m_PlayerPointsSlidersInMap.size()) +
                         " sliders; the channels without a slider move nothing.");
  }
  for (std::size_t i = 0; i < m_PlayerProgressEventList.size(); ++i) {
    Vorning::FloatEventChannelSO* channel = m_PlayerProgressEventList[i].Get();
    if (!channel) continue;
    Vorning::Handler<float> handler([this, i](const float& progress) { OnProgress(i, progress); });
    auto same = std::find_if(m_EventMap.begin(), m_EventMap.end(),
                             [channel](const Subscription& s) { return s.channel.Get() == channel; });
    if (same != m_EventMap.end()) {
      same->handler = handler;
    } else {
      m_EventMap.push_back({channel, handler});
    }
  }
  for (const Subscription& s : m_EventMap) s.channel->Subscribe(s.handler);
}

void LevelBar::OnDisable() {
  for (const Subscription& s : m_EventMap) {
    if (auto* channel = s.channel.Get()) channel->Unsubscribe(s.handler);
  }
  m_EventMap.clear();
}

void LevelBar::OnProgress(std::size_t racer, float progress) {
  if (racer >= m_PlayerPointsSlidersInMap.size()) return;
  if (engine::Slider* slider = m_PlayerPointsSlidersInMap[racer].Get()) slider->SetValue(progress / 100.0f);
}
