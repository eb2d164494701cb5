/*
 * Applies and stores four player settings as their channels are raised, and passes the name on to
 * a name tag. Start subscribes the handlers and then raises the stored values, so startup takes
 * the same path as a later change: channel, handler, then the engine call and Prefs. OnDestroy
 * takes the handlers off again. NameTagRelay works apart from this, listening to one name channel
 * and raising another.
 */
#include "interface/Settings.h"

#include "audio/AudioListener.h"
#include "audio/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Operations.h"
#include "engine/Time.h"
#include "prefs/Prefs.h"
#include "services/Feedback.h"
#include "services/Services.h"

namespace Vorning {

namespace {
[[maybe_unused]] const bool kOps = engine::Operations::Define<Settings>({{"SetTimeScale", &Settings::SetTimeScale}});
}  // namespace

bool Settings::SoundOn() { return SettingsKeys::SoundOn(); }
bool Settings::MusicOn() { return SettingsKeys::MusicOn(); }
bool Settings::HapticOn() { return SettingsKeys::HapticOn(); }
std::string Settings::UserName() { return SettingsKeys::UserName(); }

std::string Settings::ShownName(const std::string& name) {
  // Only spaces and tabs count as blank: "  " gives the default name, while " Al " comes back with
  // its spaces.
  return name.find_first_not_of(" \t") == std::string::npos ? std::string(kDefaultUserName) : name;
}

void Settings::SetTimeScale(float scale) { engine::Time::SetTimeScale(scale); }

void Settings::Start() {
  // All four are required together because RaiseEvents uses them without a check. If one is absent
  // nothing is subscribed, and m_Subscribed stays false so that OnDestroy returns early.
  if (!m_SoundToggler || !m_MusicToggler || !m_HapticToggler || !m_UsernameInputEventSO) {
    engine::Log::Error("Settings on '" + gameObject().name() + "' needs its four channels; it does nothing");
    return;
  }
  m_SoundToggler->Sub(BoolEventChannelSO::Handler(this, &Settings::OnSoundStateChange));
  m_MusicToggler->Sub(BoolEventChannelSO::Handler(this, &Settings::OnMusicStateChange));
  m_HapticToggler->Sub(BoolEventChannelSO::Handler(this, &Settings::OnHapticStateChange));
  m_UsernameInputEventSO->Sub(StringEventChannelSO::Handler(this, &Settings::OnUserNameChange));
  m_Subscribed = true;
  // Must follow the Sub calls, since the handlers are what apply the raised values.
  RaiseEvents();
}

void Settings::OnDestroy() {
  if (!m_Subscribed) return;
  // Each channel is tested again, as it may be gone by now. The handler is built from the same
  // object and method as in Start, so change both places together.
  if (m_SoundToggler) m_SoundToggler->UnSub(BoolEventChannelSO::Handler(this, &Settings::OnSoundStateChange));
  if (m_MusicToggler) m_MusicToggler->UnSub(BoolEventChannelSO::Handler(this, &Settings::OnMusicStateChange));
  if (m_HapticToggler) m_HapticToggler->UnSub(BoolEventChannelSO::Handler(this, &Settings::OnHapticStateChange));
  if (m_UsernameInputEventSO)
    m_UsernameInputEventSO->UnSub(StringEventChannelSO::Handler(this, &Settings::OnUserNameChange));
  m_Subscribed = false;
}

void Settings::OnSoundStateChange(bool state) {
  engine::AudioListener::SetVolume(state ? 1.0f : 0.0f);
  engine::Prefs::SetInt(m_SoundKey, state ? 1 : 0);
}

void Settings::OnMusicStateChange(bool state) {
  if (m_MusicAudioSource) {
    m_MusicAudioSource->SetVolume(state ? 1.0f : 0.0f);
  } else {
    engine::Log::Warning("Settings: no music source set; the music switch is only stored");
  }
  engine::Prefs::SetInt(m_MusicKey, state ? 1 : 0);
}

void Settings::OnHapticStateChange(bool state) {
  engine::services::Services::haptics().SetHapticsActive(state);
  engine::Prefs::SetInt(m_HapticKey, state ? 1 : 0);
}

void Settings::OnUserNameChange(std::string newName) { engine::Prefs::SetString(m_UserNameKey, newName); }

void Settings::RaiseEvents() {
  m_SoundToggler->RaiseEvent(SoundOn());
  m_MusicToggler->RaiseEvent(MusicOn());
  m_HapticToggler->RaiseEvent(HapticOn());
  m_UsernameInputEventSO->RaiseEvent(UserName());
}

void NameTagRelay::OnEnable() {
  // Remembers the channel joined here, so OnDisable leaves that one even if m_UserName is
  // reassigned in between.
  m_Subscribed = m_UserName;
  if (m_Subscribed) m_Subscribed->Sub(StringEventChannelSO::Handler(this, &NameTagRelay::OnUserName));
}

void NameTagRelay::OnDisable() {
  if (m_Subscribed) m_Subscribed->UnSub(StringEventChannelSO::Handler(this, &NameTagRelay::OnUserName));
  m_Subscribed = nullptr;
}

void NameTagRelay::OnUserName(std::string name) {
  if (m_NameTag) m_NameTag->RaiseEvent(Settings::ShownName(name));
}

}  // namespace Vorning
