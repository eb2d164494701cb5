#pragma once
// A sound asset with a little variation: each play picks one of its clips at random and plays it on
// the given source with a random pitch and volume. The draws come from the engine's shared random
// generator, in this order: the clip, the pitch, the volume.

#include <vector>

#include "audio/AudioClip.h"
#include "core/PlayAbleSO.h"
#include "core/RangedFloat.h"

namespace Vorning {

class RandomAudioDelegateSO : public AudioPlayAbleSO {
 public:
  // Designer.
  std::vector<engine::AudioClipPtr> clips;
  RangedFloat pitch{1.0f, 1.0f};
  RangedFloat volume{1.0f, 1.0f};

  // With no clips, does nothing (the source is not touched). Without a source, warns and does
  // nothing.
  void Play(engine::AudioSource* source) override;
};

}  // namespace Vorning
