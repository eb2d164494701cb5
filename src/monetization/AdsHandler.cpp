/*
 * Forwards a screen's ad requests to the AdsManager instance, which is looked up anew at each
 * call, so a request made while there is none does nothing.
 */
#include "monetization/AdsHandler.h"

#include "engine/Operations.h"
#include "monetization/AdsManager.h"

namespace Vorning {
namespace {
// Buttons find these methods by string, so a changed key breaks its bindings.
const bool kOps = engine::Operations::Define<AdsHandler>({
    {"ShowBanner", &AdsHandler::ShowBanner},
    {"ShowRewardAd", &AdsHandler::ShowRewardAd},
    {"ShowInterstitialAd", &AdsHandler::ShowInterstitialAd},
});
}  // namespace

void AdsHandler::Awake() {
  (void)kOps;
  ShowBanner();
}

void AdsHandler::ShowBanner() {
  if (AdsManager* ads = AdsManager::Instance()) ads->ShowCollapsibleBannerAdmob();
}

void AdsHandler::ShowRewardAd() {
  if (AdsManager* ads = AdsManager::Instance()) ads->ShowRewardedAd();
}

void AdsHandler::ShowInterstitialAd() {
  if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitialMax();
}

}  // namespace Vorning
