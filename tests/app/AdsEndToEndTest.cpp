// The ads front in a headless run of the executable (the "AdsDemo" scene on the offline
// networks): its start-up loads, the app-open ad 5 s after start, and a rewarded ad that goes to
// the direct network when the mediation network does not fill, earning its reward once.

#include <string>
#include <vector>

#include "EndToEnd.h"

namespace {

using e2e::EndToEnd;
using e2e::Outcome;
using nlohmann::json;
namespace fs = std::filesystem;

std::vector<json> Ads(const std::vector<json>& lines, const std::string& network, const std::string& format,
                      const std::string& op) {
  std::vector<json> out;
  for (const json& l : lines) {
    if (l["kind"] == "ad" && l.value("network", "") == network && l.value("format", "") == format &&
        l["op"] == op)
      out.push_back(l);
  }
  return out;
}

TEST_F(EndToEnd, TheAdsFrontStartsUpShowsTheAppOpenAdAtFiveSecondsAndFallsBackToTheDirectRewardedAd) {
  const fs::path script = Write("s.txt",
                                "at 0 reachable on\n"
                                "at 0 ad fill mediation rewarded off\n"
                                "at 10 tap Canvas/Rewarded\n"
                                "at 12 ad watch\n"
                                "at 14 quit\n");
  const fs::path trace = dir / "t.jsonl";
  Outcome o = Run({"--headless", "--scene", "AdsDemo", "--seed", "3", "--prefs", dir / "prefs.db", "--script",
                   script, "--trace", trace});
  ASSERT_EQ(o.code, 0) << o.err;
  const auto lines = ReadTrace(trace);

  // Start-up: the direct rewarded ad, interstitial, collapsible and rectangle banners and the
  // app-open ad are asked for at once; the mediation formats once its SDK is up.
  for (const auto& [network, format] : std::vector<std::pair<std::string, std::string>>{
           {"direct", "rewarded"}, {"direct", "interstitial"}, {"direct", "appopen"},
           {"mediation", "interstitial"}, {"mediation", "rewarded"}}) {
    SCOPED_TRACE(network + " " + format);
    const auto loads = Ads(lines, network, format, "load");
    ASSERT_FALSE(loads.empty());
    EXPECT_LT(loads[0]["t"].get<double>(), 1.0);
  }
  EXPECT_FALSE(Ads(lines, "mediation", "rewarded", "load_failed").empty());

  // The app-open ad 5 s after start.
  const auto appOpen = Ads(lines, "direct", "appopen", "show");
  ASSERT_FALSE(appOpen.empty());
  EXPECT_NEAR(appOpen[0]["t"].get<double>(), 5.0, 0.1);

  // The rewarded ad: the direct network's, watched, earned once.
  EXPECT_TRUE(Ads(lines, "mediation", "rewarded", "show").empty());
  const auto shown = Ads(lines, "direct", "rewarded", "show");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NEAR(shown[0]["t"].get<double>(), 10.0, 0.1);
  EXPECT_EQ(Ads(lines, "direct", "rewarded", "user_earned_reward").size(), 1u);
  bool rewardLine = false;
  for (const json& l : lines) {
    if (l["kind"] == "toast" && l.dump().find("Reward hase added") != std::string::npos) rewardLine = true;
  }
  EXPECT_TRUE(rewardLine);
}

// The remote interstitial switch reaches the ads front: with "showInter" false on the server the
// front's interstitial request after the fetch shows nothing; with true it shows one. The bootstrap's
// connection event goes out two seconds after it.
TEST_F(EndToEnd, TheRemoteInterstitialSwitchReachesTheAdsFrontAfterTheFetch) {
  for (const bool showInter : {false, true}) {
    SCOPED_TRACE(showInter);
    const fs::path script = Write("r.txt", std::string("at 0 reachable on\n") + "at 0 remote showInter " +
                                               (showInter ? "true" : "false") +
                                               "\n"
                                               "at 10 tap Canvas/Interstitial\n"
                                               "at 12 quit\n");
    const fs::path trace = dir / (showInter ? "on.jsonl" : "off.jsonl");
    Outcome o = Run({"--headless", "--scene", "AdsDemo", "--seed", "3", "--prefs",
                     dir / (showInter ? "on.db" : "off.db"), "--script", script, "--trace", trace});
    ASSERT_EQ(o.code, 0) << o.err;
    const auto lines = ReadTrace(trace);
    double applied = -1, connection = -1;
    for (const json& l : lines) {
      if (l["kind"] == "log" && l["text"] == "Current Data:") applied = l["t"].get<double>();
      if (l["kind"] == "analytics" && l.value("name", "") == "internetConnection1") connection = l["t"].get<double>();
    }
    ASSERT_GE(applied, 0.0);
    EXPECT_LT(applied, 10.0);
    EXPECT_GT(connection, 2.0);
    EXPECT_LT(connection, 3.0);
    const auto shown = [&] {
      std::vector<json> out;
      for (const json& l : lines) {
        if (l["kind"] == "ad" && l.value("format", "") == "interstitial" && l["op"] == "show") out.push_back(l);
      }
      return out;
    }();
    EXPECT_EQ(shown.size(), showInter ? 1u : 0u);
  }
}

}  // namespace
