/*
 * Connects progress channels to sliders by list position, building one handler per channel on
 * enable and dropping the subscriptions on disable.
 */
#include "race/LevelBar.h"

#include <algorithm>
#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"

void LevelBar::OnEnable() {
  // Entries from an earlier enable are discarded, so the map follows the lists as they are now.
  m_EventMap.Clear();
  if (m_PlayerPointsSlidersInMap.size() < m_PlayerProgressEventList.size()) {
    engine::Log::Warning("LevelBar '" + gameObject().name() +
                         "': " + std::to_string(m_PlayerProgressEventList.size()) +
                         " progress channels but " + std::to_string(m_PlayerPointsSlidersInMap.size()) +
                         " sliders; the channels without a slider move nothing.");
  }
  for (std::size_t i = 0; i < m_PlayerProgressEventList.size(); ++i) {
    Vorning::FloatEventChannelSO* channel = m_PlayerProgressEventList[i].Get();
    if (!channel) continue;
    // The index is captured by value, so each handler keeps its own racer after the loop ends.
    Vorning::Handler<float> handler([this, i](const float& progress) { OnProgress(i, progress); });
    m_EventMap.Set(*channel, handler);
  }
  m_EventMap.SubscribeAll();
}

void LevelBar::OnDisable() { m_EventMap.UnsubscribeAll(); }

void LevelBar::OnProgress(std::size_t racer, float progress) {
  // A channel beyond the last slider is ignored; otherwise progress 25 sets its slider to 0.25.
  if (racer >= m_PlayerPointsSlidersInMap.size()) return;
  if (engine::Slider* slider = m_PlayerPointsSlidersInMap[racer].Get()) slider->SetValue(progress / 100.0f);
}
