#pragma once
// One designer-named analytics event every time its object is enabled (a screen opened), with the
// game analytics interstitial-show ad event. Nothing without the bootstrap (firebasecall).

#include "core/RemoteEventNameSO.h"
#include "engine/Component.h"

namespace Vorning {

class FirebaseEventOnEnable : public engine::Component {
 public:
  RemoteEventNameSO* m_EventNameSO = nullptr;  // designer

  void OnEnable() override;
};

}  // namespace Vorning
