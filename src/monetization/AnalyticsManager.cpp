/*
 * Builds event names from a fixed prefix and the caller's text, sends them to two analytics
 * services, and turns paid ad impressions into attribution records and event parameters. The named
 * events come in pairs: the FB_ half goes through FbEvent, which waits on the bootstrap flag, and
 * the GA_ half goes straight to its service. Awake takes over the shared instance and fills
 * AdHandoffs, through which the ads front reaches the static revenue reports. Both reports hand a
 * record to attribution and use one parameter list for two impression events, which the mediation
 * report holds back for certain networks.
 */
#include "monetization/AnalyticsManager.h"

#include <charconv>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "monetization/AdHandoffs.h"
#include "monetization/Data_Tallowick.h"
#include "monetization/firebasecall.h"
#include "services/Services.h"

using engine::Log;
using engine::services::AdRevenueRecord;
using engine::services::AdValue;
using engine::services::AnalyticsParameter;
using engine::services::MediationAdInfo;
using engine::services::Services;

namespace {

// Asked afresh for each event, so a bootstrap object that is absent and one still initialising
// both count as not ready, and events start to flow once the flag is set.
bool BootstrapReady() {
  firebasecall* fb = firebasecall::Instance();
  return fb && fb->firebaseInitialized;
}

// A named event for event analytics, once the bootstrap is up, and its log line.
void FbEvent(const std::string& name, const std::string& logLine) {
  // An early event is dropped, not queued, and its log line goes with it: a line in the log means
  // the event was handed to the service.
  if (!BootstrapReady()) return;
  Services::eventAnalytics().LogEvent(name);
  Log::Info(logLine);
}

// The "GA_" prefix belongs to the log only: "IAP_x" is sent as it stands and logged as "GA_IAP_x".
void GaDesign(const std::string& name) {
  Services::gameAnalytics().NewDesignEvent(name);
  Log::Info("GA_" + name);
}

// A float as the platform writes it by default: the shortest text that reads back the same.
std::string FloatText(float v) {
  // The shortest text of a float needs at most 15 characters, as in "-1.17549435e-38", so the
  // conversion cannot run out of room and its error code is not looked at. to_chars writes no
  // terminator, hence the length taken from r.ptr.
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

}  // namespace

void AnalyticsManager::Awake() {
  // The newcomer wins, and only the older component is handed to Destroy, not its game object. The
  // comparison with this keeps a front that is already installed from destroying itself.
  if (AnalyticsManager* older = s_Instance.Get(); older && older != this) world().Destroy(*older);
  s_Instance = this;
  ConnectHandoffs();
  // Only a root object is marked to outlive scene loads; one under a parent is left unmarked.
  if (gameObject().transform().parent() == nullptr) world().DontDestroyOnLoad(gameObject());
}

// The callbacks capture nothing and call static functions, so they stay usable after the front
// that installed them is gone, and installing them again simply replaces them.
void AnalyticsManager::ConnectHandoffs() {
  AdHandoffs& h = AdHandoffs::Get();
  h.revenueMax = [](const std::string& unit, const MediationAdInfo& info) { Revenue_ReportMax(unit, info); };
  h.revenueAdmob = [](const AdValue& value, const std::string& adType) { Revenue_ReportAdmob(value, adType); };
  h.rewardedAdWatched = [] { Data_Tallowick::RewardedAdWatched(); };
}

// Clears the instance only; hand-offs already filled stay in place.
void AnalyticsManager::ResetForTests() { s_Instance = nullptr; }

std::string AnalyticsManager::ProgressionMessage(int Id) {
  switch (Id) {
    case 1: return "GD_LVL_Start";
    case 2: return "GD_LVL_Complete";
    case 3: return "GD_LVL_Fail";
    case 4: return "GD_LVL_Tie";
    case 5: return "GD_LVL_Retry";
    default: return "";
  }
}

// ---- families ----

void AnalyticsManager::ProgressionEvent(int Id, int LevelNumber) {
  // Message and level are joined without a separator: Id 2 at level 12 gives "GD_LVL_Complete12"
  // for both services.
  const std::string msg = ProgressionMessage(Id);
  FB_ProgressionEvent(msg, LevelNumber);
  GA_ProgressionEvent(Id, msg, LevelNumber);
}
void AnalyticsManager::FB_ProgressionEvent(const std::string& msg, int LevelNumber) {
  const std::string name = msg + std::to_string(LevelNumber);
  FbEvent(name, "FB_ProgressionEvent :" + name);
}
void AnalyticsManager::GA_ProgressionEvent(int Id, const std::string& msg, int LevelNumber) {
  const std::string name = msg + std::to_string(LevelNumber);
  // Game analytics gets the step twice: as a progression event with the raw Id and the level as
  // text, and as a design event under the joined name.
  Services::gameAnalytics().NewProgressionEvent(Id, std::to_string(LevelNumber));
  Services::gameAnalytics().NewDesignEvent(name);
  Log::Info("GA_ProgressionEvent :" + name);
}

// The comma runs both halves from left to right, the gated one first; when that one drops its
// event, the other still sends. The families below work the same way.
void AnalyticsManager::VideoEvent(const std::string& p) { FB_VideoEvent(p), GA_VideoEvent(p); }
void AnalyticsManager::FB_VideoEvent(const std::string& p) { FbEvent("ADS_REWARDED_" + p, "FB_ADS_REWARDED_" + p); }
void AnalyticsManager::GA_VideoEvent(const std::string& p) { GaDesign("ADS_REWARDED_" + p); }

void AnalyticsManager::InterstitialEvent(const std::string& p) { FB_InterstitialEvent(p), GA_InterstitialEvent(p); }
void AnalyticsManager::FB_InterstitialEvent(const std::string& p) { FbEvent("ADS_INTER_" + p, "FB_ADS_INTER_" + p); }
void AnalyticsManager::GA_InterstitialEvent(const std::string& p) { GaDesign("ADS_INTER_" + p); }

void AnalyticsManager::CustomScreenEvent(const std::string& p) { FB_CustomScreenEvent(p), GA_CustomScreenEvent(p); }
void AnalyticsManager::FB_CustomScreenEvent(const std::string& p) { FbEvent("GD_SCREEN_" + p, "FB_GD_SCREEN_" + p); }
void AnalyticsManager::GA_CustomScreenEvent(const std::string& p) { GaDesign("GD_SCREEN_" + p); }

void AnalyticsManager::CustomBtnEvent(const std::string& p) { FB_CustomBtnEvent(p), GA_CustomBtnEvent(p); }
void AnalyticsManager::FB_CustomBtnEvent(const std::string& p) { FbEvent("GD_BTN_" + p, "FB_GD_BTN_" + p); }
void AnalyticsManager::GA_CustomBtnEvent(const std::string& p) { GaDesign("GD_BTN_" + p); }

void AnalyticsManager::IAPEvent(const std::string& sku) { FB_IAPEvent(sku), GA_IAPEvent(sku); }
void AnalyticsManager::FB_IAPEvent(const std::string& sku) { FbEvent("IAP_" + sku, "FB_IAP_" + sku); }
void AnalyticsManager::GA_IAPEvent(const std::string& sku) { GaDesign("IAP_" + sku); }

// ---- revenue ----

void AnalyticsManager::HandlePaidEventAdmobBanner(const AdValue& v) { Revenue_ReportAdmob(v, "banner"); }
// The literal ends up in the "ad_format" parameter, here as "Admob_interstitial", so changing it
// changes what the reports are grouped by.
void AnalyticsManager::HandlePaidEventAdmobInterstitial(const AdValue& v) { Revenue_ReportAdmob(v, "interstitial"); }
void AnalyticsManager::HandlePaidEventAdmobRewarded(const AdValue& v) { Revenue_ReportAdmob(v, "rewarded"); }
void AnalyticsManager::HandlePaidEventAdmobRectBanner(const AdValue& v) { Revenue_ReportAdmob(v, "rectbanner"); }

// 12500 micro-units become 0.0125. Single precision keeps about seven significant digits, and the
// reports widen this already rounded value to double.
float AnalyticsManager::AdmobValue(const AdValue& adValue) {
  return static_cast<float>(adValue.valueMicros) / 1000000.0f;
}

std::vector<AnalyticsParameter> AnalyticsManager::AdmobParameters(const AdValue& adValue, const std::string& adType) {
  return {
      {"ad_platform", std::string("Admob")},
      {"ad_source", std::string("Simple Admob")},
      {"ad_format", "Admob_" + adType},
      {"value", static_cast<double>(AdmobValue(adValue))},
      {"currency", adValue.currencyCode},
  };
}

// Revenue goes in undivided, since this network's figure is not in micro-units.
std::vector<AnalyticsParameter> AnalyticsManager::MaxParameters(const MediationAdInfo& adInfo) {
  return {
      {"ad_platform", std::string("AppLovin")},
      {"ad_source", adInfo.networkName},
      {"ad_unit_name", adInfo.adUnitIdentifier},
      {"ad_format", adInfo.adFormat},
      {"value", adInfo.revenue},
      {"currency", std::string("USD")},
  };
}

void AnalyticsManager::Revenue_ReportAdmob(const AdValue& adValue, const std::string& adType) {
  const float value = AdmobValue(adValue);
  Log::Info("EnterAdmob" + FloatText(value));
  // Built once, so both impression events carry identical parameters.
  const auto parameters = AdmobParameters(adValue, adType);
  Services::eventAnalytics().LogEvent("ad_impression", parameters);
  Services::eventAnalytics().LogEvent("paid_ad_impression", parameters);
  AdRevenueRecord record("admob_sdk");
  record.SetRevenue(static_cast<double>(value), "USD");
  Services::attribution().TrackAdRevenue(record);
}

void AnalyticsManager::Revenue_ReportMax(const std::string& adUnitId, const MediationAdInfo& adInfo) {
  (void)adUnitId;  // the impression carries its own unit
  AdRevenueRecord record("applovin_max_sdk");
  record.SetRevenue(adInfo.revenue, "USD");
  record.SetAdRevenueNetwork(adInfo.networkName);
  record.SetAdRevenueUnit(adInfo.adUnitIdentifier);
  Services::attribution().TrackAdRevenue(record);
  Log::Info("EnterMax" + adInfo.ToString());
  // Impressions the direct network served through mediation stop at attribution.
  if (adInfo.networkName == "AdMob" || adInfo.networkName == "Google Ad Manager Native") return;
  // The name comparison above is exact, including letter case. A match ends with one attribution
  // record; any other name also adds these two events.
  const auto parameters = MaxParameters(adInfo);
  Services::eventAnalytics().LogEvent("ad_impression", parameters);
  Services::eventAnalytics().LogEvent("paid_ad_impression", parameters);
}
