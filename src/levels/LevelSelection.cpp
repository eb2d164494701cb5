#include "levels/LevelSelection.h"

#include "prefs/Prefs.h"

int LevelSelection::tempLevel() { return engine::Prefs::GetInt(kTempLevelKey, -1); }

void LevelSelection::SetTempLevel(int level) { engine::Prefs::SetInt(kTempLevelKey, level); }

void LevelSelection::SetLevelUnlocked(int num, int value) { engine::Prefs::SetInt(LevelKey(num), value); }

int LevelSelection::GetLevelvalue(int num) { return engine::Prefs::GetInt(LevelKey(num), 0); }

std::string LevelSelection::LevelKey(int num) { return std::string(kLevelKeyPrefix) + std::to_string(num); }
