/*
 * Simulates a mediation ad service inside the program: requests finish on the main thread after a
 * configured latency, and the outcome is chosen from local state instead of an ad server.
 * Full-screen ads go through a load, which marks the unit ready, and then a show, which uses that
 * readiness up and hands a set of callbacks to a shared session. Banner views are registered once
 * with a drawing layer, which asks back whether each one is visible. Initialisation has to finish
 * before a load can succeed. Delayed work holds a weak pointer to the shared state, so it does
 * nothing once the owner is destroyed.
 */
#include <map>

#include "engine/Log.h"
#include "services/MainThread.h"
#include "services/OfflineAds.h"
#include "services/OfflineAdsInternal.h"
#include "services/SettingsReader.h"

namespace engine::services {

using detail::TraceAd;

namespace {
constexpr AdNetwork kNet = AdNetwork::Mediation;

const char* InfoFormat(AdFormat f) {
  switch (f) {
    case AdFormat::Interstitial: return "INTER";
    case AdFormat::Rewarded: return "REWARDED";
    case AdFormat::Banner: return "BANNER";
    case AdFormat::Mrec: return "MREC";
    case AdFormat::AppOpen: return "APPOPEN";
  }
  return "INTER";
}

// Left, middle and right of the centre row all become Center, since the three cases share one
// return. The corners keep their side, and a value outside the enum falls back to Bottom.
AdPosition ToAdPosition(MediationAdPosition p) {
  switch (p) {
    case MediationAdPosition::TopLeft: return AdPosition::TopLeft;
    case MediationAdPosition::TopCenter: return AdPosition::Top;
    case MediationAdPosition::TopRight: return AdPosition::TopRight;
    case MediationAdPosition::CenterLeft:
    case MediationAdPosition::Centered:
    case MediationAdPosition::CenterRight: return AdPosition::Center;
    case MediationAdPosition::BottomLeft: return AdPosition::BottomLeft;
    case MediationAdPosition::BottomCenter: return AdPosition::Bottom;
    case MediationAdPosition::BottomRight: return AdPosition::BottomRight;
  }
  return AdPosition::Bottom;
}

nlohmann::json InfoFields(const MediationAdInfo& info) {
  return {{"network_name", info.networkName}, {"revenue", info.revenue}, {"currency", "USD"}};
}
}  // namespace

// Held by shared_ptr in the owner and by weak_ptr in posted callbacks. A callback that locks it
// keeps it alive until that callback returns. `self` leads back to the owner's public events and
// is set in the owner's constructor.
struct OfflineMediationAds::Impl {
  MediationAds* self = nullptr;
  std::string sdkKey;
  bool initialising = false;
  bool initialised = false;

  // A full-screen unit, keyed by its id. Load sets `loading`, the end of the load clears it and
  // may set `ready`, and a successful Show clears `ready`.
  struct Unit {
    AdFormat format;
    bool loading = false;
    bool ready = false;
    MediationAdInfo info;
  };
  std::map<std::string, Unit> units;

  struct View {
    AdFormat format;
    MediationAdPosition position;
    AdColor background;
    bool shown = false;
    bool loaded = false;
    // Handle from detail::AddBanner; 0 means nothing is registered, so there is nothing to remove.
    std::uint64_t drawn = 0;
    MediationAdInfo info;
  };
  std::map<std::string, View> views;

  MediationAdInfo NewInfo(const std::string& unit, AdFormat format) {
    MediationAdInfo info;
    info.adUnitIdentifier = unit;
    info.adFormat = InfoFormat(format);
    info.networkName = detail::DrawDemandNetwork();
    info.revenue = detail::DrawRevenue(format);
    return info;
  }

  // Why a load fails now, or no error.
  std::optional<MediationErrorInfo> LoadError(AdFormat format) const {
    if (!initialised) return MediationErrorInfo{-1, "The SDK is not initialised."};
    if (!detail::NetworkReachable()) return MediationErrorInfo{kMediationNoNetwork, "No network connection."};
    if (!OfflineAds::fill(kNet, format)) return MediationErrorInfo{kMediationNoFill, "No fill."};
    return std::nullopt;
  }

  // Every format other than Rewarded is routed to the interstitial events.
  FullScreenEvents& Events(AdFormat format) {
    return format == AdFormat::Rewarded ? static_cast<FullScreenEvents&>(self->rewarded) : self->interstitial;
  }

  // Starts a load unless one is running or an ad is already waiting; such a repeat is traced and
  // raises no event. `weak` must refer to this same Impl, because the timer finds its way back
  // through it.
  void Load(const std::string& unit, AdFormat format, std::weak_ptr<Impl> weak) {
    Unit& u = units[unit];
    u.format = format;
    if (u.loading || u.ready) {
      TraceAd(kNet, format, unit, "load", {{"ignored", u.ready ? "already loaded" : "already loading"}});
      return;
    }
    u.loading = true;
    TraceAd(kNet, format, unit, "load");
    MainThread::PostAfter(OfflineAds::behaviour().latencySeconds, [weak, unit, format] {
      auto impl = weak.lock();
      if (!impl) return;
      Unit& un = impl->units[unit];
      // Cleared before the outcome is known, so a loadFailed handler can call Load again without
      // being ignored.
      un.loading = false;
      if (auto error = impl->LoadError(format)) {
        TraceAd(kNet, format, unit, "load_failed", {{"code", error->code}, {"message", error->message}});
        impl->Events(format).loadFailed.Raise(unit, *error);
        return;
      }
      // Ready and info are stored before the event is raised, so a loaded handler can show the ad
      // at once.
      un.ready = true;
      un.info = impl->NewInfo(unit, format);
      TraceAd(kNet, format, unit, "loaded", InfoFields(un.info));
      impl->Events(format).loaded.Raise(unit, un.info);
    });
  }

  // Shows a loaded ad or reports why it can't. Not being ready takes precedence over another ad
  // being up, and in the second case `ready` stays true, so the same ad can be shown later without
  // a new load.
  void Show(const std::string& unit, AdFormat format, std::weak_ptr<Impl> weak) {
    Unit& u = units[unit];
    u.format = format;
    TraceAd(kNet, format, unit, "show");
    std::optional<MediationErrorInfo> error;
    if (!u.ready) error = MediationErrorInfo{kMediationAdNotReady, "The ad is not ready."};
    if (!error && detail::SessionUp())
      error = MediationErrorInfo{kMediationAlreadyShowing, "Another ad is showing."};
    if (error) {
      MediationAdInfo info;
      info.adUnitIdentifier = unit;
      info.adFormat = InfoFormat(format);
      // The failure is posted, not raised here, so the caller gets its event after Show has
      // returned. Its info carries just the unit and the format, as no ad was shown.
      MainThread::Post([weak, unit, format, e = *error, info] {
        auto impl = weak.lock();
        if (!impl) return;
        TraceAd(kNet, format, unit, "display_failed", {{"code", e.code}, {"message", e.message}});
        impl->Events(format).displayFailed.Raise(unit, e, info);
      });
      return;
    }
    // One load pays for one show. From here on a new Load is accepted, even while this ad is on
    // the screen.
    u.ready = false;
    // Copied because a load made during the session may overwrite the unit's info; the session's
    // events must all describe the ad that is showing.
    const MediationAdInfo info = u.info;
    detail::SessionCallbacks cb;
    // Revenue counts at the moment of display, right after the displayed event, and does not wait
    // for a click or the close.
    cb.present = [weak, unit, format, info] {
      auto impl = weak.lock();
      if (!impl) return;
      TraceAd(kNet, format, unit, "displayed", InfoFields(info));
      impl->Events(format).displayed.Raise(unit, info);
      TraceAd(kNet, format, unit, "revenue_paid", InfoFields(info));
      impl->Events(format).revenuePaid.Raise(unit, info);
    };
    // The reward is fixed at 1 "coins" and goes straight to the rewarded events, whatever format
    // the session was started with.
    cb.earn = [weak, unit, info] {
      auto impl = weak.lock();
      if (!impl) return;
      TraceAd(kNet, AdFormat::Rewarded, unit, "received_reward", {{"label", "coins"}, {"amount", 1}});
      impl->self->rewarded.receivedReward.Raise(unit, MediationReward{"coins", 1}, info);
    };
    cb.click = [weak, unit, format, info] {
      auto impl = weak.lock();
      if (!impl) return;
      TraceAd(kNet, format, unit, "clicked");
      impl->Events(format).clicked.Raise(unit, info);
    };
    cb.close = [weak, unit, format, info] {
      auto impl = weak.lock();
      if (!impl) return;
      TraceAd(kNet, format, unit, "hidden");
      impl->Events(format).hidden.Raise(unit, info);
    };
    detail::StartSession(kNet, format, unit, std::move(cb));
  }

  ViewEvents& ViewEventsOf(AdFormat f) { return f == AdFormat::Mrec ? self->mrec : self->banner; }

  // Creates the view, or replaces it when the unit already has one. It starts hidden and begins
  // loading at once, so no separate load call is needed.
  void CreateView(const std::string& unit, AdFormat format, MediationAdPosition position,
                  std::weak_ptr<Impl> weak) {
    View& v = views[unit];
    // The old registration has to go before the record is reset, since the reset loses its handle.
    if (v.drawn) detail::RemoveBanner(v.drawn);
    v = View{};
    v.format = format;
    v.position = position;
    TraceAd(kNet, format, unit, "create", {{"position", static_cast<int>(position)}});
    detail::BannerEntry entry;
    entry.network = kNet;
    entry.format = format;
    entry.unit = unit;
    entry.size = format == AdFormat::Mrec ? AdSize::MediumRectangle() : AdSize::SmartBanner();
    entry.position = ToAdPosition(position);
    // Evaluated from the current record on each call, so showing before the load ends is fine: the
    // banner appears once both flags are true. A unit with no record counts as hidden.
    entry.visible = [weak, unit] {
      auto impl = weak.lock();
      if (!impl) return false;
      auto it = impl->views.find(unit);
      return it != impl->views.end() && it->second.shown && it->second.loaded;
    };
    v.drawn = detail::AddBanner(std::move(entry));
    MainThread::PostAfter(OfflineAds::behaviour().latencySeconds, [weak, unit, format] {
      auto impl = weak.lock();
      if (!impl) return;
      auto it = impl->views.find(unit);
      if (it == impl->views.end()) return;
      if (auto error = impl->LoadError(format)) {
        TraceAd(kNet, format, unit, "load_failed", {{"code", error->code}, {"message", error->message}});
        impl->ViewEventsOf(format).loadFailed.Raise(unit, *error);
        return;
      }
      it->second.loaded = true;
      it->second.info = impl->NewInfo(unit, format);
      // A copy, because a loaded handler may create the view again, which resets the stored info
      // before the revenue event below uses it.
      const MediationAdInfo info = it->second.info;
      TraceAd(kNet, format, unit, "loaded", InfoFields(info));
      impl->ViewEventsOf(format).loaded.Raise(unit, info);
      TraceAd(kNet, format, unit, "revenue_paid", InfoFields(info));
      impl->ViewEventsOf(format).revenuePaid.Raise(unit, info);
    });
  }

  // Changes the flag that the banner's visibility test reads. For a unit that was not created it
  // leaves a trace marked as ignored and adds no record.
  void SetShown(const std::string& unit, AdFormat format, bool shown) {
    auto it = views.find(unit);
    TraceAd(kNet, format, unit, shown ? "show" : "hide",
            it == views.end() ? nlohmann::json{{"ignored", "not created"}} : nlohmann::json::object());
    if (it != views.end()) it->second.shown = shown;
  }
};

OfflineMediationAds::OfflineMediationAds() : m_Impl(std::make_shared<Impl>()) { m_Impl->self = this; }

// The banner entries live outside this object, so each one must be removed by its handle here.
OfflineMediationAds::~OfflineMediationAds() {
  for (auto& [unit, v] : m_Impl->views) {
    if (v.drawn) detail::RemoveBanner(v.drawn);
  }
}

void OfflineMediationAds::SetSdkKey(const std::string& key) {
  m_Impl->sdkKey = key;
  detail::TraceSdk(kNet, "set_sdk_key", {{"key", MaskSecret(key)}});
}

// Calls made during or after initialisation are ignored, so sdkInitialized is raised once per
// object. The flag is set before the event, which lets a handler load ads immediately.
void OfflineMediationAds::InitializeSdk() {
  if (m_Impl->initialising || m_Impl->initialised) return;
  m_Impl->initialising = true;
  Log::Info("Mediation ads (offline): initialising with SDK key " + MaskSecret(m_Impl->sdkKey) + ".");
  detail::TraceSdk(kNet, "initialize");
  std::weak_ptr<Impl> weak = m_Impl;
  MainThread::PostAfter(OfflineAds::behaviour().latencySeconds, [weak] {
    auto impl = weak.lock();
    if (!impl) return;
    impl->initialising = false;
    impl->initialised = true;
    detail::TraceSdk(kNet, "sdk_initialized");
    impl->self->sdkInitialized.Raise();
  });
}

bool OfflineMediationAds::IsInitialized() const { return m_Impl->initialised; }

void OfflineMediationAds::LoadInterstitial(const std::string& unit) {
  m_Impl->Load(unit, AdFormat::Interstitial, m_Impl);
}
// The format is compared too, so a unit last used as a rewarded ad is not reported as a ready
// interstitial. An unknown unit gives false and is not added to the map.
bool OfflineMediationAds::IsInterstitialReady(const std::string& unit) const {
  auto it = m_Impl->units.find(unit);
  return it != m_Impl->units.end() && it->second.format == AdFormat::Interstitial && it->second.ready;
}
void OfflineMediationAds::ShowInterstitial(const std::string& unit) {
  m_Impl->Show(unit, AdFormat::Interstitial, m_Impl);
}

void OfflineMediationAds::LoadRewardedAd(const std::string& unit) {
  m_Impl->Load(unit, AdFormat::Rewarded, m_Impl);
}
bool OfflineMediationAds::IsRewardedAdReady(const std::string& unit) const {
  auto it = m_Impl->units.find(unit);
  return it != m_Impl->units.end() && it->second.format == AdFormat::Rewarded && it->second.ready;
}
void OfflineMediationAds::ShowRewardedAd(const std::string& unit) {
  m_Impl->Show(unit, AdFormat::Rewarded, m_Impl);
}

void OfflineMediationAds::CreateBanner(const std::string& unit, MediationAdPosition position) {
  m_Impl->CreateView(unit, AdFormat::Banner, position, m_Impl);
}
// Needs a created view: the colour is traced either way, but for an unknown unit it is dropped and
// not kept for a later create.
void OfflineMediationAds::SetBannerBackgroundColor(const std::string& unit, AdColor color) {
  auto it = m_Impl->views.find(unit);
  TraceAd(kNet, AdFormat::Banner, unit, "set_background", {{"color", {color.r, color.g, color.b, color.a}}});
  if (it == m_Impl->views.end()) return;
  it->second.background = color;
  detail::SetBannerBackground(it->second.drawn, color);
}
void OfflineMediationAds::ShowBanner(const std::string& unit) {
  m_Impl->SetShown(unit, AdFormat::Banner, true);
}
void OfflineMediationAds::HideBanner(const std::string& unit) {
  m_Impl->SetShown(unit, AdFormat::Banner, false);
}

void OfflineMediationAds::CreateMRec(const std::string& unit, MediationAdPosition position) {
  m_Impl->CreateView(unit, AdFormat::Mrec, position, m_Impl);
}
void OfflineMediationAds::ShowMRec(const std::string& unit) { m_Impl->SetShown(unit, AdFormat::Mrec, true); }
void OfflineMediationAds::HideMRec(const std::string& unit) { m_Impl->SetShown(unit, AdFormat::Mrec, false); }

}  // namespace engine::services
