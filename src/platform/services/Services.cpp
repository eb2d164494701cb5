/*
 * Keeps the game's service objects behind static getters and loads the settings that steer the
 * offline implementations. A getter builds its offline implementation on first use unless Install
 * has already filled the slot. Configure parses the settings through ReadAds and ReadOthers into
 * local objects, and publishes them to the shared behaviours, the remote values and the ad units
 * only when both succeed. Reset destroys the services and puts the defaults back, so references
 * handed out by the service getters end there.
 */
#include "services/Services.h"

#include "services/EventLog.h"
#include "services/MainThread.h"
#include "services/OfflineServices.h"
#include "services/ServiceScreen.h"
#include "services/Settings.h"
#include "services/SettingsReader.h"

namespace engine::services {

namespace {

// offlineFirst has to stay the first member: members initialise in declaration order, and its
// comma expression is what runs the two calls before any slot exists. The bool's own value carries
// nothing.
struct State {
  // The offline networks' shared state is made first, so it outlives the services that use it
  // (function statics go in the reverse order of their making).
  bool offlineFirst = (OfflineAds::behaviour(), OfflineBehaviour(), true);
  std::unique_ptr<MediationAds> mediation;
  std::unique_ptr<DirectAds> direct;
  AdUnits units;
  std::unique_ptr<EventAnalytics> events;
  std::unique_ptr<GameAnalytics> game;
  std::unique_ptr<Attribution> attribution;
  std::unique_ptr<ServiceBootstrap> bootstrap;
  std::unique_ptr<RemoteConfig> remote;
  std::unique_ptr<ConsentInformation> consent;
  // Handed to OfflineConsent when consent() builds it; empty means consent is kept for this run
  // only.
  std::string consentKeptAt;
  std::unique_ptr<ReviewService> review;
  std::unique_ptr<Haptics> haptics;
  std::unique_ptr<Toast> toast;
};

// The returned reference points at the object in the slot, so it lasts only until that slot is
// reset or replaced.
template <class T, class Offline>
T& Get(std::unique_ptr<T>& slot) {
  if (!slot) slot = std::make_unique<Offline>();
  return *slot;
}
State& S() {
  static State s;
  return s;
}

// Fills b and u as it goes, so after a false return they may be partly written and the caller must
// drop them. A missing "ads" section is no error and leaves both at their defaults.
bool ReadAds(AdBehaviour& b, AdUnits& u, std::string* error) {
  const nlohmann::json& root = Settings::Root();
  auto it = root.find("ads");
  if (it == root.end()) return true;
  SettingsReader r(*it, "ads");
  r.Only({"sdkKey", "mediation", "direct", "fill", "latencySeconds", "lengthSeconds", "demandNetworks",
          "currency", "closeByItself"});
  r.Text("sdkKey", u.sdkKey, FormSdkKey);
  r.Object("mediation", [&](SettingsReader& m) {
    m.Only({"interstitial", "rewarded", "banner", "mrec"});
    auto hex16 = [](const std::string& t) { return FormHex(t, 16, false); };
    m.Text("interstitial", u.mediationInterstitial, hex16);
    m.Text("rewarded", u.mediationRewarded, hex16);
    m.Text("banner", u.mediationBanner, FormNotEmpty);
    m.Text("mrec", u.mediationMrec, FormNotEmpty);
  });
  r.Object("direct", [&](SettingsReader& d) {
    d.Only({"interstitial", "rewarded", "appOpen", "banner", "collapsibleBanner", "rectangleBanner"});
    d.Text("interstitial", u.directInterstitial, FormNotEmpty);
    d.Text("rewarded", u.directRewarded, FormNotEmpty);
    d.Text("appOpen", u.directAppOpen, FormNotEmpty);
    d.Text("banner", u.directBanner, FormNotEmpty);
    d.Text("collapsibleBanner", u.directCollapsibleBanner, FormNotEmpty);
    d.Text("rectangleBanner", u.directRectangleBanner, FormNotEmpty);
  });
  r.Object("fill", [&](SettingsReader& f) {
    f.Only({"mediation", "direct"});
    for (AdNetwork n : {AdNetwork::Mediation, AdNetwork::Direct}) {
      // The keys looked up are whatever ToString gives, so the Only lists must use the same
      // spelling: "appopen" here, while the "direct" section above has "appOpen".
      f.Object(ToString(n), [&](SettingsReader& nf) {
        nf.Only({"interstitial", "rewarded", "appopen", "banner", "mrec"});
        for (int i = 0; i < kAdFormatCount; ++i) {
          nf.Bool(ToString(static_cast<AdFormat>(i)), b.fill[static_cast<int>(n)][i]);
        }
      });
    }
  });
  r.Number("latencySeconds", b.latencySeconds, 0.0, 60.0);
  r.Object("lengthSeconds", [&](SettingsReader& l) {
    l.Only({"interstitial", "rewarded", "appopen"});
    for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::AppOpen}) {
      l.Number(ToString(f), b.lengthSeconds[static_cast<int>(f)], 0.0, 600.0);
    }
  });
  if (const nlohmann::json* names = r.Raw("demandNetworks")) {
    // One bad entry rejects the whole list. With ["A", "", "B"], "A" is collected, the empty text
    // turns good false, "B" is skipped, and the default networks stay. Testing good and
    // is_string() first also keeps get<std::string>() from throwing on an entry that is not a
    // text.
    bool good = names->is_array() && !names->empty();
    std::vector<std::string> list;
    if (good) {
      for (const auto& n : *names) {
        good = good && n.is_string() && !n.get<std::string>().empty();
        if (good) list.push_back(n.get<std::string>());
      }
    }
    if (!good) r.Fail("demandNetworks", "expected a list of network names (texts, at least one)");
    if (good) b.demandNetworks = std::move(list);
  }
  // A form check answers with an empty text when the value fits, else with what was expected.
  // "USD" passes; "usd" fails on its letters and "EURO" on its length of 4.
  r.Text("currency", b.currency, [](const std::string& t) {
    bool good = t.size() == 3;
    for (char c : t) good = good && c >= 'A' && c <= 'Z';
    return good ? std::string() : std::string("a currency code of three capital letters");
  });
  // Stored only when the key is present, so Configure can tell "not set" from an explicit false.
  if (r.Has("closeByItself")) {
    bool on = true;
    r.Bool("closeByItself", on);
    if (r.ok()) b.closeByItself = on;
  }
  if (!r.ok()) {
    if (error) *error = r.Message();
    return false;
  }
  return true;
}

// Reads section by section and stops at the first one that fails, so the message concerns that
// section alone. As with ReadAds, the outputs may be partly filled by then.
bool ReadOthers(ServiceBehaviour& b, std::map<std::string, nlohmann::json>& server, std::string* error) {
  const nlohmann::json& root = Settings::Root();
  auto fail = [&](const SettingsReader& r) {
    if (error) *error = r.Message();
    return false;
  };
  if (auto it = root.find("remote"); it != root.end()) {
    SettingsReader r(*it, "remote");
    // Nothing has been read yet, so ok() reflects only the reader's own check of the section; the
    // keys are walked only if that passed. Key names are free here, hence no Only list.
    if (r.ok()) {
      for (auto& [key, value] : it->items()) {
        // Only scalars are accepted: 1.5 or "on" is stored, while null, a list or an object fails
        // under its own key.
        if (!value.is_boolean() && !value.is_number() && !value.is_string()) {
          r.Fail(key, "expected true, false, a number or a text");
          break;
        }
        server[key] = value;
      }
    }
    if (!r.ok()) return fail(r);
  }
  if (auto it = root.find("remoteConfig"); it != root.end()) {
    SettingsReader r(*it, "remoteConfig");
    r.Only({"fetch"});
    r.Choice("fetch", b.fetch, {"auto", "success", "failure", "throttled", "invalid", "pending"});
    if (!r.ok()) return fail(r);
  }
  if (auto it = root.find("bootstrap"); it != root.end()) {
    SettingsReader r(*it, "bootstrap");
    r.Only({"status"});
    // Starting from the current name means an absent key converts back to the same status.
    std::string status = ToString(b.bootstrap);
    r.Choice(
        "status", status,
        {"Available", "UnavailableDisabled", "UnavailableInvalid", "UnavailableMissing",
         "UnavailablePermission", "UnavailableUpdating", "UnavailableUpdaterequired", "UnavailableOther"});
    // Must come before the conversion below: a name outside the list could give an empty optional,
    // and dereferencing that is undefined.
    if (!r.ok()) return fail(r);
    b.bootstrap = *DependencyStatusFromName(status);
  }
  if (auto it = root.find("consent"); it != root.end()) {
    SettingsReader r(*it, "consent");
    r.Only({"testDeviceId", "status", "formAvailable", "updateError", "loadError", "showError",
            "acceptSeconds"});
    r.Text("testDeviceId", b.consentTestDeviceId, [](const std::string& t) { return FormHex(t, 32, true); });
    std::string status = ToString(b.consentStatus);
    r.Choice("status", status, {"unknown", "notRequired", "required", "obtained"});
    // Turns the name back into the enum by comparing it with each status's own name; without a
    // match the status stays as it was.
    for (ConsentStatus c : {ConsentStatus::Unknown, ConsentStatus::NotRequired, ConsentStatus::Required,
                            ConsentStatus::Obtained}) {
      if (status == ToString(c)) b.consentStatus = c;
    }
    r.Bool("formAvailable", b.consentFormAvailable);
    r.Text("updateError", b.consentUpdateError);
    r.Text("loadError", b.consentLoadError);
    r.Text("showError", b.consentShowError);
    r.Number("acceptSeconds", b.consentAcceptSeconds, 0.0, 600.0);
    if (!r.ok()) return fail(r);
  }
  if (auto it = root.find("review"); it != root.end()) {
    SettingsReader r(*it, "review");
    r.Only({"request", "launch", "seconds"});
    // Both start from their current names, as with the bootstrap status, and are converted only
    // after ok() has passed.
    std::string request = ToString(b.reviewRequest), launch = ToString(b.reviewLaunch);
    r.Choice("request", request,
             {"NoError", "PlayStoreNotFound", "ErrorRequestingFlow", "ErrorLaunchingFlow"});
    r.Choice("launch", launch, {"NoError", "PlayStoreNotFound", "ErrorRequestingFlow", "ErrorLaunchingFlow"});
    r.Number("seconds", b.reviewSeconds, 0.0, 600.0);
    if (!r.ok()) return fail(r);
    b.reviewRequest = *ReviewErrorCodeFromName(request);
    b.reviewLaunch = *ReviewErrorCodeFromName(launch);
  }
  if (auto it = root.find("services"); it != root.end()) {
    SettingsReader r(*it, "services");
    r.Only({"latencySeconds"});
    // Separate from the latency in "ads": this one goes to ServiceBehaviour, the other to
    // AdBehaviour.
    r.Number("latencySeconds", b.latencySeconds, 0.0, 60.0);
    if (!r.ok()) return fail(r);
  }
  return true;
}

}  // namespace

EventAnalytics& Services::eventAnalytics() { return Get<EventAnalytics, OfflineEventAnalytics>(S().events); }
GameAnalytics& Services::gameAnalytics() { return Get<GameAnalytics, OfflineGameAnalytics>(S().game); }
Attribution& Services::attribution() { return Get<Attribution, OfflineAttribution>(S().attribution); }
ServiceBootstrap& Services::bootstrap() { return Get<ServiceBootstrap, OfflineBootstrap>(S().bootstrap); }
RemoteConfig& Services::remoteConfig() { return Get<RemoteConfig, OfflineRemoteConfig>(S().remote); }
// Not built through Get because the constructor needs the path, which is read once, at this
// moment.
ConsentInformation& Services::consent() {
  if (!S().consent) S().consent = std::make_unique<OfflineConsent>(S().consentKeptAt);
  return *S().consent;
}
// Dropping the present object makes the next consent() build one with the new path. References
// obtained from consent() earlier are dead after this call.
void Services::KeepConsentAt(std::string path) {
  S().consentKeptAt = std::move(path);
  S().consent.reset();
}
ReviewService& Services::review() { return Get<ReviewService, OfflineReview>(S().review); }
Haptics& Services::haptics() { return Get<Haptics, OfflineHaptics>(S().haptics); }
Toast& Services::toast() { return Get<Toast, OfflineToast>(S().toast); }
const std::string& Services::consentTestDeviceId() { return OfflineBehaviour().consentTestDeviceId; }

MediationAds& Services::mediation() {
  if (!S().mediation) S().mediation = std::make_unique<OfflineMediationAds>();
  return *S().mediation;
}

DirectAds& Services::direct() {
  if (!S().direct) S().direct = std::make_unique<OfflineDirectAds>();
  return *S().direct;
}

// Configure and Reset assign into the same object, so this reference stays valid and shows the new
// ids afterwards.
const AdUnits& Services::adUnits() { return S().units; }

// Parses into fresh objects before touching shared state, so a failure leaves the previous
// settings in force. For the same reason a key left out goes back to its default, not to the value
// of an earlier call.
bool Services::Configure(std::string* error) {
  AdBehaviour behaviour;
  AdUnits units;
  if (!ReadAds(behaviour, units, error)) return false;
  ServiceBehaviour others;
  std::map<std::string, nlohmann::json> server;
  if (!ReadOthers(others, server, error)) return false;
  OfflineBehaviour() = std::move(others);
  RemoteServer::Replace(std::move(server));
  OfflineAds::behaviour() = std::move(behaviour);
  // Reads the stored copy because the local one has been moved from. Without the key the switch is
  // not touched, so an earlier setting of it persists.
  if (OfflineAds::behaviour().closeByItself)
    OfflineAds::SetCloseByItself(*OfflineAds::behaviour().closeByItself);
  S().units = std::move(units);
  return true;
}

// Replacing a slot destroys the service that was in it. Installing null empties the slot, and the
// next getter call builds the offline one again.
void Services::Install(std::unique_ptr<MediationAds> mediation) { S().mediation = std::move(mediation); }
void Services::Install(std::unique_ptr<DirectAds> direct) { S().direct = std::move(direct); }
void Services::Install(std::unique_ptr<Haptics> haptics) { S().haptics = std::move(haptics); }

void Services::Reset() {
  MainThread::Reset();  // first: nothing queued outlives the services it would call
  // Destroys the services and also clears the consent path, so KeepConsentAt is needed again
  // before consent can be kept in a file. The behaviours are reset only after the services that
  // use them are gone.
  S() = State{};
  OfflineAds::Reset();
  OfflineBehaviour() = ServiceBehaviour{};
  RemoteServer::Replace({});
  ServiceScreen::Reset();
  // Last, so the log is closed only after the services' destructors have run.
  EventLog::Close();
}

}  // namespace engine::services
