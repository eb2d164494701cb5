#pragma once
// The rate prompt's level as an A/B test: the game analytics service's remote value "rate" ("0" to
// "3"; any other text reads as "1", none as "0") becomes Data_Tallowick::showPanelAtLevel, fixed
// on this device the first time it arrives ("AB_TestingPrefForRateUs").
//
// When created it survives scene loads (a root object) and, when none is alive, becomes Instance.
// With a stored level it sets showPanelAtLevel from it and listens to nothing: the level holds on
// this device for good. Without one it waits for the service's remote-configs-updated
// notification; the first one stores the level, sets showPanelAtLevel and ends the wait, so a later
// update in the same run does not move it. Until then showPanelAtLevel keeps its value (0), and the
// next launch waits again. Main thread only.

#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"

class RemoteAbTestingController : public engine::Component {
 public:
  static constexpr const char* kStoredKey = "AB_TestingPrefForRateUs";
  static constexpr const char* kRemoteKey = "rate";

  static RemoteAbTestingController* Instance() { return s_Instance.Get(); }

  // The level a remote text fixes: "0" to "3" as they are, any other text 1.
  static int LevelOf(const std::string& remote);

  // The remote-configs-updated notification's handler.
  void MyOnRemoteConfigsUpdateFunction();

  void Awake() override;
  void OnDestroy() override;

  // No controller (tests).
  static void ResetForTests() { s_Instance = nullptr; }

 private:
  void StopListening();
  std::uint64_t m_Subscription = 0;
  static inline engine::Ref<RemoteAbTestingController> s_Instance;
};
