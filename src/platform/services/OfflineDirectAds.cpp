/*
 * Implements the direct network's ad objects on top of the shared session and banner list. Loads
 * wait for the simulated latency and then decide between success and error, while full-screen
 * shows hand a set of callbacks to StartSession, which turns the session's steps into each
 * object's notifications. The delayed work of an ad object holds it weakly, so the game's shared
 * pointer decides how long it lives. Banners take the other route: they register a visibility test
 * that the window's list evaluates.
 */
#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "services/MainThread.h"
#include "services/OfflineAds.h"
#include "services/OfflineAdsInternal.h"

namespace engine::services {

using detail::TraceAd;

namespace {
constexpr AdNetwork kNet = AdNetwork::Direct;

// Called when the latency is over, so reachability and fill at that moment decide, even if they
// changed after the load began. An unreachable network is reported ahead of a missing fill.
std::optional<AdError> LoadError(AdFormat format) {
  if (!detail::NetworkReachable()) return AdError{kDirectNetworkError, "Network error."};
  if (!OfflineAds::fill(kNet, format)) return AdError{kDirectNoFill, "No fill."};
  return std::nullopt;
}

AdValue DrawValue(AdFormat format) {
  AdValue v;
  // Turns USD into millionths: 0.0123 becomes 12300. Rounding matters because the product may land
  // just below the whole number and a plain cast would lose one.
  v.valueMicros = static_cast<std::int64_t>(std::llround(detail::DrawRevenue(format) * 1e6));
  // Only a label: the amount is not converted when the settings name another currency.
  v.currencyCode = OfflineAds::behaviour().currency;
  v.precision = AdValue::Precision::Estimated;
  return v;
}

nlohmann::json ValueFields(const AdValue& v) {
  return {{"value_micros", v.valueMicros}, {"currency", v.currencyCode}};
}

nlohmann::json ErrorFields(const AdError& e) { return {{"code", e.code}, {"message", e.message}}; }

const char* PositionName(AdPosition p) {
  switch (p) {
    case AdPosition::Top: return "top";
    case AdPosition::Bottom: return "bottom";
    case AdPosition::TopLeft: return "top_left";
    case AdPosition::TopRight: return "top_right";
    case AdPosition::BottomLeft: return "bottom_left";
    case AdPosition::BottomRight: return "bottom_right";
    case AdPosition::Center: return "center";
    case AdPosition::Custom: return "custom";
  }
  return "bottom";
}

// ---- banner view ----

class OfflineBannerView final : public BannerView, public std::enable_shared_from_this<OfflineBannerView> {
 public:
  OfflineBannerView(std::string unit, AdSize size, AdPosition position, int x, int y)
      : m_Unit(std::move(unit)), m_Size(size), m_Position(position), m_X(x), m_Y(y) {}
  ~OfflineBannerView() override {
    // An entry left in the list would outlive its view. After Destroy the id is 0, so nothing is
    // removed a second time.
    if (m_Drawn) detail::RemoveBanner(m_Drawn);
  }

  // Must be called once the view is owned by a shared_ptr, because shared_from_this does not work
  // inside the constructor.
  void Register() {
    detail::BannerEntry e;
    e.network = kNet;
    e.format = AdFormat::Banner;
    e.unit = m_Unit;
    e.size = m_Size;
    e.position = m_Position;
    e.x = m_X;
    e.y = m_Y;
    e.background = {0.1f, 0.1f, 0.12f, 1.0f};
    std::weak_ptr<OfflineBannerView> weak = shared_from_this();
    // The list asks this at each drawing. A weak pointer is needed here: a shared one would let
    // the list keep the view alive, and its destructor would never take the entry out.
    e.visible = [weak] {
      auto v = weak.lock();
      return v && v->m_Loaded && !v->m_Hidden && !v->m_Destroyed;
    };
    m_Drawn = detail::AddBanner(std::move(e));
    nlohmann::json f = {
        {"width", m_Size.width}, {"height", m_Size.height}, {"position", PositionName(m_Position)}};
    if (m_Position == AdPosition::Custom) f["x"] = m_X, f["y"] = m_Y;
    TraceAd(kNet, AdFormat::Banner, m_Unit, "create", std::move(f));
  }

  void LoadAd(const AdRequest& request) override {
    if (m_Destroyed) return;
    nlohmann::json extras = nlohmann::json::object();
    for (auto& [k, v] : request.extras) extras[k] = v;
    TraceAd(kNet, AdFormat::Banner, m_Unit, "load", {{"extras", extras}});
    std::weak_ptr<OfflineBannerView> weak = shared_from_this();
    // Loads are not merged: each call schedules its own result. A failed reload leaves m_Loaded as
    // it was, so a banner that loaded earlier stays visible.
    MainThread::PostAfter(OfflineAds::behaviour().latencySeconds, [weak] {
      auto v = weak.lock();
      if (!v || v->m_Destroyed) return;
      if (auto error = LoadError(AdFormat::Banner)) {
        TraceAd(kNet, AdFormat::Banner, v->m_Unit, "load_failed", ErrorFields(*error));
        v->loadFailed.Raise(*error);
        return;
      }
      v->m_Loaded = true;
      TraceAd(kNet, AdFormat::Banner, v->m_Unit, "loaded");
      v->loaded.Raise();
      // The loaded handler may have destroyed the view, in which case no impression or revenue
      // follows. The same check is repeated after the next notification.
      if (v->m_Destroyed) return;
      TraceAd(kNet, AdFormat::Banner, v->m_Unit, "impression");
      v->impressionRecorded.Raise();
      if (v->m_Destroyed) return;
      const AdValue value = DrawValue(AdFormat::Banner);
      TraceAd(kNet, AdFormat::Banner, v->m_Unit, "paid", ValueFields(value));
      v->paid.Raise(value);
    });
  }
  void Show() override {
    if (m_Destroyed) return;
    m_Hidden = false;
    TraceAd(kNet, AdFormat::Banner, m_Unit, "show");
  }
  void Hide() override {
    if (m_Destroyed) return;
    m_Hidden = true;
    TraceAd(kNet, AdFormat::Banner, m_Unit, "hide");
  }
  void Destroy() override {
    if (m_Destroyed) return;
    m_Destroyed = true;
    if (m_Drawn) detail::RemoveBanner(m_Drawn);
    m_Drawn = 0;
    TraceAd(kNet, AdFormat::Banner, m_Unit, "destroy");
  }
  const std::string& unit() const override { return m_Unit; }
  AdSize size() const override { return m_Size; }

 private:
  std::string m_Unit;
  AdSize m_Size;
  AdPosition m_Position;
  int m_X, m_Y;
  // Not hidden at first, so a banner appears as soon as it has loaded, without a call to Show.
  bool m_Loaded = false, m_Hidden = false, m_Destroyed = false;
  std::uint64_t m_Drawn = 0;
};

// ---- interstitial and rewarded ----

template <class Base, AdFormat kFormat>
class OfflineFullScreen final : public Base,
                                public std::enable_shared_from_this<OfflineFullScreen<Base, kFormat>> {
 public:
  explicit OfflineFullScreen(std::string unit) : m_Unit(std::move(unit)) {
    TraceAd(kNet, kFormat, m_Unit, "create");
  }

  void LoadAd(const AdRequest&) override {
    if (m_Destroyed) return;
    // A second load while one is pending is traced and dropped, so one latency period brings one
    // result.
    if (m_Loading) {
      TraceAd(kNet, kFormat, m_Unit, "load", {{"ignored", "already loading"}});
      return;
    }
    m_Loading = true;
    TraceAd(kNet, kFormat, m_Unit, "load");
    auto weak = this->weak_from_this();
    MainThread::PostAfter(OfflineAds::behaviour().latencySeconds, [weak] {
      auto ad = weak.lock();
      if (!ad || ad->m_Destroyed) return;
      // Cleared before any notification, so a handler for a failed load can call LoadAd again at
      // once.
      ad->m_Loading = false;
      if (auto error = LoadError(kFormat)) {
        TraceAd(kNet, kFormat, ad->m_Unit, "load_failed", ErrorFields(*error));
        ad->failedToLoad.Raise(*error);
        return;
      }
      ad->m_Loaded = true;
      TraceAd(kNet, kFormat, ad->m_Unit, "loaded");
      ad->loaded.Raise();
    });
  }
  bool IsLoaded() const override { return m_Loaded && !m_Destroyed; }
  void Show() override {
    if (m_Destroyed) return;
    TraceAd(kNet, kFormat, m_Unit, "show");
    auto weak = this->weak_from_this();
    std::optional<AdError> error;
    // An ad that is not loaded is reported as such even when another one is showing. Both refusals
    // come before m_Loaded is cleared, so an ad refused because of another one stays loaded and
    // can be shown later.
    if (!m_Loaded) error = AdError{kDirectNotReady, "The ad is not ready."};
    if (!error && detail::SessionUp()) error = AdError{kDirectAlreadyShowing, "Another ad is showing."};
    if (error) {
      // Posted so that the game hears of the failure at a later delivery step and not from inside
      // its own Show call. The error is copied because the local one is gone by then.
      MainThread::Post([weak, e = *error] {
        auto ad = weak.lock();
        if (!ad || ad->m_Destroyed) return;
        TraceAd(kNet, kFormat, ad->m_Unit, "failed_to_show", ErrorFields(e));
        ad->failedToShow.Raise(e);
      });
      return;
    }
    m_Loaded = false;  // one show per load
    detail::SessionCallbacks cb;
    // If the game lets go of the ad while it is up, its notifications stop, but the session still
    // runs and resumes the game at its end.
    cb.present = [weak] {
      auto ad = weak.lock();
      if (!ad) return;
      TraceAd(kNet, kFormat, ad->m_Unit, "opening");
      ad->opening.Raise();
      TraceAd(kNet, kFormat, ad->m_Unit, "impression");
      ad->impressionRecorded.Raise();
      const AdValue value = DrawValue(kFormat);
      TraceAd(kNet, kFormat, ad->m_Unit, "paid", ValueFields(value));
      ad->paid.Raise(value);
    };
    // Compiled only for the rewarded format, so the interstitial base needs no userEarnedReward
    // member.
    if constexpr (kFormat == AdFormat::Rewarded) {
      cb.earn = [weak] {
        auto ad = weak.lock();
        if (!ad) return;
        const DirectReward reward{"coins", 1.0};
        TraceAd(kNet, kFormat, ad->m_Unit, "user_earned_reward",
                {{"type", reward.type}, {"amount", reward.amount}});
        ad->userEarnedReward.Raise(reward);
      };
    }
    cb.close = [weak] {
      auto ad = weak.lock();
      if (!ad) return;
      TraceAd(kNet, kFormat, ad->m_Unit, "closed");
      ad->closed.Raise();
    };
    // The result can be ignored: StartSession refuses only when a session is up, and that was
    // ruled out earlier in this call.
    detail::StartSession(kNet, kFormat, m_Unit, std::move(cb));
  }
  void Destroy() override {
    if (m_Destroyed) return;
    m_Destroyed = true;
    TraceAd(kNet, kFormat, m_Unit, "destroy");
  }
  const std::string& unit() const override { return m_Unit; }

 private:
  std::string m_Unit;
  bool m_Loading = false, m_Loaded = false, m_Destroyed = false;
};

// ---- app-open ----

class OfflineAppOpenAd final : public AppOpenAd, public std::enable_shared_from_this<OfflineAppOpenAd> {
 public:
  explicit OfflineAppOpenAd(std::string unit) : m_Unit(std::move(unit)) {}

  void Show() override {
    if (m_Destroyed) return;
    TraceAd(kNet, AdFormat::AppOpen, m_Unit, "show");
    std::weak_ptr<OfflineAppOpenAd> weak = shared_from_this();
    std::optional<AdError> error;
    if (m_Used) error = AdError{kDirectNotReady, "The ad has already been shown."};
    // Checked before m_Used is set, so a show refused because of another ad does not use this one
    // up.
    if (!error && detail::SessionUp()) error = AdError{kDirectAlreadyShowing, "Another ad is showing."};
    if (error) {
      MainThread::Post([weak, e = *error] {
        auto ad = weak.lock();
        if (!ad || ad->m_Destroyed) return;
        TraceAd(kNet, AdFormat::AppOpen, ad->m_Unit, "failed_to_present", ErrorFields(e));
        ad->failedToPresent.Raise(e);
      });
      return;
    }
    m_Used = true;
    detail::SessionCallbacks cb;
    cb.present = [weak] {
      auto ad = weak.lock();
      // A destroyed ad stays silent here, and the checks below cover a handler that destroys it
      // between two notifications.
      if (!ad || ad->m_Destroyed) return;
      TraceAd(kNet, AdFormat::AppOpen, ad->m_Unit, "did_present");
      ad->didPresent.Raise();
      if (ad->m_Destroyed) return;
      TraceAd(kNet, AdFormat::AppOpen, ad->m_Unit, "impression");
      ad->didRecordImpression.Raise();
      if (ad->m_Destroyed) return;
      const AdValue value = DrawValue(AdFormat::AppOpen);
      TraceAd(kNet, AdFormat::AppOpen, ad->m_Unit, "paid", ValueFields(value));
      ad->paid.Raise(value);
    };
    cb.close = [weak] {
      auto ad = weak.lock();
      // Unlike the present step, this does not look at m_Destroyed, so a game that destroys the ad
      // while it is up still learns that it has closed.
      if (!ad) return;
      TraceAd(kNet, AdFormat::AppOpen, ad->m_Unit, "did_dismiss");
      ad->didDismiss.Raise();
      ad->fullScreenContentClosed.Raise();
    };
    detail::StartSession(kNet, AdFormat::AppOpen, m_Unit, std::move(cb));
  }
  void Destroy() override {
    if (m_Destroyed) return;
    m_Destroyed = true;
    TraceAd(kNet, AdFormat::AppOpen, m_Unit, "destroy");
  }
  bool IsDestroyed() const override { return m_Destroyed; }
  const std::string& unit() const override { return m_Unit; }

 private:
  std::string m_Unit;
  bool m_Used = false, m_Destroyed = false;
};

}  // namespace

OfflineDirectAds::OfflineDirectAds() = default;

void OfflineDirectAds::Initialize(std::function<void()> done) {
  detail::TraceSdk(kNet, "initialize");
  // Completion is posted, so the done callback runs after Initialize has returned. An empty
  // callback is allowed.
  MainThread::Post([done = std::move(done)] {
    detail::TraceSdk(kNet, "initialized");
    if (done) done();
  });
}

void OfflineDirectAds::SetiOSAppPauseOnBackground(bool pause) { m_PauseOnBackground = pause; }

float OfflineDirectAds::deviceScale() const { return OfflineAds::deviceScale(); }

AdSize OfflineDirectAds::AnchoredAdaptiveSize(int width) const {
  // About a sixth of the width, between a phone banner's 50 dp and a tablet's 90 dp.
  AdSize size{width, 50, true};
  // A width of 320 gives 48, raised to 50; 360 gives 54; 728 gives 109, cut to 90. A width of zero
  // or less keeps the 50 set above.
  if (width > 0) size.height = std::clamp(static_cast<int>(std::lround(width * 0.15)), 50, 90);
  return size;
}

std::shared_ptr<BannerView> OfflineDirectAds::CreateBannerView(const std::string& unit, AdSize size,
                                                               AdPosition position) {
  // Creating the view only lists it; it stays undrawn until LoadAd has succeeded. The zero
  // coordinates are unused, as they count only for Custom.
  auto view = std::make_shared<OfflineBannerView>(unit, size, position, 0, 0);
  view->Register();
  return view;
}

std::shared_ptr<BannerView> OfflineDirectAds::CreateBannerView(const std::string& unit, AdSize size, int x,
                                                               int y) {
  auto view = std::make_shared<OfflineBannerView>(unit, size, AdPosition::Custom, x, y);
  view->Register();
  return view;
}

std::shared_ptr<InterstitialAd> OfflineDirectAds::CreateInterstitial(const std::string& unit) {
  return std::make_shared<OfflineFullScreen<InterstitialAd, AdFormat::Interstitial>>(unit);
}

std::shared_ptr<RewardedAd> OfflineDirectAds::CreateRewarded(const std::string& unit) {
  return std::make_shared<OfflineFullScreen<RewardedAd, AdFormat::Rewarded>>(unit);
}

void OfflineDirectAds::LoadAppOpen(const std::string& unit, ScreenOrientation orientation, const AdRequest&,
                                   AppOpenLoaded done) {
  TraceAd(kNet, AdFormat::AppOpen, unit, "load",
          {{"orientation", orientation == ScreenOrientation::Portrait ? "portrait" : "landscape"}});
  // The unit is copied into the task because the caller's reference may be gone when the latency
  // ends.
  MainThread::PostAfter(OfflineAds::behaviour().latencySeconds, [unit, done = std::move(done)] {
    if (auto error = LoadError(AdFormat::AppOpen)) {
      TraceAd(kNet, AdFormat::AppOpen, unit, "load_failed", ErrorFields(*error));
      if (done) done(nullptr, *error);
      return;
    }
    TraceAd(kNet, AdFormat::AppOpen, unit, "loaded");
    // The callback gets either an ad or an error, never both. It receives the only owning pointer,
    // so an ad it does not keep is destroyed on return.
    if (done) done(std::make_shared<OfflineAppOpenAd>(unit), std::nullopt);
  });
}

void OfflineDirectAds::RunOnNextFrame(std::function<void()> action) { MainThread::Post(std::move(action)); }

}  // namespace engine::services
