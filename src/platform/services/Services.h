#pragma once
// Where game code finds the outside services: one implementation of each interface, the offline
// one unless another was installed. Main thread only.
//
//   Services::mediation()   the mediation ad network (services/MediationAds.h)
//   Services::direct()      the direct ad network (services/DirectAds.h)
//   Services::adUnits()     the SDK key and the unit identifiers from the settings
//   Services::eventAnalytics(), gameAnalytics(), attribution()   (services/Analytics.h)
//   Services::bootstrap()   the service bootstrap (services/ServiceBootstrap.h)
//   Services::remoteConfig() the remote configuration (services/RemoteConfig.h)
//   Services::consent()     the consent information and form (services/Consent.h)
//   Services::review()      the in-app review (services/Review.h)
//   Services::haptics(), toast()   (services/Feedback.h)
//   Services::consentTestDeviceId() the consent test device from the settings
//
// For example, a mediation rewarded ad as an ads front would drive it:
//
//   MediationAds& max = Services::mediation();
//   max.rewarded.loaded.Subscribe([](const std::string& unit, const MediationAdInfo&) { ... });
//   max.rewarded.receivedReward.Subscribe([](const std::string&, const MediationReward&,
//                                            const MediationAdInfo&) { /* grant */ });
//   max.rewarded.hidden.Subscribe([&](const std::string& unit, const MediationAdInfo&) {
//     max.LoadRewardedAd(unit);  // the next one
//   });
//   max.SetSdkKey(Services::adUnits().sdkKey);
//   max.sdkInitialized.Subscribe([&] { max.LoadRewardedAd(Services::adUnits().mediationRewarded); });
//   max.InitializeSdk();
//   ...
//   if (max.IsRewardedAdReady(unit)) max.ShowRewardedAd(unit);
//
// Subscriptions are by id (Notification::Subscribe returns one for Unsubscribe); the services
// live for the whole run, so a component that subscribes unsubscribes when it goes.
//
// Configure() reads the services' sections of the settings (services/Settings.h) once at
// start-up; a wrong field is one error naming it and nothing is applied. Completions and
// notifications of every service come at step 3 of a later frame (services/MainThread.h).

#include <memory>
#include <string>

#include "services/Analytics.h"
#include "services/Consent.h"
#include "services/DirectAds.h"
#include "services/Feedback.h"
#include "services/MediationAds.h"
#include "services/OfflineAds.h"
#include "services/RemoteConfig.h"
#include "services/Review.h"
#include "services/ServiceBootstrap.h"

namespace engine::services {

class Services {
 public:
  static MediationAds& mediation();
  static DirectAds& direct();
  static const AdUnits& adUnits();
  static EventAnalytics& eventAnalytics();
  static GameAnalytics& gameAnalytics();
  static Attribution& attribution();
  static ServiceBootstrap& bootstrap();
  static RemoteConfig& remoteConfig();
  static ConsentInformation& consent();
  static ReviewService& review();
  static Haptics& haptics();
  static Toast& toast();
  static const std::string& consentTestDeviceId();

  // Reads the sections "ads", "remote", "remoteConfig", "bootstrap", "consent", "review" and
  // "services" into the offline behaviour and the unit identifiers. False with `error`
  // ("<file>: ads.fill.direct.banner: expected true or false") when a field is wrong.
  static bool Configure(std::string* error);

  // Where the offline consent keeps obtained consent between runs (the runner: beside the
  // preferences store); "" keeps it for the run only, as after Reset(). A fresh consent service
  // reads it.
  static void KeepConsentAt(std::string path);

  // Another implementation in place of the offline one.
  static void Install(std::unique_ptr<MediationAds> mediation);
  static void Install(std::unique_ptr<DirectAds> direct);
  static void Install(std::unique_ptr<Haptics> haptics);

  // Back to fresh offline services with default behaviour, the queue emptied (tests).
  static void Reset();
};

}  // namespace engine::services
