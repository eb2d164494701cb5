#pragma once
// Made-up names for the computer racers. Each time it is enabled it raises, on each of its string
// channels in list order, one name drawn uniformly from the pool with the shared random generator
// (independent draws: two labels may show the same name). The channels feed the racers' name
// labels; a channel with its replay switched on also gives the name to a label that subscribes
// later.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/EventChannels.h"
#include "engine/Component.h"
#include "engine/Object.h"

class Faker : public engine::Component {
 public:
  static constexpr std::size_t kPoolSize = 100;
  // The pool, in order ("Aurora" and "Orion" occur twice, so they come up twice as often).
  static const std::array<std::string_view, kPoolSize>& NamePool();

  // Designer data: one channel per AI racer's name label.
  std::vector<engine::Ref<Vorning::StringEventChannelSO>> m_StringEventChannelSOs;
  // The names drawn from; filled with the pool on creation.
  std::vector<std::string> fakeCharactersNames;

  Faker();

  void OnEnable() override;
};
