#pragma once
// The player's settings as stored: the keys and how they read. Settings (interface/Settings.h)
// writes them; the sound object and the vibration asset read them. A switch reads as on only when
// 1 is stored; when nothing is stored it is on. The name defaults to "YOU".

#include <string>

namespace Vorning::SettingsKeys {

inline constexpr const char* kSound = "Settings_Sound";
inline constexpr const char* kMusic = "Settings_Music";
inline constexpr const char* kHaptic = "Settings_Haptic";
inline constexpr const char* kUserName = "Settings_UserName";
inline constexpr const char* kDefaultUserName = "YOU";

bool SoundOn();
bool MusicOn();
bool HapticOn();
std::string UserName();

}  // namespace Vorning::SettingsKeys
