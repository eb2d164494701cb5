#include "services/Services.h"

#include "services/MainThread.h"
#include "services/Settings.h"
#include "services/SettingsReader.h"

namespace engine::services {

namespace {

struct State {
  std::unique_ptr<MediationAds> mediation;
  std::unique_ptr<DirectAds> direct;
  AdUnits units;
};
State& S() {
  static State s;
  return s;
}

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
  r.Text("currency", b.currency, [](const std::string& t) {
    bool good = t.size() == 3;
    for (char c : t) good = good && c >= 'A' && c <= 'Z';
    return good ? std::string() : std::string("a currency code of three capital letters");
  });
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

}  // namespace

MediationAds& Services::mediation() {
  if (!S().mediation) S().mediation = std::make_unique<OfflineMediationAds>();
  return *S().mediation;
}

DirectAds& Services::direct() {
  if (!S().direct) S().direct = std::make_unique<OfflineDirectAds>();
  return *S().direct;
}

const AdUnits& Services::adUnits() { return S().units; }

bool Services::Configure(std::string* error) {
  AdBehaviour behaviour;
  AdUnits units;
  if (!ReadAds(behaviour, units, error)) return false;
  OfflineAds::behaviour() = std::move(behaviour);
  if (OfflineAds::behaviour().closeByItself)
    OfflineAds::SetCloseByItself(*OfflineAds::behaviour().closeByItself);
  S().units = std::move(units);
  return true;
}

void Services::Install(std::unique_ptr<MediationAds> mediation) { S().mediation = std::move(mediation); }
void Services::Install(std::unique_ptr<DirectAds> direct) { S().direct = std::move(direct); }

void Services::Reset() {
  S().mediation.reset();
  S().direct.reset();
  S().units = AdUnits{};
  OfflineAds::Reset();
  MainThread::Reset();
}

}  // namespace engine::services
