/*
 * Carries a level pick from a tapped box to the next scene load, through the preferences and, for
 * a level whose flag is 0, through a rewarded ad. A tap either opens the level at once or leaves
 * its index in neededLevel and asks for the ad; the grant registered in Awake later leads to
 * GoingToPlayLevel, which reads that index back. Both ways end in OpenLevel.
 */
#include "levels/LevelSelection.h"

#include "engine/Log.h"
#include "engine/Operations.h"
#include "levels/Demo_LevelManager.h"
#include "levels/Scenes.h"
#include "monetization/AdsFront.h"
#include "monetization/Data_Tallowick.h"
#include "prefs/Prefs.h"
#include "scene/SceneManager.h"

namespace {
[[maybe_unused]] const bool kOps = engine::Operations::Define<LevelSelection>(
    {{"WatchAdToPlayThisLevel", &LevelSelection::WatchAdToPlayThisLevel},
     {"GoingToPlayLevel", &LevelSelection::GoingToPlayLevel}});
}  // namespace

int LevelSelection::tempLevel() { return engine::Prefs::GetInt(kTempLevelKey, -1); }

void LevelSelection::SetTempLevel(int level) { engine::Prefs::SetInt(kTempLevelKey, level); }

void LevelSelection::SetLevelUnlocked(int num, int value) { engine::Prefs::SetInt(LevelKey(num), value); }

int LevelSelection::GetLevelvalue(int num) { return engine::Prefs::GetInt(LevelKey(num), 0); }

std::string LevelSelection::LevelKey(int num) { return std::string(kLevelKeyPrefix) + std::to_string(num); }

void LevelSelection::Awake() {
  BehaviourSingleton::Awake();
  // The reward may come after this screen has gone (its scene replaced while the ad was up): then
  // there is no screen to open the level from, and the dispatch says so.
  Data_Tallowick::SetGrant(Data_Tallowick::kLevelUnlock, [] {
    // Looked up when the reward arrives instead of captured, so the callback holds no pointer to a
    // particular screen.
    LevelSelection* screen = LevelSelection::Instance();
    if (!screen) return false;
    screen->GoingToPlayLevel();
    return true;
  });
}

void LevelSelection::OnEnable() {
  SetLevelUnlocked(0, 1);
  // The refresh must precede the reset below: it reads neededLevel to place the highlight.
  RefreshBoxes();
  neededLevel = -1;
}

void LevelSelection::RefreshBoxes() {
  const int reached = engine::Prefs::GetInt(Demo_LevelManager::kProgressKey, 0);
  // With level 3 reached and neededLevel 5, box 5 is highlighted; with neededLevel -1 it is box 3.
  const int highlighted = neededLevel != -1 ? neededLevel : reached;
  for (std::size_t i = 0; i < LevelBoxes.size(); ++i) {
    const int level = static_cast<int>(i);
    if (engine::GameObject* lock = LevelBoxes[i].LockedImage.Get())
      lock->SetActive(level > reached && GetLevelvalue(level) != 1);
    if (engine::GameObject* selected = LevelBoxes[i].SelectedImage.Get()) selected->SetActive(level == highlighted);
  }
}

void LevelSelection::WatchAdToPlayThisLevel(int num) {
  if (GetLevelvalue(num) != 0) {
    OpenLevel(num);
    return;
  }
  // Set before the ad is requested, because the reward carries no level index and GoingToPlayLevel
  // takes it from here.
  neededLevel = num;
  Data_Tallowick::rewardIdx = Data_Tallowick::kLevelUnlock;
  if (Vorning::AdsFront* ads = Vorning::AdsFront::Instance()) ads->ShowRewardedAd();
}

void LevelSelection::GoingToPlayLevel() {
  if (neededLevel < 0) {
    // A reward for this screen with no level waiting (the index was set by hand): nothing to open.
    engine::Log::Warning("LevelSelection: a level reward came with no level waiting for it; nothing opened");
    return;
  }
  SetLevelUnlocked(neededLevel, 1);
  OpenLevel(neededLevel);
}

void LevelSelection::OpenLevel(int num) {
  // Stored before the load is requested, so the pick is already in the preferences when the new
  // scenes come up.
  SetTempLevel(num);
  engine::SceneManager::LoadScene(Vorning::SceneName(Vorning::Scenes::Splash));
}
