#pragma once
// "InterfaceDemo": the settings panel and the rate prompt on one canvas, with Settings (which
// stores and applies them), the service bootstrap, the analytics front and the rate prompt's A/B
// level (RemoteAbTestingController on the game analytics' remote value "rate"), so a script
// (headless) or a player (in the window) can try them:
//
//   at 1 tap Canvas/OpenSettings                 the settings panel
//   at 1.5 tap Canvas/Settings/Card/Sound        sound off ("Settings_Sound" 0)
//   at 2 tap Canvas/Settings/Card/Name           the name field ...
//   at 2.2 type Ada                              ... "Settings_UserName" as typed
//   at 3 tap Canvas/Settings/Card/Close
//   at 4 tap Canvas/FinishLevel                  a level finished: the stored level index goes up
//                                                by one and the results come up (the prompt opens
//                                                at the A/B level + 1)
//   at 5 tap Canvas/RateUs/RateUsPanel/Card/Stars/Star5   five stars: "rate_5", the review
//
// "Canvas/Status" shows the stored level index, the prompt's level and whether the game is rated.

namespace scenes {

inline constexpr const char* kInterfaceDemoScene = "InterfaceDemo";
void RegisterInterfaceDemoScene();

}  // namespace scenes
