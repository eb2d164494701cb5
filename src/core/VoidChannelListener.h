#pragma once
// Turns a parameterless channel into a designer-wired response, optionally delayed. Listens while
// enabled. Each raise starts its own routine on this component that waits m_Delay seconds of real
// time (the time scale does not slow it) and then invokes m_Response; the response never runs
// inside the raise, and with a delay of 0 it runs on the next frame. Disabling stops further raises
// from reaching the listener but lets waiting responses run; deactivating or destroying the object
// stops them, as it stops every routine of the object.

#include "core/VoidEventChannelSO.h"
#include "engine/Component.h"
#include "engine/Operations.h"

namespace Vorning {

class VoidChannelListener : public engine::Component {
 public:
  // Designer.
  engine::Ref<VoidEventChannelSO> m_VoidChannelSO;
  engine::ResponseList m_Response;
  float m_Delay = 0.0f;  // seconds of real time

  // The handler: starts the delayed response.
  void OnEventRaised();

  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine RespondAfter(float delay);

  engine::Ref<VoidEventChannelSO> m_Subscribed;  // the channel OnEnable subscribed to
};

}  // namespace Vorning
