#pragma once
// The scenes of the boot and splash flow, and the pieces every scene of the game shares:
//
//   "Boot"      the first scene: the consent step ("UmpManager"), which loads "Splash" once it
//               is done, beside the service bootstrap ("Firebase", kept for the run), the
//               analytics front, the ads front and the connectivity watchdog with its
//               no-connection panel (GameServices.h, kept for the run);
//   "Splash"    the title, a loading bar bound to "LoadingProgress", the version text, and the
//               SplashScreen that loads "GamePlay" in the background;
//   "GamePlay"  a stand-in (title, cash and version) for tests of the flow on its own, registered
//               only while no game scene is (the game's own is GameScene.h).
//
// Every scene carries the object "GameManager" (BuildSceneManagers): the GameManager and the
// UIManager, so after each load the new-scene channel is raised and the cash and version texts
// are announced again. The channels and the wallet are assets (FlowAssets), made and wired once.

#include <string>

#include "core/EventChannels.h"
#include "core/VoidEventChannelSO.h"
#include "economy/EconomySO.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "graphics/Color.h"

namespace scenes {

inline constexpr const char* kBootScene = "Boot";

// The flow's assets in the registry, made (and wired) on first use.
struct FlowAssets {
  Vorning::VoidEventChannelSO& onNewSceneLoad;    // "OnNewSceneLoad"
  Vorning::FloatEventChannelSO& loadingProgress;  // "LoadingProgress": cached, replays on subscription
  Vorning::StringEventChannelSO& appVersion;      // "AppVersion": cached, replays
  Vorning::StringEventChannelSO& cashText;        // "CashText": cached, replays
  Vorning::VoidEventChannelSO& onCashChange;      // "OnCashChange"
  Vorning::EconomySO& economy;                    // "Economy": the wallet, on the two cash channels

  static FlowAssets Get();
};

// The colours of the flow's screens from the look's palette (assets/look.json in the data folder),
// read once; a name the palette lacks (or a look that cannot be read, reported once) gives
// `fallback`.
engine::Color FlowColor(const std::string& name, const engine::Color& fallback);

// The object "GameManager" with the scene's GameManager and UIManager, wired to the flow assets.
engine::GameObject& BuildSceneManagers(engine::World& world);

void BuildBootScene(engine::World& world);
void BuildSplashScene(engine::World& world);
void BuildPlaceholderGamePlay(engine::World& world);

// Registers "Boot" and "Splash".
void RegisterFlowScenes();
// Registers the stand-in "GamePlay" unless a game scene is registered already.
void RegisterPlaceholderGamePlay();

}  // namespace scenes
