/*
 * Looks up the sibling audio source once in Awake and passes it to the sound asset on each Play.
 */
#include "core/AudioPlayer.h"

#include "audio/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/Operations.h"

namespace Vorning {
namespace {
const bool kOps = engine::Operations::Define<AudioPlayer>({{"Play", &AudioPlayer::Play}});
}  // namespace

void AudioPlayer::Awake() {
  (void)kOps;
  m_AudioSource = GetComponent<engine::AudioSource>();
}

void AudioPlayer::OnEnable() {
  if (m_PlayOnEnable) Play();
}

void AudioPlayer::Play() {
  // Only the asset is tested; a missing source reaches it as null.
  if (AudioPlayAbleSO* sound = m_audioDelegateSO.Get()) sound->Play(m_AudioSource.Get());
}

}  // namespace Vorning
