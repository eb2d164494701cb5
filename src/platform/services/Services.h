#pragma once
// Where game code finds the outside services: one implementation of each interface, the offline
// one unless another was installed. Main thread only.
//
//   Services::mediation()   the mediation ad network (services/MediationAds.h)
//   Services::direct()      the direct ad network (services/DirectAds.h)
//   Services::adUnits()     the SDK key and the unit identifiers from the settings
//
// Configure() reads the services' sections of the settings (services/Settings.h) once at
// start-up; a wrong field is one error naming it and nothing is applied. Completions and
// notifications of every service come at step 3 of a later frame (services/MainThread.h).

#include <memory>
#include <string>

#include "services/DirectAds.h"
#include "services/MediationAds.h"
#include "services/OfflineAds.h"

namespace engine::services {

class Services {
 public:
  static MediationAds& mediation();
  static DirectAds& direct();
  static const AdUnits& adUnits();

  // Reads "ads" from the settings into the offline behaviour and the unit identifiers. False with
  // `error` ("<file>: ads.fill.direct.banner: expected true or false") when a field is wrong.
  static bool Configure(std::string* error);

  // Another implementation in place of the offline one.
  static void Install(std::unique_ptr<MediationAds> mediation);
  static void Install(std::unique_ptr<DirectAds> direct);

  // Back to fresh offline services with default behaviour, the queue emptied (tests).
  static void Reset();
};

}  // namespace engine::services
