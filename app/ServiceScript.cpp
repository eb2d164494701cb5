// The script commands of the offline outside services:
//
//   at T ad fill <network> <format> on|off   network mediation or direct; format interstitial,
//                                            rewarded, appopen, banner or mrec
//   at T ad close                            closes the full-screen ad on screen (no reward)
//   at T ad watch                            watches it to the end at once (a rewarded ad earns)
//   at T remote <key> <value>                sets a remote value on the "server": true, false, a
//                                            number or a text (the rest of the line)

#include <sstream>
#include <vector>

#include "app/Hooks.h"
#include "engine/Log.h"
#include "services/OfflineAds.h"
#include "services/OfflineServices.h"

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

std::string CheckRemote(std::string_view argument) {
  const std::size_t space = argument.find_first_of(" \t");
  if (space == std::string_view::npos) return "'<key> <value>'";
  return {};
}

void RunRemote(const ScriptCommand& c) {
  const std::size_t space = c.argument.find_first_of(" \t");
  std::string value = c.argument.substr(space + 1);
  value.erase(0, value.find_first_not_of(" \t"));
  sv::RemoteServer::Set(c.argument.substr(0, space), sv::RemoteServer::Parse(value));
}

}  // namespace

void RegisterServiceScriptCommands(ScriptHost& script) {
  script.Define("ad", ScriptHost::Argument::Rest, CheckAd, RunAd);
  script.Define("remote", ScriptHost::Argument::Rest, CheckRemote, RunRemote);
}

}  // namespace app
