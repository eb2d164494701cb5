/*
 * Chooses the level to play, activates its object alone and advances the stored progress. Awake
 * does the choosing, the title, the music and the activation; Start then announces the game, and
 * NextLevel acts only while canGoNextLevel is true. Progress in Prefs is used through Reached,
 * which clamps it, and a one-time pick from LevelSelection overrides it.
 */
#include "levels/Demo_LevelManager.h"

#include <algorithm>
#include <string>

#include "engine/Log.h"
#include "engine/Operations.h"
#include "levels/LevelSelection.h"
#include "prefs/Prefs.h"
#include "race/Level.h"

namespace {
[[maybe_unused]] const bool kOperations =
    engine::Operations::Define<Demo_LevelManager>({{"NextLevel", &Demo_LevelManager::NextLevel}});
}  // namespace

int Demo_LevelManager::Reached(int count) {
  const int stored = engine::Prefs::GetInt(kProgressKey, 0);
  // With 5 levels a stored 7 gives 4 and a stored -2 gives 0. The count test comes first because a
  // count of 0 would give clamp an upper bound of -1, below its lower one.
  return count <= 0 ? 0 : std::clamp(stored, 0, count - 1);
}

void Demo_LevelManager::Awake() {
  BehaviourSingleton::Awake();
  if (IsPendingDestroy() || gameObject().IsPendingDestroy()) return;  // a second manager: the first one plays
  m_AudioSource = GetComponent<engine::AudioSource>();

  const int count = static_cast<int>(levels.size());
  if (count == 0) {
    engine::Log::Error("Demo_LevelManager '" + gameObject().name() +
                       "' has no level objects; no level is played.");
    return;
  }
  const int stored = engine::Prefs::GetInt(kProgressKey, 0);
  if (stored != Reached(count)) {
    engine::Log::Warning("The stored level " + std::to_string(stored) + " is not one of the " +
                         std::to_string(count) + " levels; level " + std::to_string(Reached(count)) +
                         " is played.");
  }
  // The pick is for this one start of the game scene: used here and cleared at once, so the order
  // in which the scene's objects are created does not matter.
  int picked = LevelSelection::tempLevel();
  if (picked != -1) LevelSelection::SetTempLevel(-1);
  // Here -1 means no pick and passes silently. With 5 levels, a pick of 7 or -3 is logged and
  // falls back to the stored progress.
  if (picked != -1 && (picked < 0 || picked >= count)) {
    engine::Log::Warning("The picked level " + std::to_string(picked) + " is not one of the " +
                         std::to_string(count) + " levels; the furthest level reached is played.");
    picked = -1;
  }
  currLevel = picked == -1 ? Reached(count) : picked;

  LevelSelection::SetLevelUnlocked(currLevel, 1);

  // Held by reference, so a level built on the next line is stored in levels and the activation
  // loop at the end finds it.
  engine::Ref<engine::GameObject>& entry = levels[static_cast<std::size_t>(currLevel)];
  if (!entry && m_BuildLevel) entry = m_BuildLevel(currLevel);
  engine::GameObject* current = entry.Get();
  if (Level* level = current ? current->GetComponent<Level>() : nullptr) {
    level->levelIdx = currLevel;
  } else {
    engine::Log::Error("Demo_LevelManager: level object " + std::to_string(currLevel) +
                       (current ? " has no Level component." : " is missing."));
  }

  if (auto* title = m_CurrentLevelTxtEvent.Get()) title->RaiseEvent("LEVEL " + std::to_string(currLevel + 1));

  if (m_BgClips.empty() && !m_LevelMusic) {
    engine::Log::Error("Demo_LevelManager: no background music clips.");
  } else if (engine::AudioSource* source = m_AudioSource.Get()) {
    // m_LevelMusic takes precedence over the clips. Otherwise the clips repeat by index, so with 3
    // clips level index 4 plays clip 1; the empty test above keeps the modulo from dividing by
    // zero.
    source->SetClip(m_LevelMusic ? m_LevelMusic(currLevel)
                                 : m_BgClips[static_cast<std::size_t>(currLevel) % m_BgClips.size()]);
    source->Play();
  } else {
    engine::Log::Error("Demo_LevelManager: no audio source on '" + gameObject().name() + "' for the music.");
  }

  // Comes after levelIdx is set, so the level has its index before this loop activates it.
  for (int i = 0; i < count; ++i) {
    if (engine::GameObject* level = levels[static_cast<std::size_t>(i)].Get())
      level->SetActive(i == currLevel);
  }
}

void Demo_LevelManager::Start() {
  if (levels.empty()) return;
  if (auto* start = m_OnGameStart.Get()) start->RaiseEvent();
}

void Demo_LevelManager::NextLevel() {
  if (!canGoNextLevel) return;
  // Cleared before the event is raised, so a repeated call does nothing until the flag is set
  // again.
  canGoNextLevel = false;
  const int count = static_cast<int>(levels.size());
  if (count > 0) {
    const int reached = Reached(count);
    // Replaying an earlier level leaves the progress alone. With 5 levels, finishing index 4 as
    // the furthest wraps the stored value to 0.
    if (currLevel == reached) engine::Prefs::SetInt(kProgressKey, (reached + 1) % count);
  }
  if (auto* complete = m_OnLevelComplete.Get()) complete->RaiseEvent();
}
