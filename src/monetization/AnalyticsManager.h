#pragma once
// The analytics front: families of named events for the event and game analytics services
// (progression, video, interstitial, screen, button, purchase), and the revenue reports of every
// paid impression of both ad networks to event analytics and attribution. The newest front wins
// and lives across scene loads; it fills the ads front's hand-offs (monetization/AdHandoffs.h)
// with its revenue reports and the rewarded-ad dispatch.
//
// FB_ operations send only once the service bootstrap succeeded (firebasecall); GA_ operations and
// the revenue reports always go out.

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "services/AdTypes.h"
#include "services/Analytics.h"

class AnalyticsManager : public engine::Component {
 public:
  static AnalyticsManager* instance() { return s_Instance.Get(); }

  void ProgressionEvent(int Id, int LevelNumber);
  void VideoEvent(const std::string& placement);
  void InterstitialEvent(const std::string& placement);
  void CustomScreenEvent(const std::string& placement);
  void CustomBtnEvent(const std::string& placement);
  void IAPEvent(const std::string& sku);

  void FB_ProgressionEvent(const std::string& msg, int LevelNumber);
  void GA_ProgressionEvent(int Id, const std::string& msg, int LevelNumber);
  void FB_VideoEvent(const std::string& placement);
  void GA_VideoEvent(const std::string& placement);
  void FB_InterstitialEvent(const std::string& placement);
  void GA_InterstitialEvent(const std::string& placement);
  void FB_CustomScreenEvent(const std::string& placement);
  void GA_CustomScreenEvent(const std::string& placement);
  void FB_CustomBtnEvent(const std::string& placement);
  void GA_CustomBtnEvent(const std::string& placement);
  void FB_IAPEvent(const std::string& sku);
  void GA_IAPEvent(const std::string& sku);

  // The direct network's paid events, by the ad they came from.
  void HandlePaidEventAdmobBanner(const engine::services::AdValue& adValue);
  void HandlePaidEventAdmobInterstitial(const engine::services::AdValue& adValue);
  void HandlePaidEventAdmobRewarded(const engine::services::AdValue& adValue);
  void HandlePaidEventAdmobRectBanner(const engine::services::AdValue& adValue);

  // Revenue reports; they need no bootstrap and no front (static).
  static void Revenue_ReportAdmob(const engine::services::AdValue& adValue, const std::string& adType);
  static void Revenue_ReportMax(const std::string& adUnitId, const engine::services::MediationAdInfo& adInfo);

  // "GD_LVL_Start" for 1, "GD_LVL_Complete" 2, "GD_LVL_Fail" 3, "GD_LVL_Tie" 4, "GD_LVL_Retry" 5,
  // else "".
  static std::string ProgressionMessage(int Id);
  // The micro-units as the reports carry them: in single precision, divided by 1,000,000.
  static float AdmobValue(const engine::services::AdValue& adValue);
  // The parameters of "ad_impression" and "paid_ad_impression", in the order they are sent.
  static std::vector<engine::services::AnalyticsParameter> AdmobParameters(
      const engine::services::AdValue& adValue, const std::string& adType);
  static std::vector<engine::services::AnalyticsParameter> MaxParameters(
      const engine::services::MediationAdInfo& adInfo);

  // Fills the ads front's hand-offs: revenue of both networks, the rewarded-ad dispatch.
  static void ConnectHandoffs();

  void Awake() override;

  // No front (tests).
  static void ResetForTests();

 private:
  static inline engine::Ref<AnalyticsManager> s_Instance;
};
