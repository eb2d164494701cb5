#pragma once
// The race screen's pause: the pause button ("Canvas/PauseButton", top left, shown while the race
// screen is up and hidden at the level's end), Escape, a game controller's Start button and the
// player leaving the game (the window losing focus or minimised, a script's `pause`) stop the game
// behind the pause panel ("Canvas/PausePanel": "PAUSED" with "Resume", "Settings", "Levels" and
// "Quit"). Pausing calls the player's SetIsGamePaused(true) and the settings' SetTimeScale(0);
// Resume (or Escape / Start again) gives both back as they were. The panel stays up when the
// player comes back to the window: the game goes on when they say so. The pause of one of the
// game's own full-screen ads is not the player's: GamePause freezes and thaws around it as before.
// Destroyed while open (the scene goes), it gives the time scale back.
// The connectivity watchdog may hold the game frozen too (offline, behind its no-connection
// panel): its retry leaves a game paused here paused, and Resume leaves a game it still holds
// frozen; whichever lets go last runs the game again.

#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"

class CheckInternet;
class GamePause;
class PlayerController;

namespace Vorning {
class Settings;
class VoidEventChannelSO;
}  // namespace Vorning

namespace scenes {

class PauseMenu : public engine::Component {
 public:
  // Designer data.
  engine::Ref<PlayerController> player;
  engine::Ref<Vorning::Settings> settings;
  engine::Ref<engine::GameObject> panel;
  // The pause button: the game pauses only while it shows (the race screen is up).
  engine::Ref<engine::GameObject> pauseButton;
  // What "Settings" and "Levels" open (over the pause panel); the buttons hide while unset.
  std::function<void()> openSettings;
  std::function<void()> openLevels;
  engine::Ref<engine::GameObject> settingsButton;
  engine::Ref<engine::GameObject> levelsButton;
  // The connectivity watchdog, when the game has one.
  engine::Ref<CheckInternet> watchdog;

  bool isOpen() const { return m_Open; }

  // By name: the pause button, the panel's buttons.
  void Pause();
  void Resume();
  void Quit();
  void OpenSettings();
  void OpenLevels();
  // GamePause's question on a paused notification: the player left the game, so the panel opens
  // (true); false for a full-screen ad's pause and while the race screen is not up.
  bool TakePause();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void OnKey(const std::string& key);
  // The time scale to give back on resume: 0 while the watchdog still holds the game.
  float ScaleToGiveBack() const;
  bool m_Open = false;
  float m_TimeScale = 1.0f;
  bool m_PlayerPaused = false;
  int m_Listener = 0;
};

// The pause button and the pause panel on `canvas`, wired to the player, the settings and the race
// screen's GamePause (which leaves the player's own pauses to the panel); the button hides on
// `levelComplete`.
PauseMenu& BuildPauseMenu(engine::Transform& canvas, PlayerController& player, Vorning::Settings& settings,
                          GamePause& gamePause, Vorning::VoidEventChannelSO* levelComplete);

inline constexpr const char* kPauseButtonPath = "Canvas/PauseButton";
inline constexpr const char* kPausePanelPath = "Canvas/PausePanel";
inline constexpr const char* kResumeButtonPath = "Canvas/PausePanel/Card/Resume";

}  // namespace scenes
