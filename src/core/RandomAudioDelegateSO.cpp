/*
 * Checks clips and source before drawing, then sets up the source before starting it.
 */
#include "core/RandomAudioDelegateSO.h"

#include "audio/AudioSource.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace Vorning {

void RandomAudioDelegateSO::Play(engine::AudioSource* source) {
  if (clips.empty()) return;
  if (!source) {
    engine::Log::Warning("RandomAudioDelegateSO '" + name() + "': no audio source to play on.");
    return;
  }
  // Relies on an exclusive upper bound: with 3 clips the valid indices are 0 to 2.
  const int index = engine::Random::Range(0, static_cast<int>(clips.size()));
  source->SetClip(clips[static_cast<std::size_t>(index)]);
  source->SetPitch(pitch.GetRandom());
  source->SetVolume(volume.GetRandom());
  source->Play();
}

}  // namespace Vorning
