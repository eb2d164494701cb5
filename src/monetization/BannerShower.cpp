/*
 * Counts the enabled screens in a shared static and touches the banner only when the count leaves
 * or returns to zero, picking the method by the banner type at that moment.
 */
#include "monetization/BannerShower.h"

#include "monetization/AdsManager.h"

void BannerShower::OnEnable() {
  // Counted before the front is looked up, so enables and disables stay paired without one.
  if (++s_Up > 1) return;  // hidden already, by the screen under this one
  AdsManager* ads = AdsManager::Instance();
  if (!ads) return;
  switch (ads->bannerType()) {
    case 0: ads->HideBanner(); break;
    case 1: ads->HideBannerAdmob(); break;
    case 2: ads->HideCollapsibleBannerAdmob(); break;
    default: break;
  }
}

void BannerShower::OnDisable() {
  if (s_Up > 0) --s_Up;
  if (s_Up > 0) return;  // another screen is still up
  AdsManager* ads = AdsManager::Instance();
  if (!ads) return;
  switch (ads->bannerType()) {
    case 0: ads->ShowBannerMax(); break;
    case 1: ads->ShowBannerAdmob(); break;
    case 2: ads->ShowCollapsibleBannerAdmob(); break;
    default: break;
  }
}
