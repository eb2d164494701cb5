#pragma once
// The level bar: one slider per racer, moved by that racer's progress channel (0 to 100) to
// progress / 100. Subscribes when enabled and unsubscribes when disabled; a progress channel that
// replays its last value on subscription sets its slider at once.
//
// Slider i belongs to progress channel i; there must be a slider for every channel.

#include <vector>

#include "core/ChannelSubscriptions.h"
#include "core/EventChannels.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "ui/Slider.h"

class LevelBar : public engine::Component {
 public:
  // Designer data.
  std::vector<engine::Ref<Vorning::FloatEventChannelSO>> m_PlayerProgressEventList;
  std::vector<engine::Ref<engine::Slider>> m_PlayerPointsSlidersInMap;

  // The handler subscribed to each progress channel.
  Vorning::ChannelSubscriptions<Vorning::FloatEventChannelSO> m_EventMap;

  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnProgress(std::size_t racer, float progress);
};
