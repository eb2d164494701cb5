#include "monetization/BannerShower.h"

#include "monetization/AdsManager.h"

void BannerShower::OnEnable() {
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
  AdsManager* ads = AdsManager::Instance();
  if (!ads) return;
  switch (ads->bannerType()) {
    case 0: ads->ShowBannerMax(); break;
    case 1: ads->ShowBannerAdmob(); break;
    case 2: ads->ShowCollapsibleBannerAdmob(); break;
    default: break;
  }
}
