/*
 * Reads settings from the preferences, passing the default for a missing key.
 */
#include "core/SettingsKeys.h"

#include "prefs/Prefs.h"

namespace Vorning::SettingsKeys {

// A stored 0 or 2 both read as off.
bool SoundOn() { return engine::Prefs::GetInt(kSound, 1) == 1; }
bool MusicOn() { return engine::Prefs::GetInt(kMusic, 1) == 1; }
bool HapticOn() { return engine::Prefs::GetInt(kHaptic, 1) == 1; }
std::string UserName() { return engine::Prefs::GetString(kUserName, kDefaultUserName); }

}  // namespace Vorning::SettingsKeys
