#pragma once
// Waits, while enabled, until the network is there, then fires its reactions once: polls every
// m_TimeOut seconds of real time. Disabled, it stops polling; enabled again, it starts over.

#include "engine/Component.h"
#include "engine/Operations.h"
#include "engine/Routine.h"

namespace Vorning {

class InternetListener : public engine::Component {
 public:
  float m_TimeOut = 2.0f;
  engine::ResponseList m_OnInternetConnected;

  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine Poll();
};

}  // namespace Vorning
