// The script commands of the offline outside services:
//
//   at T ad fill <network> <format> on|off   network mediation or direct; format interstitial,
//                                            rewarded, appopen, banner or mrec
//   at T ad close                            closes the full-screen ad on screen (no reward)
//   at T ad watch                            watches it to the end at once (a rewarded ad earns)

#include <sstream>
#include <vector>

#include "app/Hooks.h"
#include "engine/Log.h"
#include "services/OfflineAds.h"

namespace app {

namespace {

namespace sv = engine::services;

std::vector<std::string> Words(std::string_view text) {
  std::istringstream in{std::string(text)};
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

std::string CheckAd(std::string_view argument) {
  const std::vector<std::string> w = Words(argument);
  if (w.size() == 1 && (w[0] == "close" || w[0] == "watch")) return {};
  if (w.size() == 4 && w[0] == "fill") {
    if (!sv::AdNetworkFromName(w[1])) return "a network (mediation or direct) after 'fill'";
    if (!sv::AdFormatFromName(w[2])) return "a format (interstitial, rewarded, appopen, banner or mrec)";
    if (w[3] == "on" || w[3] == "off") return {};
  }
  return "'fill <network> <format> on|off', 'close' or 'watch'";
}

void RunAd(const ScriptCommand& c) {
  const std::vector<std::string> w = Words(c.argument);
  if (w[0] == "fill") {
    sv::OfflineAds::SetFill(*sv::AdNetworkFromName(w[1]), *sv::AdFormatFromName(w[2]), w[3] == "on");
  } else if (w[0] == "close") {
    if (!sv::OfflineAds::CloseShowing()) engine::Log::Warning("ad close: no full-screen ad is showing.");
  } else if (w[0] == "watch") {
    if (!sv::OfflineAds::WatchShowing()) engine::Log::Warning("ad watch: no full-screen ad is showing.");
  }
}

}  // namespace

void RegisterServiceScriptCommands(ScriptHost& script) {
  script.Define("ad", ScriptHost::Argument::Rest, CheckAd, RunAd);
}

}  // namespace app
