// The services demo scene: drives every offline outside service the way the game's fronts will,
// with a button for each show, so a script (headless) or a player (in the window) can try them.
//
//   at 1 tap Canvas/Rewarded        a rewarded ad: mediation when ready, else direct
//   at 1.5 ad watch                 watched to the end: the reward, a toast, an analytics event
//   at 2 tap Canvas/Interstitial    an interstitial: mediation when ready, else direct
//   at 2.5 tap Canvas/Banner        the direct banner at the bottom on and off
//   at 3 tap Canvas/Mrec            the mediation MREC on and off
//   at 3.5 tap Canvas/Review        asks for a review, then launches it
//   at 4 tap Canvas/Consent         the consent flow (forget the consent given, update, load the form, show it)
//
// Every paid impression goes to the attribution service and, as "ad_impression" and
// "paid_ad_impression", to the event analytics, as the analytics front will send them.

#include <memory>
#include <string>

#include "app/Hooks.h"
#include "engine/Engine.h"
#include "scene/SceneManager.h"
#include "services/Services.h"
#include "ui/Ui.h"

namespace app {

namespace {

using namespace engine;
namespace sv = engine::services;

// Shared by the button listeners and the service callbacks. Most buttons hold it strongly; the
// service subscriptions hold it weakly, so they do not keep it alive after the scene and do
// nothing once it is gone.
struct DemoState {
  Ref<Text> status;
  Ref<Text> rewards;
  int rewardCount = 0;
  std::shared_ptr<sv::InterstitialAd> interstitial;
  std::shared_ptr<sv::RewardedAd> rewarded;
  std::shared_ptr<sv::BannerView> banner;
  bool bannerShown = false;
  bool mrecShown = false;
  std::optional<sv::ReviewInfo> review;
};

void Say(DemoState& s, const std::string& text) {
  // The text may be gone by the time a service callback arrives, so it is tested first; the log
  // line is written either way.
  if (s.status) s.status->SetText(text);
  Log::Info("Services demo: " + text);
}

// Listener for the three mediation formats alike; the format comes from `info`, so none needs its
// own wrapper. One paid impression gives one attribution record and two events with the same
// parameters.
void ReportMediation(const std::string& unit, const sv::MediationAdInfo& info) {
  sv::AdRevenueRecord record("applovin_max_sdk");
  record.SetRevenue(info.revenue, "USD");
  record.SetAdRevenueNetwork(info.networkName);
  record.SetAdRevenueUnit(info.adUnitIdentifier);
  sv::Services::attribution().TrackAdRevenue(record);
  const std::vector<sv::AnalyticsParameter> params = {{"ad_platform", std::string("AppLovin")},
                                                      {"ad_source", info.networkName},
                                                      {"ad_unit_name", unit},
                                                      {"ad_format", info.adFormat},
                                                      {"value", info.revenue},
                                                      {"currency", std::string("USD")}};
  sv::Services::eventAnalytics().LogEvent("ad_impression", params);
  sv::Services::eventAnalytics().LogEvent("paid_ad_impression", params);
}

// `type` is supplied by the subscribing lambda and ends up in the format parameter: "banner" is
// sent as "Admob_banner".
void ReportDirect(const sv::AdValue& value, const std::string& type) {
  // Micros to whole units: 2500000 becomes 2.5. The division is done in float and then widened, so
  // 10000 gives about 0.0099999998 rather than the double nearest to 0.01.
  const double amount = static_cast<double>(static_cast<float>(value.valueMicros) / 1000000.0f);
  const std::vector<sv::AnalyticsParameter> params = {{"ad_platform", std::string("Admob")},
                                                      {"ad_source", std::string("Simple Admob")},
                                                      {"ad_format", "Admob_" + type},
                                                      {"value", amount},
                                                      {"currency", value.currencyCode}};
  sv::Services::eventAnalytics().LogEvent("ad_impression", params);
  sv::Services::eventAnalytics().LogEvent("paid_ad_impression", params);
  sv::AdRevenueRecord record("admob_sdk");
  record.SetRevenue(amount, "USD");
  sv::Services::attribution().TrackAdRevenue(record);
}

// Both reward paths end here, the mediation network's receivedReward and the direct ad's
// userEarnedReward, so the count covers the two together.
void Rewarded(const std::shared_ptr<DemoState>& s) {
  ++s->rewardCount;
  if (s->rewards) s->rewards->SetText("Rewards: " + std::to_string(s->rewardCount));
  sv::Services::eventAnalytics().LogEvent("gp_rewarded_demo");
  sv::Services::gameAnalytics().NewAdEvent(sv::GAAdAction::Show, sv::GAAdType::RewardedVideo,
                                           "rewareded_video", "show_rewarded_videa");
  sv::Services::toast().Show("Reward Granted", sv::Toast::kShort);
  sv::Services::haptics().Haptic(sv::HapticTypes::Success);
  Say(*s, "Reward granted");
}

// Puts a new ad object in the state each time, so the listeners must be attached again on every
// call. They are attached before LoadAd so that no event of the load can come too early for them.
void LoadDirectRewarded(const std::shared_ptr<DemoState>& s) {
  const sv::AdUnits& u = sv::Services::adUnits();
  s->rewarded = sv::Services::direct().CreateRewarded(u.directRewarded);
  // The state owns the ad and the ad owns its listeners; a strong pointer in a listener would
  // close that circle and neither would be freed.
  std::weak_ptr<DemoState> weak = s;
  s->rewarded->userEarnedReward.Subscribe([weak](const sv::DirectReward&) {
    if (auto st = weak.lock()) Rewarded(st);
  });
  s->rewarded->paid.Subscribe([](const sv::AdValue& v) { ReportDirect(v, "rewarded"); });
  // Closing an ad starts loading the next, whether or not the reward was earned.
  s->rewarded->closed.Subscribe([weak] {
    if (auto st = weak.lock()) LoadDirectRewarded(st);
  });
  s->rewarded->LoadAd({});
}

// Subscribes first and starts each ad source afterwards, so an event raised during the start
// already finds its listener. The status text must exist by now, because the callbacks write to it
// through Say.
void StartServices(const std::shared_ptr<DemoState>& s) {
  const sv::AdUnits& u = sv::Services::adUnits();
  sv::MediationAds& m = sv::Services::mediation();
  std::weak_ptr<DemoState> weak = s;

  sv::Services::gameAnalytics().Initialize();
  sv::Services::gameAnalytics().NewProgressionEvent(sv::GAProgressionStatus::Start, "level_start_0");
  sv::Services::eventAnalytics().SetAnalyticsCollectionEnabled(true);
  sv::Services::eventAnalytics().SetUserProperty(sv::EventAnalytics::kUserPropertySignUpMethod, "Google");
  sv::Services::eventAnalytics().LogEvent(sv::EventAnalytics::kEventLevelStart);

  // Mediation loads wait for this event. Capturing `u` copies the ad units, although `u` is a
  // reference here, so the listener does not depend on the original staying in place.
  m.sdkInitialized.Subscribe([weak, u] {
    sv::MediationAds& med = sv::Services::mediation();
    med.LoadInterstitial(u.mediationInterstitial);
    med.LoadRewardedAd(u.mediationRewarded);
    med.CreateMRec(u.mediationMrec, sv::MediationAdPosition::TopLeft);
    if (auto st = weak.lock()) Say(*st, "Mediation network ready");
  });
  m.interstitial.revenuePaid.Subscribe(ReportMediation);
  m.rewarded.revenuePaid.Subscribe(ReportMediation);
  m.mrec.revenuePaid.Subscribe(ReportMediation);
  // Loads the next one as soon as this one is hidden, so that a later tap can find it ready.
  m.interstitial.hidden.Subscribe([u](const std::string&, const sv::MediationAdInfo&) {
    sv::Services::mediation().LoadInterstitial(u.mediationInterstitial);
  });
  m.rewarded.hidden.Subscribe([u](const std::string&, const sv::MediationAdInfo&) {
    sv::Services::mediation().LoadRewardedAd(u.mediationRewarded);
  });
  // The reward hangs on this event and not on `hidden`, so an ad that is merely closed adds
  // nothing to the count.
  m.rewarded.receivedReward.Subscribe(
      [weak](const std::string&, const sv::MediationReward&, const sv::MediationAdInfo&) {
        if (auto st = weak.lock()) Rewarded(st);
      });
  m.SetSdkKey(u.sdkKey);
  m.InitializeSdk();

  s->interstitial = sv::Services::direct().CreateInterstitial(u.directInterstitial);
  s->interstitial->paid.Subscribe([](const sv::AdValue& v) { ReportDirect(v, "interstitial"); });
  // Unlike the rewarded ad, the interstitial object is kept and loaded again, so its listeners are
  // attached only once.
  s->interstitial->closed.Subscribe([weak] {
    if (auto st = weak.lock()) st->interstitial->LoadAd({});
  });
  s->interstitial->LoadAd({});
  LoadDirectRewarded(s);

  s->banner =
      sv::Services::direct().CreateBannerView(u.directBanner, sv::AdSize::Banner(), sv::AdPosition::Bottom);
  s->banner->paid.Subscribe([](const sv::AdValue& v) { ReportDirect(v, "banner"); });
  // Hidden before loading, to agree with bannerShown starting false: the first tap flips the flag
  // to true and shows it.
  s->banner->Hide();
  s->banner->LoadAd({});
}

// `name` is the last part of the path a script taps, as in Canvas/Rewarded, so renaming a button
// breaks scripts. Callers space `y` by 160, which leaves 30 between buttons 130 high.
Button& DemoButton(Transform& root, const std::string& name, const std::string& label, float y) {
  Button& b = CreateButton(root, name, label, {640, 130});
  b.rectTransform().SetAnchoredPosition({0, y});
  return b;
}

void BuildServicesDemo(World& world) {
  auto state = std::make_shared<DemoState>();
  Canvas& canvas = CreateCanvas(world, "Canvas");
  Transform& root = canvas.transform();
  Text& title = CreateText(root, "Title", "Outside services", {900, 100}, 70);
  title.rectTransform().SetAnchoredPosition({0, 700});
  Text& status = CreateText(root, "Status", "Starting...", {900, 80}, 40);
  status.rectTransform().SetAnchoredPosition({0, 600});
  Text& rewards = CreateText(root, "Rewards", "Rewards: 0", {900, 80}, 44);
  rewards.rectTransform().SetAnchoredPosition({0, 510});
  state->status = Ref<Text>(status);
  state->rewards = Ref<Text>(rewards);
  std::weak_ptr<DemoState> weak = state;
  // A copy, which the listeners copy again, so they hold their own ad unit names.
  const sv::AdUnits units = sv::Services::adUnits();

  DemoButton(root, "Rewarded", "Rewarded ad", 340).onClick.AddListener([state, units] {
    sv::MediationAds& m = sv::Services::mediation();
    if (m.IsRewardedAdReady(units.mediationRewarded)) {
      m.ShowRewardedAd(units.mediationRewarded);
    } else if (state->rewarded && state->rewarded->IsLoaded()) {
      state->rewarded->Show();
    } else {
      // Nothing is shown for this tap. A new direct ad starts loading, and a later tap can show
      // it.
      Say(*state, "No rewarded ad ready");
      LoadDirectRewarded(state);
    }
  });
  DemoButton(root, "Interstitial", "Interstitial", 180).onClick.AddListener([state, units] {
    sv::MediationAds& m = sv::Services::mediation();
    if (m.IsInterstitialReady(units.mediationInterstitial)) {
      m.ShowInterstitial(units.mediationInterstitial);
    } else if (state->interstitial && state->interstitial->IsLoaded()) {
      state->interstitial->Show();
    } else {
      Say(*state, "No interstitial ready");
      if (state->interstitial) state->interstitial->LoadAd({});
    }
  });
  // The banner is used without a null test: StartServices creates it before the scene builder
  // returns, so it exists by the time a tap arrives.
  DemoButton(root, "Banner", "Banner on / off", 20).onClick.AddListener([state] {
    state->bannerShown = !state->bannerShown;
    if (state->bannerShown) {
      state->banner->Show();
    } else {
      state->banner->Hide();
    }
  });
  DemoButton(root, "Mrec", "MREC on / off", -140).onClick.AddListener([state, units] {
    state->mrecShown = !state->mrecShown;
    if (state->mrecShown) {
      sv::Services::mediation().ShowMRec(units.mediationMrec);
    } else {
      sv::Services::mediation().HideMRec(units.mediationMrec);
    }
  });
  auto* host = &canvas;
  DemoButton(root, "Review", "Rate the game", -300).onClick.AddListener([state, host] {
    Ref<Canvas> ref(*host);
    // The state is passed as a parameter, not captured. A coroutine copies its parameters into its
    // own frame, while captures stay in the lambda object, a temporary that is gone once this
    // statement ends and the routine is still waiting.
    host->StartRoutine([](std::shared_ptr<DemoState> st) -> Routine {
      auto request = sv::Services::review().RequestReviewFlow();
      co_await request;
      // The launch needs the result of the request, so the first wait must finish before this
      // line.
      auto launch = sv::Services::review().LaunchReviewFlow(request->GetResult());
      co_await launch;
      Say(*st, std::string("Review: ") + sv::ToString(launch->error));
    }(state));
  });
  DemoButton(root, "Consent", "Privacy choices", -460).onClick.AddListener([weak] {
    sv::ConsentRequestParameters request;
    // Has the flow treat the run as one in the EEA, so that the form can come up wherever the demo
    // runs.
    request.debug.geography = sv::DebugGeography::EEA;
    request.debug.testDeviceHashedIds = {"", sv::Services::consentTestDeviceId()};
    // The player's choices are asked again: a consent given before (in this run or kept from an
    // earlier one) is forgotten first.
    sv::Services::consent().Reset();
    sv::Services::consent().Update(request, [weak](std::optional<sv::FormError> error) {
      sv::ConsentInformation& c = sv::Services::consent();
      // The form is loaded only when the update succeeded, a form is available and consent is
      // still required. Otherwise the current status is shown and the flow ends.
      if (error || !c.IsConsentFormAvailable() || c.consentStatus() != sv::ConsentStatus::Required) {
        if (auto st = weak.lock()) Say(*st, std::string("Consent: ") + sv::ToString(c.consentStatus()));
        return;
      }
      c.LoadForm([weak](std::shared_ptr<sv::ConsentForm> form, std::optional<sv::FormError>) {
        // Without a form the flow stops here and the status text keeps what it said before.
        if (!form) return;
        form->Show([weak](std::optional<sv::FormError>) {
          // The status is read again at this point, since the answer given in the form may have
          // changed it since the update.
          if (auto st = weak.lock())
            Say(*st, std::string("Consent: ") + sv::ToString(sv::Services::consent().consentStatus()));
        });
      });
    });
  });
  // Comes last, when the texts and buttons are in place, since a service callback may write to the
  // status text.
  StartServices(state);
  // The state lives as long as the scene: held by the buttons' listeners.
}

}  // namespace

// Only registers the builder; the scene is built when it is loaded. Runner::Prepare refuses a
// first scene whose name is not registered, so this has to run before that check.
void RegisterServicesDemoScene() {
  SceneManager::Register("ServicesDemo", [](World& w) { BuildServicesDemo(w); });
}

}  // namespace app
