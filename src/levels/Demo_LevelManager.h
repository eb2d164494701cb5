#pragma once
// The game scene's level manager (one per scene). When the scene is created it picks the level to
// play (the one picked on the level-selection screen, else the furthest level reached), marks it
// unlocked, tells the level object its index, announces the title "LEVEL n", plays the level's
// music and activates that level object alone. NextLevel completes the level once per manager:
// it advances the stored progress when the furthest level was played (wrapping to the first after
// the last) and raises the level-complete channel.
//
// Progress is kept in the preferences store: "Demo_Levels" (the furthest level reached, 0-based,
// 0 when absent), "tempLevel" (the picked level, -1 for none; through LevelSelection) and "Level"
// + index (1 when unlocked). The manager alone reads and writes the first two: it reads the pick
// when it is created and clears it at once (a pick is for one start of the game scene), so no other
// object of the scene, built before or after it, can lose it.
//
// Levels whose number changed between versions: a stored progress past the last level object plays
// the last level (a negative one the first), and finishing it wraps to the first as usual; a picked
// level that does not exist is dropped and the furthest level is played.
// Both are logged as warnings. With no level objects at all nothing is played (an error is logged).
//
// The list may hold empty entries with m_BuildLevel set: the level played is then built when the
// manager wakes (the game scene builds only that one, not every level of the game).
//
// One level model. A level file (assets/levels/*.json) is read into scenes::LevelData, the file's
// view of a level; the game scene builds from it the level object this manager holds, whose Level
// component (race/Level.h) is the race's view: the offered shapes and the level's index. The
// asset-based progress of levels/GameProgressSO.h (LevelSO assets naming a registered template
// and their ShapeSO assets, its own stored index "GameProgressSO_LEVEL") is a second record kept
// for the race screen's shape preview (scenes/ShapePreview.h), which makes its LevelSO entries
// from the same LevelData (one LevelSO per level file, with the file's offered shapes; no template:
// the game scene builds its levels itself) and keeps its stored index on the level this manager
// plays; never write them by hand beside the level files.

#include <functional>
#include <string_view>
#include <vector>

#include "audio/AudioClip.h"
#include "audio/AudioSource.h"
#include "core/BehaviourSingleton.h"
#include "core/EventChannels.h"
#include "engine/GameObject.h"
#include "engine/Object.h"

class Demo_LevelManager : public Vorning::BehaviourSingleton<Demo_LevelManager> {
 public:
  static constexpr std::string_view kProgressKey = "Demo_Levels";

  // Designer data. Entry i is level i (shown as level i + 1); each carries the Level component.
  std::vector<engine::Ref<engine::GameObject>> levels;
  engine::Ref<Vorning::StringEventChannelSO> m_CurrentLevelTxtEvent;
  engine::Ref<Vorning::VoidEventChannelSO> m_OnLevelComplete;
  // Raised when the race of the level starts (Start, once the scene's objects are all up).
  engine::Ref<Vorning::VoidEventChannelSO> m_OnGameStart;
  // Level i plays clip i modulo the number of clips.
  std::vector<engine::AudioClipPtr> m_BgClips;
  // When set, the music of level i in place of m_BgClips: asked once, in Awake, for the level
  // played only (the game scene makes no other level's music).
  std::function<engine::AudioClipPtr(int)> m_LevelMusic;
  // Builds level object i (inactive, with its Level component) for an empty entry of `levels`;
  // called once, in Awake, for the level played.
  std::function<engine::GameObject*(int)> m_BuildLevel;

  // The audio source on the manager's own object, fetched when created.
  engine::Ref<engine::AudioSource> m_AudioSource;
  // The level being played.
  int currLevel = 0;
  // True until the level has been completed.
  bool canGoNextLevel = true;

  void Awake() override;
  void Start() override;
  // Completes the current level, once per manager; later calls do nothing. Called when the
  // player's shape reaches the finish.
  void NextLevel();

  // The furthest level reached as it is played with `count` level objects: the stored value,
  // brought inside [0, count - 1].
  static int Reached(int count);
};
