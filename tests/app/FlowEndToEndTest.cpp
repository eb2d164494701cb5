// The whole game in headless runs of the executable, one path each: the services the boot scene
// brings up for the run (the ads front with its app-open ad 5 s after start, the connectivity
// watchdog with its no-connection panel over the game scene), offline at launch, "RemoveAds"
// set before the start, the rewards of level 1, an upgrade, and the rate prompt at its level.

#include <algorithm>
#include <string>
#include <vector>

#include "EndToEnd.h"
#include "prefs/PrefsStore.h"

namespace {

using e2e::EndToEnd;
using e2e::Outcome;
using nlohmann::json;
namespace fs = std::filesystem;

std::vector<json> Where(const std::vector<json>& lines, const std::string& kind, const std::string& field,
                        const std::string& value) {
  std::vector<json> out;
  for (const json& l : lines) {
    if (l["kind"] == kind && l.value(field, "") == value) out.push_back(l);
  }
  return out;
}

double LoadedAt(const std::vector<json>& lines, const std::string& scene) {
  for (const json& l : lines) {
    if (l["kind"] == "scene" && l["event"] == "loaded" && l["name"] == scene) return l["rt"];
  }
  return -1.0;
}

// Online: the app-open ad comes up 5 s after start, over the game scene, which stands still while it
// is up and goes on once it is gone.
TEST_F(EndToEnd, TheAppOpenAdComesFiveSecondsAfterStartOverTheGameScene) {
  const fs::path script = Write("s.txt", "at 0 reachable on\nat 14 quit\n");
  const fs::path trace = dir / "t.jsonl";
  Outcome o = Run({"--headless", "--seed", "3", "--prefs", dir / "p.db", "--script", script, "--trace", trace});
  ASSERT_EQ(o.code, 0) << o.err;
  const auto lines = ReadTrace(trace);
  const double gamePlay = LoadedAt(lines, "GamePlay");
  ASSERT_GT(gamePlay, 0.0);
  ASSERT_LT(gamePlay, 5.0);

  std::vector<json> shows;
  for (const json& l : Where(lines, "ad", "format", "appopen")) {
    if (l["op"] == "show") shows.push_back(l);
  }
  ASSERT_EQ(shows.size(), 1u) << "one app-open ad in the run";
  EXPECT_NEAR(shows[0]["rt"].get<double>(), 5.0, 0.1);
  const auto pauses = OfKind(lines, "pause");
  ASSERT_EQ(pauses.size(), 2u);
  EXPECT_EQ(pauses[0]["paused"], true);
  EXPECT_EQ(pauses[1]["paused"], false);
  EXPECT_GT(pauses[1]["rt"].get<double>() - pauses[0]["rt"].get<double>(), 3.5) << "the ad runs its length";
  EXPECT_NEAR(pauses[1]["t"].get<double>(), pauses[0]["t"].get<double>(), 0.02) << "the game stood meanwhile";
  const json& last = lines.back();
  EXPECT_GT(last["t"].get<double>(), pauses[1]["t"].get<double>() + 4.0) << "and goes on by itself after it";
  // The ads front came up in the boot scene, once, and stayed for the run.
  EXPECT_EQ(Where(lines, "ad", "op", "initialize").size(), 2u) << "both networks, once";
}

// Offline at launch: 5 s after start the game freezes behind the no-connection panel over the game
// scene; a retry while still offline leaves it so, the network coming back changes nothing by
// itself, and a retry online lets the game go on and takes the panel away.
TEST_F(EndToEnd, OfflineAtLaunchTheGameSceneFreezesBehindTheNoConnectionPanelUntilARetryOnline) {
  const char* const retry = "NoInternetCanvas/NoInternet/Card/Retry";
  const fs::path script = Write("s.txt", std::string("at 0 reachable off\n"
                                                     "at 0 ad fill direct appopen off\n"
                                                     "at 8 tap ") +
                                             retry + "\nat 9 reachable on\nat 10 tap " + retry +
                                             "\nat 12 tap " + retry + "\nat 13 quit\n");
  const fs::path trace = dir / "t.jsonl";
  Outcome o = Run({"--headless", "--seed", "3", "--prefs", dir / "p.db", "--script", script, "--trace", trace});
  ASSERT_EQ(o.code, 0) << o.err;
  const auto lines = ReadTrace(trace);
  ASSERT_GT(LoadedAt(lines, "GamePlay"), 0.0);
  ASSERT_LT(LoadedAt(lines, "GamePlay"), 5.0);
  std::vector<json> taps;
  for (const json& l : OfKind(lines, "ui")) {
    if (l["event"] == "tap") taps.push_back(l);
  }
  ASSERT_EQ(taps.size(), 3u);
  for (int i : {0, 1}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(taps[i]["hit"], retry) << "the panel is up";
    EXPECT_NEAR(taps[i]["t"].get<double>(), 5.0, 0.1) << "and game time stands at 5 s";
  }
  EXPECT_NE(taps[2]["hit"], retry) << "gone after the retry online";
  EXPECT_NEAR(taps[2]["t"].get<double>(), 7.0, 0.1);
  // The retries click (the watchdog's own sound).
  std::size_t clicks = 0;
  for (const json& l : OfKind(lines, "audio")) clicks += l.value("clip", "") == "click" ? 1 : 0;
  EXPECT_GE(clicks, 2u);
}

// "RemoveAds" 1 before the start: the ads front loads the rewarded ads (rewards stay) but no direct
// interstitial, banner or app-open ad, and none comes up.
TEST_F(EndToEnd, RemoveAdsAtStartLoadsOnlyTheRewardedAdsOfTheDirectNetwork) {
  const fs::path prefs = dir / "p.db";
  {
    auto r = engine::PrefsStore::Open(prefs.string());
    ASSERT_TRUE(r.store) << r.error;
    ASSERT_TRUE(r.store->SetInt("RemoveAds", 1));
  }
  const fs::path script = Write("s.txt", "at 0 reachable on\nat 9 quit\n");
  const fs::path trace = dir / "t.jsonl";
  Outcome o = Run({"--headless", "--seed", "3", "--prefs", prefs, "--script", script, "--trace", trace});
  ASSERT_EQ(o.code, 0) << o.err;
  const auto lines = ReadTrace(trace);
  ASSERT_GT(LoadedAt(lines, "GamePlay"), 0.0);
  const auto direct = Where(lines, "ad", "network", "direct");
  bool rewarded = false;
  for (const json& l : direct) {
    const std::string format = l.value("format", "");
    if (format == "rewarded" && l["op"] == "load") rewarded = true;
    EXPECT_TRUE(format.empty() || format == "rewarded") << l.dump();
  }
  EXPECT_TRUE(rewarded);
  EXPECT_TRUE(OfKind(lines, "pause").empty()) << "no full-screen ad came up";
}


int StoredInt(const fs::path& prefs, const std::string& key) {
  auto r = engine::PrefsStore::Open(prefs.string());
  EXPECT_TRUE(r.store) << r.error;
  return r.store ? r.store->GetInt(key) : -1;
}

double FirstTap(const std::vector<json>& lines, const std::string& path) {
  for (const json& l : lines) {
    if (l["kind"] == "ui" && l["event"] == "tap" && l.value("path", "") == path) return l["rt"];
  }
  return -1.0;
}

// From the first start to the end of level 1's results: the bot declines the reward meter, so the
// wallet holds the base reward; and the same run with the reward claimed by a rewarded ad watched
// to its end holds the base reward times the needle's multiplier (2, 4 or 8).
TEST_F(EndToEnd, LevelOneRewardDeclinedGivesTheBaseRewardAndClaimedByAdItsMultiple) {
  const fs::path declined = dir / "declined.db", trace = dir / "t.jsonl";
  Outcome o = Run(Quiet({"--headless", "--seed", "7", "--autoplay", "--levels", "2", "--prefs", declined,
                         "--trace", trace, "--max-seconds", "300"}));
  ASSERT_EQ(o.code, 0) << o.err;
  ASSERT_EQ(std::count(o.out.begin(), o.out.end(), '\n'), 2) << o.out;
  EXPECT_EQ(StoredInt(declined, "Cash"), 50) << "the base reward of level 1 (level 2 ended the run at its finish)";
  const auto lines = ReadTrace(trace);
  const double declinedAt = FirstTap(lines, "Canvas/LevelComplete/RewardMeter/NoThanks");
  ASSERT_GT(declinedAt, 0.0);
  ASSERT_GT(FirstTap(lines, "Canvas/LevelComplete/Next"), declinedAt) << "and on to level 2";

  // The same run, the meter claimed a moment before the bot would decline it and the ad watched.
  const double claim = declinedAt - 1.0;
  const fs::path claimed = dir / "claimed.db";
  const fs::path script = Write("claim.txt", "at " + std::to_string(claim) +
                                                 " tap Canvas/LevelComplete/RewardMeter/Claim\nat " +
                                                 std::to_string(claim + 0.5) + " ad watch\n");
  o = Run(Quiet({"--headless", "--seed", "7", "--autoplay", "--levels", "2", "--prefs", claimed, "--script",
                 script, "--max-seconds", "300"}));
  ASSERT_EQ(o.code, 0) << o.err;
  const int cash = StoredInt(claimed, "Cash");
  EXPECT_TRUE(cash == 100 || cash == 200 || cash == 400) << "50 times 2, 4 or 8: " << cash;
}

// On the start screen, an upgrade card bought by a rewarded ad: the shape's stored cost goes up a
// level; the race then starts with PLAY.
TEST_F(EndToEnd, AnUpgradeOnTheStartScreenIsBoughtByARewardedAd) {
  const fs::path prefs = dir / "p.db", trace = dir / "t.jsonl";
  const fs::path script = Write("s.txt",
                                "at 3.8 tap Canvas/StartScreen/Upgrade0\n"
                                "at 4.5 ad watch\n"
                                "at 5 tap Canvas/StartScreen/Play\n"
                                "at 9 quit\n");
  Outcome o = Run(Quiet({"--headless", "--seed", "3", "--prefs", prefs, "--script", script, "--trace", trace}));
  ASSERT_EQ(o.code, 0) << o.err;
  EXPECT_GT(StoredInt(prefs, "UpgradeCost_Human"), 50) << "level 2 of the runner";
  const auto lines = ReadTrace(trace);
  bool earned = false;
  for (const json& l : OfKind(lines, "ad")) {
    if (l.value("format", "") == "rewarded" &&
        (l["op"] == "received_reward" || l["op"] == "user_earned_reward"))
      earned = true;
  }
  EXPECT_TRUE(earned);
  EXPECT_GT(FirstTap(lines, "Canvas/StartScreen/Play"), 0.0);
}

// The rate prompt at its level in the game: the remote value "rate" 1 fixes it at level 1 on the
// first launch, so it opens on the results of level 2 (the stored level index 2 then) and not on
// level 1's. Put off with "NOT NOW" it goes and nothing is rated; in the same run with five stars
// tapped, the review flow runs, "Rated" is stored and the rate is reported; either way the results
// go on to the next level.
TEST_F(EndToEnd, TheRatePromptOpensOnTheResultsOfItsLevelAndNotBefore) {
  const fs::path settings = Write("settings.json", R"({"remote": {"rate": "1"}})");
  constexpr const char* kLater = "Canvas/RateUs/RateUsPanel/Card/Later";
  constexpr const char* kFiveStars = "Canvas/RateUs/RateUsPanel/Card/Stars/Star5";
  struct Run3 {
    std::vector<json> lines;
    std::vector<double> completes, nexts, laters;
  };
  auto play = [&](const std::string& name, const std::string& script) {
    Run3 r;
    const fs::path trace = dir / (name + ".jsonl");
    Outcome o = Run(Quiet({"--headless", "--seed", "7", "--autoplay", "--levels", "3", "--prefs",
                           dir / (name + ".db"), "--settings", settings, "--script", Write(name + ".txt", script),
                           "--trace", trace, "--max-seconds", "400"}));
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(std::count(o.out.begin(), o.out.end(), '\n'), 3) << o.out;
    r.lines = ReadTrace(trace);
    for (const json& l : r.lines) {
      if (l["kind"] == "channel" && l["name"] == "LevelComplete") r.completes.push_back(l["rt"]);
      if (l["kind"] == "ui" && l["event"] == "click" && l.value("path", "") == "Canvas/LevelComplete/Next")
        r.nexts.push_back(l["rt"]);
      if (l["kind"] == "ui" && l["event"] == "click" && l.value("path", "") == kLater) r.laters.push_back(l["rt"]);
    }
    return r;
  };
  auto rateEvents = [](const std::vector<json>& lines) {
    std::vector<std::string> out;
    for (const json& l : lines) {
      const std::string n = l.value("name", "");
      if (l["kind"] == "analytics" && n.rfind("rate_", 0) == 0) out.push_back(l.value("service", "") + " " + n);
    }
    return out;
  };

  // Put off: one "NOT NOW", on level 2's results, before its "NEXT".
  const Run3 later = play("later", "");
  EXPECT_EQ(Stored<int>(later.lines, "AB_TestingPrefForRateUs"), std::vector<int>{1});
  ASSERT_EQ(later.completes.size(), 3u);
  ASSERT_EQ(later.nexts.size(), 2u) << "on from the results of levels 1 and 2";
  ASSERT_EQ(later.laters.size(), 1u) << "the prompt came once";
  EXPECT_GT(later.laters[0], later.completes[1]) << "not on level 1's results";
  EXPECT_LT(later.laters[0], later.nexts[1]) << "on level 2's results";
  EXPECT_TRUE(Stored(later.lines, "Rated").empty()) << "put off is not rated";
  EXPECT_TRUE(rateEvents(later.lines).empty());

  // Rated five stars while the prompt is up (a moment before the bot would put it off).
  const double tap = later.laters[0] - 0.7;
  const Run3 rated = play("rated", "at " + std::to_string(tap) + " tap " + kFiveStars + "\n");
  EXPECT_TRUE(rated.laters.empty()) << "the prompt went by itself after the rating";
  EXPECT_EQ(Stored<int>(rated.lines, "Rated"), std::vector<int>{1});
  EXPECT_EQ(rateEvents(rated.lines),
            (std::vector<std::string>{"event_analytics rate_5", "game_analytics rate_5"}));
  std::vector<std::string> review;
  for (const json& l : rated.lines) {
    if (l["kind"] == "service" && l["service"] == "review" && l["rt"].get<double>() > tap)
      review.push_back(l.value("call", "") + (l.contains("error") ? " " + l["error"].get<std::string>() : ""));
  }
  EXPECT_EQ(review, (std::vector<std::string>{"request_review_flow", "review_flow_ready NoError",
                                               "launch_review_flow", "review_flow_done NoError"}));
  ASSERT_EQ(rated.nexts.size(), 2u) << "and on to level 3";
  EXPECT_GT(rated.nexts[1], tap);
}

}  // namespace
