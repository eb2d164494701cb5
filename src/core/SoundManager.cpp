/*
 * Applies the stored sound switches after the base class has settled the instance.
 */
#include "core/SoundManager.h"

#include "audio/AudioListener.h"
#include "core/SettingsKeys.h"

namespace Vorning {

void SoundManager::Awake() {
  BehaviourSingleton::Awake();
  // A surplus instance must not touch the volumes.
  if (Instance() != this) return;
  engine::AudioListener::SetVolume(SettingsKeys::SoundOn() ? 1.0f : 0.0f);
  if (m_MusicSource) m_MusicSource->SetVolume(SettingsKeys::MusicOn() ? 1.0f : 0.0f);
}

}  // namespace Vorning
