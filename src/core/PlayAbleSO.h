#pragma once
// Playable assets: small reusable effects (a click sound, a delayed scene load, a link) that a
// button or a response list plays instead of needing a component per effect.
//
//   PlayAbleSO<>                      Play()
//   PlayAbleSO<float>                 Play(float)            (the scene loader's delay)
//   PlayAbleSO<engine::AudioSource*>  Play(AudioSource*)     (sound assets; see AudioPlayAbleSO)
//
// Response lists call "Play" on any of them by name, with the constant argument as the parameter.
// Main thread only.

#include "core/SO.h"

namespace engine {
class AudioSource;
}

namespace Vorning {

namespace detail {
// Registers "Play" for the playable bases the game uses; runs once, on the first playable made.
bool DefinePlayAbleOperations();
}  // namespace detail

template <class... P>
class PlayAbleSO : public SO {
 public:
  PlayAbleSO() { static_cast<void>(detail::DefinePlayAbleOperations()); }
  virtual void Play(P... parameters) = 0;
};

// A sound asset: plays on the audio source it is given.
using AudioPlayAbleSO = PlayAbleSO<engine::AudioSource*>;

}  // namespace Vorning
