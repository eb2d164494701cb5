/*
 * Plays a copy of the list in order; an unset entry is logged with its zero-based index and the
 * rest still play.
 */
#include "core/PlayAblesSO.h"

#include <string>

#include "engine/Log.h"

namespace Vorning {

void PlayAblesSO::Play() {
  const auto entries = m_PlayAblesSO;  // an entry may change the list
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (PlayAbleSO<>* entry = entries[i].Get()) {
      entry->Play();
    } else {
      engine::Log::Warning("PlayAblesSO '" + name() + "': entry " + std::to_string(i) + " is not set.");
    }
  }
}

}  // namespace Vorning
