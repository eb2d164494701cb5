#pragma once
// The outside services' fronts the game keeps for the whole run, made once in the boot scene
// beside the consent step: the ads front (AdsManager: loads the ads "RemoveAds" allows, the
// app-open ad 5 s after start), the connectivity watchdog (CheckInternet, first check 5 s after
// start) with its no-connection panel on a canvas of its own over every screen
// ("NoInternetCanvas/NoInternet": "NO CONNECTION", a wifi mark and "Retry", which clicks), each
// kept across scene loads. The service bootstrap, the remote configuration and the analytics front
// are the boot scene's own (FlowScenes.h).

#include "engine/GameObject.h"
#include "engine/World.h"

class CheckInternet;

namespace scenes {

struct GameServiceObjects {
  engine::GameObject* ads = nullptr;
  CheckInternet* watchdog = nullptr;
  engine::GameObject* noInternetPanel = nullptr;
};

GameServiceObjects BuildGameServices(engine::World& world);

inline constexpr const char* kNoInternetPanelPath = "NoInternetCanvas/NoInternet";
inline constexpr const char* kRetryButtonPath = "NoInternetCanvas/NoInternet/Card/Retry";

}  // namespace scenes
