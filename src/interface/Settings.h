#pragma once
// The player's settings: sound, music, vibration and name. Settings stores them and applies them;
// it meets the settings screen only through four channels, on which the screen's toggles and name
// field are two-way binders. A raise on a channel (a toggle tapped, a keystroke in the name field,
// or any other component) is applied and stored at once:
//
//   "Settings_Sound"    1/0, default 1: the master volume of everything heard (music included)
//   "Settings_Music"    1/0, default 1: the volume of the music source
//   "Settings_Haptic"   1/0, default 1: haptic feedback of the whole game (the haptics service)
//   "Settings_UserName" text, default "YOU": stored as typed (an empty name is stored empty)
//
// A stored switch other than 1 reads as off. When first active it subscribes (no replay) and
// raises the four stored values on their channels, so each is applied and every bound toggle and
// the name field show them. When destroyed it unsubscribes. Main thread only.

#include <string>

#include "core/EventChannels.h"
#include "core/SettingsKeys.h"
#include "engine/Component.h"

namespace engine {
class AudioSource;
}

namespace Vorning {

class Settings : public engine::Component {
 public:
  engine::Ref<BoolEventChannelSO> m_SoundToggler;            // designer
  engine::Ref<BoolEventChannelSO> m_MusicToggler;            // designer
  engine::Ref<BoolEventChannelSO> m_HapticToggler;           // designer
  engine::Ref<StringEventChannelSO> m_UsernameInputEventSO;  // designer
  engine::Ref<engine::AudioSource> m_MusicAudioSource;       // designer

  static constexpr const char* m_SoundKey = SettingsKeys::kSound;
  static constexpr const char* m_MusicKey = SettingsKeys::kMusic;
  static constexpr const char* m_HapticKey = SettingsKeys::kHaptic;
  static constexpr const char* m_UserNameKey = SettingsKeys::kUserName;
  static constexpr const char* kDefaultUserName = SettingsKeys::kDefaultUserName;

  // The stored switches and name, as RaiseEvents gives them.
  static bool SoundOn();
  static bool MusicOn();
  static bool HapticOn();
  static std::string UserName();
  // What a name tag shows for a stored name: "YOU" for an empty or blank one.
  static std::string ShownName(const std::string& name);

  // The game's time scale (designer-wired events).
  void SetTimeScale(float scale);

  void Start() override;
  void OnDestroy() override;

 private:
  void OnSoundStateChange(bool state);
  void OnMusicStateChange(bool state);
  void OnHapticStateChange(bool state);
  void OnUserNameChange(std::string newName);
  void RaiseEvents();

  bool m_Subscribed = false;
};

// Passes the stored name on to a name tag's channel: what the player typed, "YOU" for an empty or
// blank name. Listens while enabled.
class NameTagRelay : public engine::Component {
 public:
  engine::Ref<StringEventChannelSO> m_UserName;  // the settings' name channel
  engine::Ref<StringEventChannelSO> m_NameTag;   // the tag's channel

  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnUserName(std::string name);
  engine::Ref<StringEventChannelSO> m_Subscribed;
};

}  // namespace Vorning
