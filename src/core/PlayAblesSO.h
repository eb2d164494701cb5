#pragma once
// Plays several playable assets at once: each entry of m_PlayAblesSO, first to last.

#include <vector>

#include "core/PlayAbleSO.h"
#include "engine/Object.h"

namespace Vorning {

class PlayAblesSO : public PlayAbleSO<> {
 public:
  // Designer. Every entry must be set; an entry that is missing (or whose asset was removed) is
  // skipped with a warning.
  std::vector<engine::Ref<PlayAbleSO<>>> m_PlayAblesSO;

  void Play() override;
};

}  // namespace Vorning
