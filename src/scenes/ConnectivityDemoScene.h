#pragma once
// "ConnectivityDemo": the connectivity watchdog on its own, over a clock that shows game time, with
// the no-connection panel and its retry button, so a script can take the network away and back:
//
//   at 0 reachable off              5 s later the game freezes behind Canvas/NoInternet
//   at 8 reachable on               nothing changes without a tap
//   at 9 tap Canvas/NoInternet/Retry   the game runs again, the panel goes 0.1 s later

namespace scenes {

inline constexpr const char* kConnectivityDemoScene = "ConnectivityDemo";
void RegisterConnectivityDemoScene();

}  // namespace scenes
