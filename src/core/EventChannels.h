#pragma once
// The channel types of the game, one asset per message role (level complete, cash text, the
// player's shape, ...). The designer creates them in the asset registry:
//
//   auto& cash = engine::Assets::Get<Vorning::StringEventChannelSO>("CashText");
//
// Cached (remember the last value, replay it on a write of the list property while
// m_RaiseOnSubChange is set): bool, int, float, string. A string channel's "none" is the empty
// text. Plain: transform (the transform of a scene object, may be nullptr) and formattable values.
// Parameterless: VoidEventChannelSO (core/VoidEventChannelSO.h).
//
// Every raise is written to the trace as kind "channel" with the asset's name and the value.
// Response lists may call "RaiseEvent" on any of them.

#include <cstdint>
#include <string>

#include "core/Formattable.h"
#include "core/GenericEventChannelSO.h"
#include "core/VoidEventChannelSO.h"

namespace engine {
class Transform;
}

namespace Vorning {

class BoolEventChannelSO : public GenericSerializableEventChannelSO<bool> {
 public:
  ~BoolEventChannelSO() override;
};

class IntEventChannelSO : public GenericSerializableEventChannelSO<std::int32_t> {
 public:
  ~IntEventChannelSO() override;
};

class FloatEventChannelSO : public GenericSerializableEventChannelSO<float> {
 public:
  ~FloatEventChannelSO() override;
};

class StringEventChannelSO : public GenericSerializableEventChannelSO<std::string> {
 public:
  ~StringEventChannelSO() override;
};

class TransformEventChannelSO : public GenericEventChannelSO<engine::Transform*> {
 public:
  ~TransformEventChannelSO() override;
};

// Values with a text form, for the formattable text binder.
class FormattableEventChannelSO : public GenericEventChannelSO<Formattable> {
 public:
  ~FormattableEventChannelSO() override;
};

}  // namespace Vorning
