#pragma once
// The sound object's singleton: at most one sound object survives in the running game (a second
// one loses its scene object when it is created). When created it applies the stored switches, so
// a scene without the settings component still sounds as the player set it: "Settings_Sound" sets
// the master volume, "Settings_Music" the volume of m_MusicSource (when set).

#include "audio/AudioSource.h"
#include "core/BehaviourSingleton.h"

namespace Vorning {

class SoundManager : public BehaviourSingleton<SoundManager> {
 public:
  engine::Ref<engine::AudioSource> m_MusicSource;  // designer, may stay empty

  void Awake() override;
};

}  // namespace Vorning
