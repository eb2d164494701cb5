/*
 * Registers Play by name for three playable base types.
 */
#include "core/PlayAbleSO.h"

#include "audio/AudioSource.h"
#include "engine/Operations.h"

namespace Vorning::detail {

bool DefinePlayAbleOperations() {
  // The static's initialiser runs on the first call; later calls just return the stored true.
  static const bool defined = [] {
    engine::Operations::Define<PlayAbleSO<>>({{"Play", &PlayAbleSO<>::Play}});
    engine::Operations::Define<PlayAbleSO<float>>({{"Play", &PlayAbleSO<float>::Play}});
    engine::Operations::Define<AudioPlayAbleSO>({{"Play", &AudioPlayAbleSO::Play}});
    return true;
  }();
  return defined;
}

}  // namespace Vorning::detail
