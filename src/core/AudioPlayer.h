#pragma once
// Plays a sound asset on the audio source of its own scene object: on request (Play, also from
// response lists) and, with m_PlayOnEnable set, each time the component is enabled.

#include "core/PlayAbleSO.h"
#include "engine/Component.h"

namespace engine {
class AudioSource;
}

namespace Vorning {

class AudioPlayer : public engine::Component {
 public:
  // Designer.
  engine::Ref<AudioPlayAbleSO> m_audioDelegateSO;
  bool m_PlayOnEnable = false;

  // Plays m_audioDelegateSO on the source; does nothing when no asset is set.
  void Play();

  // Takes the audio source of this object (none if there is none).
  void Awake() override;
  void OnEnable() override;

  engine::AudioSource* audioSource() const { return m_AudioSource.Get(); }

 private:
  engine::Ref<engine::AudioSource> m_AudioSource;
};

}  // namespace Vorning
