/*
 * Keeps the state shared by both offline ad networks and runs the single full-screen ad that can
 * be up at a time. StartSession stores the session and posts its presentation; after that Tick
 * adds up its time, earns the reward at full length and may end it, while CloseShowing,
 * WatchShowing and ClickShowing act on the same session from outside. An ad that finishes or is
 * closed leaves through EndSession, which runs the close callback before the game resumes. Banners
 * are only listed here and get their place when the window asks for them. The state has no lock,
 * so it belongs to one thread.
 */
#include "services/OfflineAds.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

#include "engine/Log.h"
#include "engine/Trace.h"
#include "services/Application.h"
#include "services/MainThread.h"
#include "services/OfflineAdsInternal.h"

namespace engine::services {

const char* ToString(AdNetwork network) { return network == AdNetwork::Mediation ? "mediation" : "direct"; }

const char* ToString(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
    case AdFormat::AppOpen: return "appopen";
    case AdFormat::Banner: return "banner";
    case AdFormat::Mrec: return "mrec";
  }
  return "interstitial";
}

std::optional<AdNetwork> AdNetworkFromName(std::string_view name) {
  if (name == "mediation") return AdNetwork::Mediation;
  if (name == "direct") return AdNetwork::Direct;
  return std::nullopt;
}

std::optional<AdFormat> AdFormatFromName(std::string_view name) {
  // Relies on the formats being numbered from 0 without gaps up to kAdFormatCount. The tables
  // indexed by format rely on the same numbering.
  for (int i = 0; i < kAdFormatCount; ++i) {
    if (name == ToString(static_cast<AdFormat>(i))) return static_cast<AdFormat>(i);
  }
  return std::nullopt;
}

std::string MediationAdInfo::ToString() const {
  // The JSON dump writes the shortest text that reads back as the same double: 0.0002 stays
  // 0.0002, where std::to_string would give 0.000200.
  return "[MediationAdInfo adUnitIdentifier: " + adUnitIdentifier + ", adFormat: " + adFormat +
         ", networkName: " + networkName + ", placement: " + placement +
         ", revenue: " + nlohmann::json(revenue).dump() + "]";
}

namespace {

struct Session {
  OfflineAds::Showing showing;
  detail::SessionCallbacks callbacks;
};

struct State {
  AdBehaviour behaviour;
  // One generator serves both revenue and network picks, so an extra draw anywhere shifts the
  // results after it. The fixed seed makes the same order of draws give the same values.
  std::mt19937 random{18u};
  std::unique_ptr<Session> session;
  std::uint64_t ticker = 0;
  std::map<std::uint64_t, detail::BannerEntry> banners;
  // Incremented before use, so the first id is 1 and 0 is free to mean "not registered" in the
  // banner views.
  std::uint64_t nextBanner = 0;
  float deviceScale = 1.5f;
  bool closeByItself = true;
};
State& S() {
  static State s;
  return s;
}

nlohmann::json SessionFields(const OfflineAds::Showing& s) {
  // Milliseconds are enough for the trace: 1.23456 s is written as 1.235.
  return {{"elapsed", std::round(s.elapsed * 1000.0) / 1000.0}, {"length", s.length}};
}

// The end of a session: hidden / closed, then the resumed notification. At the delivery step.
void EndSession() {
  State& s = S();
  if (!s.session) return;
  // Taken out of the state before the callback runs, so a close handler already sees no session
  // and may start the next ad. The local pointer keeps the callbacks alive until the end of this
  // function.
  std::unique_ptr<Session> done = std::move(s.session);
  const OfflineAds::Showing& sh = done->showing;
  detail::TraceAd(sh.network, sh.format, sh.unit, "dismissed",
                  {{"early", !sh.ended}, {"earned", sh.earned}, {"elapsed", SessionFields(sh)["elapsed"]}});
  if (done->callbacks.close) done->callbacks.close();
  Application::SetPaused(false);
}

void Earn(Session& session) {
  OfflineAds::Showing& sh = session.showing;
  if (sh.earned || !sh.rewarded) return;
  // Set before the callback, so a handler that leads back here cannot earn the reward twice.
  sh.earned = true;
  if (session.callbacks.earn) session.callbacks.earn();
}

void Tick(double /*now*/, double delta) {
  State& s = S();
  if (!s.session || !s.session->showing.presented || s.session->showing.closing) return;
  OfflineAds::Showing& sh = s.session->showing;
  // Adds the frame's time without passing the length: at 4.99 of 5.0 s, a frame of 0.016 s gives
  // 5.0 and not 5.006. The inner max keeps the time from running backwards if elapsed is already
  // beyond the length.
  sh.elapsed = std::min(sh.elapsed + delta, std::max(sh.length, sh.elapsed));
  // The small tolerance lets a sum of frame times that falls just short of the length through
  // rounding still count as finished.
  if (!sh.ended && sh.elapsed + 1e-9 >= sh.length) {
    sh.elapsed = sh.length;
    sh.ended = true;
    detail::TraceAd(sh.network, sh.format, sh.unit, "ended", SessionFields(sh));
    Earn(*s.session);
    if (!s.session) return;  // a reward handler closed it
  }
  // If the reward handler called CloseShowing, closing is already set and the task posted there
  // ends the session. With closing by itself turned off, an ended ad stays up until CloseShowing.
  if (sh.ended && s.closeByItself && !sh.closing) {
    sh.closing = true;
    EndSession();
  }
}

void EnsureTicker() {
  State& s = S();
  // Registered with the first session and then kept between ads; a second ticker would count each
  // frame twice.
  if (s.ticker == 0) s.ticker = MainThread::AddTicker(Tick);
}

}  // namespace

namespace detail {

void TraceAd(AdNetwork network, AdFormat format, const std::string& unit, std::string_view op,
             nlohmann::json fields) {
  if (!Trace::On()) return;
  nlohmann::json line = {
      {"network", ToString(network)}, {"format", ToString(format)}, {"unit", unit}, {"op", std::string(op)}};
  // Merged last, so a field named like one of the four standard ones replaces it.
  for (auto& [k, v] : fields.items()) line[k] = v;
  Trace::Emit("ad", std::move(line));
}

void TraceSdk(AdNetwork network, std::string_view op, nlohmann::json fields) {
  if (!Trace::On()) return;
  nlohmann::json line = {
      {"network", ToString(network)}, {"format", ""}, {"unit", ""}, {"op", std::string(op)}};
  for (auto& [k, v] : fields.items()) line[k] = v;
  Trace::Emit("ad", std::move(line));
}

double DrawRevenue(AdFormat format) {
  // USD per impression (eCPM / 1000) in plausible ranges.
  static constexpr double kLow[kAdFormatCount] = {0.004, 0.010, 0.003, 0.0002, 0.0006};
  static constexpr double kHigh[kAdFormatCount] = {0.020, 0.040, 0.012, 0.0012, 0.0030};
  const int i = static_cast<int>(format);
  // The format indexes both tables, so a new format needs a low and a high bound here. An
  // interstitial, for instance, draws between 0.004 and 0.020 USD.
  std::uniform_real_distribution<double> d(kLow[i], kHigh[i]);
  // Rounded to a millionth, as revenue records carry it.
  return std::round(d(S().random) * 1e6) / 1e6;
}

std::string DrawDemandNetwork() {
  const auto& names = S().behaviour.demandNetworks;
  // Answered before the draw, because size() - 1 of an empty list would wrap round to a huge
  // index.
  if (names.empty()) return "AppLovin";
  std::uniform_int_distribution<std::size_t> d(0, names.size() - 1);
  return names[d(S().random)];
}

bool NetworkReachable() { return Application::internetReachability() != NetworkReachability::NotReachable; }

bool StartSession(AdNetwork network, AdFormat format, const std::string& unit, SessionCallbacks callbacks) {
  State& s = S();
  if (s.session) return false;
  EnsureTicker();
  auto session = std::make_unique<Session>();
  session->showing.network = network;
  session->showing.format = format;
  session->showing.unit = unit;
  // Copied at the start, so a later change of the settings does not touch an ad already under way.
  session->showing.length = s.behaviour.lengthSeconds[static_cast<int>(format)];
  session->showing.rewarded = format == AdFormat::Rewarded;
  session->callbacks = std::move(callbacks);
  Session* raw = session.get();
  s.session = std::move(session);
  // The ad comes up on the next frame: the phone pauses the game, then the network reports.
  MainThread::Post([raw] {
    State& st = S();
    // The session may have been dropped by Reset since the post, so the pointer is compared with
    // the current one before it is read.
    if (st.session.get() != raw) return;
    Application::SetPaused(true);
    raw->showing.presented = true;
    TraceAd(raw->showing.network, raw->showing.format, raw->showing.unit, "presented",
            {{"length", raw->showing.length}});
    if (raw->callbacks.present) raw->callbacks.present();
    if (st.session.get() == raw && raw->showing.closing) EndSession();  // closed before it was up
  });
  return true;
}

bool SessionUp() { return S().session != nullptr; }

std::uint64_t AddBanner(BannerEntry entry) {
  State& s = S();
  s.banners.emplace(++s.nextBanner, std::move(entry));
  return s.nextBanner;
}

void RemoveBanner(std::uint64_t id) { S().banners.erase(id); }

void SetBannerBackground(std::uint64_t id, AdColor color) {
  auto it = S().banners.find(id);
  if (it != S().banners.end()) it->second.background = color;
}

// Works in dp from the top left corner. On a 360 x 640 screen a 320 x 50 banner at Bottom gets x =
// (360 - 320) / 2 = 20 and y = 640 - 50 = 590. A full-width banner has x = 0 at every position but
// Custom, whose coordinates are taken as given, without clamping.
AdRect PlaceBanner(const BannerEntry& e, float widthDp, float heightDp) {
  AdRect r;
  r.width = e.size.width == AdSize::kFullWidth ? widthDp : static_cast<float>(e.size.width);
  r.height = static_cast<float>(e.size.height);
  const float left = 0.0f, centreX = (widthDp - r.width) * 0.5f, right = widthDp - r.width;
  const float top = 0.0f, centreY = (heightDp - r.height) * 0.5f, bottom = heightDp - r.height;
  switch (e.position) {
    case AdPosition::Top: r.x = centreX, r.y = top; break;
    case AdPosition::Bottom: r.x = centreX, r.y = bottom; break;
    case AdPosition::TopLeft: r.x = left, r.y = top; break;
    case AdPosition::TopRight: r.x = right, r.y = top; break;
    case AdPosition::BottomLeft: r.x = left, r.y = bottom; break;
    case AdPosition::BottomRight: r.x = right, r.y = bottom; break;
    case AdPosition::Center: r.x = centreX, r.y = centreY; break;
    case AdPosition::Custom: r.x = static_cast<float>(e.x), r.y = static_cast<float>(e.y); break;
  }
  return r;
}

}  // namespace detail

AdBehaviour& OfflineAds::behaviour() { return S().behaviour; }

void OfflineAds::SetFill(AdNetwork network, AdFormat format, bool fill) {
  S().behaviour.fill[static_cast<int>(network)][static_cast<int>(format)] = fill;
  detail::TraceAd(network, format, "", "fill", {{"fill", fill}});  // unit "": every unit of the format
}

bool OfflineAds::fill(AdNetwork network, AdFormat format) {
  return S().behaviour.fill[static_cast<int>(network)][static_cast<int>(format)];
}

void OfflineAds::SetCloseByItself(bool on) { S().closeByItself = on; }
bool OfflineAds::closeByItself() { return S().closeByItself; }

// The pointer leads into the live session and dangles once that ends, so fetch it anew instead of
// keeping it.
const OfflineAds::Showing* OfflineAds::showing() { return S().session ? &S().session->showing : nullptr; }

bool OfflineAds::CloseShowing() {
  State& s = S();
  if (!s.session || s.session->showing.closing) return false;
  Session* raw = s.session.get();
  raw->showing.closing = true;
  detail::TraceAd(raw->showing.network, raw->showing.format, raw->showing.unit, "close",
                  SessionFields(raw->showing));
  // Nothing is posted in this case: the presentation task still raises the paused notification and
  // the present callback, then finds closing set and ends the session itself.
  if (!raw->showing.presented) return true;  // closes as soon as it is up
  MainThread::Post([raw] {
    if (S().session.get() == raw) EndSession();
  });
  return true;
}

bool OfflineAds::WatchShowing() {
  State& s = S();
  if (!s.session || s.session->showing.closing) return false;
  OfflineAds::Showing& sh = s.session->showing;
  detail::TraceAd(sh.network, sh.format, sh.unit, "watch", SessionFields(sh));
  // The rest of its length passes at once: the next delivery step ends it (and earns the reward).
  sh.elapsed = std::max(sh.elapsed, sh.length);
  // Not yet up: with both at zero, the first tick after presentation gives min(0 + 0.016, 0) = 0,
  // which reaches the length 0 and ends the ad.
  if (!sh.presented) sh.elapsed = 0.0, sh.length = 0.0;
  return true;
}

bool OfflineAds::ClickShowing() {
  State& s = S();
  if (!s.session || !s.session->showing.presented || s.session->showing.closing) return false;
  Session* raw = s.session.get();
  detail::TraceAd(raw->showing.network, raw->showing.format, raw->showing.unit, "click");
  MainThread::Post([raw] {
    // Checked again at delivery, since the ad may have closed between the tap and this step.
    if (S().session.get() == raw && raw->callbacks.click) raw->callbacks.click();
  });
  return true;
}

std::vector<OfflineAds::VisibleBanner> OfflineAds::visibleBanners(float widthDp, float heightDp) {
  std::vector<VisibleBanner> out;
  for (auto& [id, e] : S().banners) {
    // Asked on every call, so a banner's load, show or hide takes effect at the next drawing
    // without touching the list.
    if (!e.visible || !e.visible()) continue;
    out.push_back({e.network, e.format, e.unit, detail::PlaceBanner(e, widthDp, heightDp), e.background});
  }
  return out;
}

// Zero, negative and NaN all fail the comparison and become 0.1, so the scale stays positive.
void OfflineAds::SetDeviceScale(float scale) { S().deviceScale = scale > 0.1f ? scale : 0.1f; }
float OfflineAds::deviceScale() { return S().deviceScale; }

void OfflineAds::Reset() {
  State& s = S();
  // Must come before the state is replaced, because the ticker's id is lost with it. The new state
  // has ticker 0, so the next session registers again.
  if (s.ticker) MainThread::RemoveTicker(s.ticker);
  s = State{};
}

}  // namespace engine::services
