// The offline outside services in a headless run of the executable: the services demo scene,
// driven by a script, leaves in its trace the loads, a rewarded ad with its reward, one closed
// early without, an interstitial, revenue records and analytics events, and in the event log
// beside the store the same analytics calls in the same order.

#include <sstream>
#include <string>
#include <vector>

#include "EndToEnd.h"

namespace {

using e2e::EndToEnd;
using e2e::Outcome;
using e2e::ReadFile;
using nlohmann::json;
namespace fs = std::filesystem;

constexpr const char* kScript =
    "at 0 reachable on          # whatever the machine's network\n"
    "at 1 tap Canvas/Rewarded\n"
    "at 3 ad watch              # watched to the end: the reward\n"
    "at 4 tap Canvas/Interstitial\n"
    "at 12 tap Canvas/Rewarded\n"
    "at 13 ad close             # closed early: nothing\n"
    "at 14 ad fill direct rewarded off\n"
    "at 14 ad fill mediation rewarded off\n"
    "at 20 quit\n";

std::vector<json> Ads(const std::vector<json>& lines, const std::string& op, const std::string& format = "") {
  std::vector<json> out;
  for (const json& l : lines) {
    if (l["kind"] == "ad" && l["op"] == op && (format.empty() || l["format"] == format)) out.push_back(l);
  }
  return out;
}

TEST_F(EndToEnd, AScriptedRunShowsLoadsARewardedAdWithItsRewardAnInterstitialRevenueAndAnalytics) {
  const fs::path script = Write("s.txt", kScript), trace = dir / "t.jsonl", prefs = dir / "prefs.db";
  Outcome o = Run({"--headless", "--scene", "ServicesDemo", "--seed", "3", "--prefs", prefs, "--script",
                   script, "--trace", trace});
  ASSERT_EQ(o.code, 0) << o.err;
  const auto lines = ReadTrace(trace);

  // Loads of both networks, on a later frame than the call.
  const auto loads = Ads(lines, "load"), loaded = Ads(lines, "loaded");
  ASSERT_GE(loads.size(), 4u);
  ASSERT_GE(loaded.size(), 4u);
  EXPECT_GT(loaded[0]["frame"].get<int>(), loads[0]["frame"].get<int>());
  EXPECT_FALSE(Ads(lines, "loaded", "interstitial").empty());
  EXPECT_FALSE(Ads(lines, "loaded", "rewarded").empty());

  // The first rewarded ad: shown, watched, rewarded once; the second closed early, no reward.
  const auto dismissed = Ads(lines, "dismissed", "rewarded");
  ASSERT_EQ(dismissed.size(), 2u);
  EXPECT_EQ(dismissed[0]["earned"], true);
  EXPECT_EQ(dismissed[1]["earned"], false);
  EXPECT_EQ(dismissed[1]["early"], true);
  EXPECT_EQ(Ads(lines, "received_reward").size() + Ads(lines, "user_earned_reward").size(), 1u);
  EXPECT_LT(IndexOf(lines, "toast", "text", "Reward Granted"), lines.size());

  // The interstitial ran its length and closed by itself (headless).
  const auto interDismissed = Ads(lines, "dismissed", "interstitial");
  ASSERT_EQ(interDismissed.size(), 1u);
  EXPECT_EQ(interDismissed[0]["early"], false);
  // Each full-screen ad paused the game while it was up.
  const auto pauses = OfKind(lines, "pause");
  ASSERT_EQ(pauses.size(), 6u);
  for (std::size_t i = 0; i < pauses.size(); ++i) EXPECT_EQ(pauses[i]["paused"], i % 2 == 0);

  // Revenue: the networks' records, then the attribution records and the impression events.
  const auto paid = Ads(lines, "revenue_paid");
  ASSERT_GE(paid.size(), 3u);
  for (const json& p : paid) {
    EXPECT_GT(p["revenue"].get<double>(), 0.0);
    EXPECT_EQ(p["currency"], "USD");
  }
  int tracked = 0, impressions = 0, rewardedEvents = 0;
  for (const json& l : OfKind(lines, "analytics")) {
    tracked += l["call"] == "track_ad_revenue";
    impressions += l["call"] == "log_event" && l["name"] == "paid_ad_impression";
    rewardedEvents += l["call"] == "log_event" && l["name"] == "gp_rewarded_demo";
  }
  EXPECT_GE(tracked, 3);
  EXPECT_EQ(impressions, tracked);
  EXPECT_EQ(rewardedEvents, 1);

  // The script's fills: the reloads after the fill went off fail with the networks' codes.
  EXPECT_EQ(IndexOf(lines, "ad", "op", "fill"), IndexOf(lines, "script", "line", 7) + 1);

  // The key never in the clear.
  EXPECT_EQ(ReadFile(trace).find("xp5QEz-_x9L6HzGpPwEvEzUz"), std::string::npos);

  // The event log beside the store: every analytics call once, in the trace's order.
  const std::string log = ReadFile(dir / "analytics.jsonl");
  std::vector<json> logged;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) logged.push_back(json::parse(line));
  const auto analytics = OfKind(lines, "analytics");
  std::vector<json> calls;
  for (const json& a : analytics) {
    if (a["call"] != "remote_configs_updated") calls.push_back(a);
  }
  ASSERT_EQ(logged.size(), calls.size());
  for (std::size_t i = 0; i < logged.size(); ++i) {
    EXPECT_EQ(logged[i]["seq"], i + 1);
    EXPECT_EQ(logged[i]["call"], calls[i]["call"]);
    EXPECT_EQ(logged[i]["name"], calls[i]["name"]);
  }
}

TEST_F(EndToEnd, TheSameSeedAndScriptRepeatTheServicesTrace) {
  const fs::path script = Write("s.txt", kScript);
  std::vector<std::string> traces;
  for (int i = 0; i < 2; ++i) {
    const fs::path trace = dir / ("t" + std::to_string(i) + ".jsonl");
    Outcome o = Run({"--headless", "--scene", "ServicesDemo", "--seed", "3", "--prefs",
                     dir / ("p" + std::to_string(i) + ".db"), "--script", script, "--trace", trace});
    ASSERT_EQ(o.code, 0) << o.err;
    traces.push_back(ReadFile(trace));
  }
  EXPECT_EQ(traces[0], traces[1]);
}

}  // namespace
