#pragma once
// The parameterless channel: "it happened" (level complete, new scene loaded, cash changed).
// Subscribers add and remove their handler on the public list directly; there is no replay:
//
//   m_OnLevelComplete->OnEventRaised += Vorning::Handler<>(this, &CameraController::OnLevelComplete);
//   m_OnLevelComplete->OnEventRaised -= Vorning::Handler<>(this, &CameraController::OnLevelComplete);

#include "core/Handler.h"
#include "core/SO.h"

namespace Vorning {

class VoidEventChannelSO : public SO {
 public:
  using Handler = Vorning::Handler<>;
  using HandlerList = Vorning::HandlerList<>;

  ~VoidEventChannelSO() override;

  HandlerList OnEventRaised;

  // Calls every handler of the list as it stands now; does nothing without subscribers.
  void RaiseEvent();
};

}  // namespace Vorning
