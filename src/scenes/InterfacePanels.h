#pragma once
// The small panels the screens around the race show over a dimmed game: the settings panel and
// the rate prompt, made of the screens' pieces (scenes/ScreenKit.h: the card with its ribbon, the
// main and text buttons), with switches and stars of their own in the look's colours "SwitchOn",
// "SwitchOff", "StarFill" and "StarEmpty" (each with a default).
//
// Settings panel (BuildSettingsPanel, under a screen canvas; hidden until a screen shows it):
//
//   Settings                the dim over the screen (a tap on it, outside the card, closes)
//     Card/Sound            switch with a speaker icon, two-way bound to the sound channel
//     Card/Music            ... a note, the music channel
//     Card/Haptic           ... a vibrating phone, the vibration channel
//     Card/Name             the player's name field, two-way bound to the name channel
//     Card/Close            "DONE": hides the panel
//     Card/Privacy          "PRIVACY CHOICES": forgets the consent given and shows the consent
//                           form again (UmpManager::ShowPrivacyOptions)
//
// It binds to the settings channels only (SettingsChannels::Shared(): the cached assets the game
// scene's Settings listens to), so whatever is stored shows as soon as it opens, and a tap is
// applied and stored by that Settings. Open it with panel->SetActive(true).
//
// Rate prompt (BuildRatePrompt, under a screen canvas):
//
//   RateUs                  the holder, with RateUs on it; inactive as built
//     RateUsPanel           the dim and the card, opened by RateUs when the player's level has come
//       Card/Stars/Star1..5 the star buttons (Rate 1 to 5); Star<i>/Fill the filled star
//       Card/Stars/Pointer  the pointing hand over the fifth star
//       Card/Later          "NOT NOW": hides the panel (it only opens at its one level anyway)
//
// Activate the holder at the moment the prompt may appear (the results after the race, say): its
// RateUs opens the panel when nothing is rated yet and the stored level index is the A/B level + 1,
// else it does nothing. Keep the holder active while a review goes on (RateUs's timed calls and
// routines run on it); the panel hides itself 0.5 s after a rating.
//
//   auto rate = scenes::BuildRatePrompt(canvas.transform());
//   ...results shown: rate.holder->SetActive(true);
//
// Every control clicks (the stars through a player on the holder, which stays active); the buttons
// squash while pressed.

#include "core/EventChannels.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace engine {
class Button;
class InputField;
class Toggle;
}  // namespace engine

namespace Vorning {
class RateUs;
}

namespace scenes {

// The four settings channels.
struct SettingsChannels {
  Vorning::BoolEventChannelSO* sound = nullptr;
  Vorning::BoolEventChannelSO* music = nullptr;
  Vorning::BoolEventChannelSO* haptic = nullptr;
  Vorning::StringEventChannelSO* userName = nullptr;

  // The shared assets "SoundToggle", "MusicToggle", "HapticToggle" and "UserName", cached (a
  // screen bound later shows the last value).
  static SettingsChannels Shared();
};

struct SettingsPanelObjects {
  engine::GameObject* panel = nullptr;  // "Settings": activate to show
  engine::Toggle* sound = nullptr;
  engine::Toggle* music = nullptr;
  engine::Toggle* haptic = nullptr;
  engine::InputField* name = nullptr;
  engine::Button* close = nullptr;
  engine::Button* privacy = nullptr;  // "PRIVACY CHOICES": the consent form again
};

struct RatePromptObjects {
  engine::GameObject* holder = nullptr;  // "RateUs": activate when the prompt may show
  engine::GameObject* panel = nullptr;   // "RateUs/RateUsPanel"
  Vorning::RateUs* rateUs = nullptr;
};

inline constexpr const char* kSettingsPanelName = "Settings";
inline constexpr const char* kRatePromptName = "RateUs";
inline constexpr const char* kRatePanelName = "RateUsPanel";

SettingsPanelObjects BuildSettingsPanel(engine::Transform& canvas,
                                        const SettingsChannels& channels = SettingsChannels::Shared());

RatePromptObjects BuildRatePrompt(engine::Transform& canvas);

}  // namespace scenes
