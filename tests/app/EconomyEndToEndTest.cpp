// The economy's panels in a headless run of the executable (the "EconomyDemo" scene on the offline
// ad networks), driven by a script: the reward meter claimed by a rewarded ad, a shape upgrade, a
// showing of the unlock panel and the cash offer, seen in the trace as the wallet's "CashText"
// raises and the stored keys.

#include <string>
#include <vector>

#include "EndToEnd.h"

namespace {

using e2e::EndToEnd;
using e2e::Outcome;
using nlohmann::json;
namespace fs = std::filesystem;

// The texts the cash counter was sent, with their times.
std::vector<std::pair<double, std::string>> CashTexts(const std::vector<json>& lines) {
  std::vector<std::pair<double, std::string>> out;
  for (const json& l : lines) {
    if (l["kind"] == "channel" && l["name"] == "CashText") out.emplace_back(l["t"].get<double>(), l["value"]);
  }
  return out;
}

TEST_F(EndToEnd, TheEconomyPanelsGrantByRewardedAdAndTheCounterShowsItWhenTheCoinsLand) {
  const fs::path script = Write("s.txt",
                                "at 0 reachable on\n"
                                "at 0 ad fill direct appopen off\n"
                                "at 1 tap Canvas/Show/Meter\n"
                                "at 1.5 tap Canvas/RewardMeter/Claim\n"   // not armed yet: nothing
                                "at 2.5 tap Canvas/RewardMeter/Claim\n"
                                "at 4 ad watch\n"
                                "at 4.5 tap Canvas/RewardMeter/NoThanks\n"  // the showing has granted
                                "at 8 tap Canvas/Show/Upgrades\n"
                                "at 8.5 tap Canvas/Upgrades/Upgrade1\n"
                                "at 9 ad watch\n"
                                "at 10 tap Canvas/Show/Unlock\n"
                                "at 12.5 tap Canvas/Show/Offer\n"
                                "at 13 tap Canvas/CashOffer/Watch\n"
                                "at 14 ad watch\n"
                                "at 18 quit\n");
  const fs::path trace = dir / "t.jsonl";
  Outcome o = Run({"--headless", "--scene", "EconomyDemo", "--seed", "2", "--prefs", dir / "prefs.db", "--script",
                   script, "--trace", trace});
  ASSERT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(o.err, "");
  const auto lines = ReadTrace(trace);

  // The meter's claim: one rewarded ad, then the needle's multiple of 50 stored once; the counter
  // shows it only when the coins have landed (the burst raises the wallet's events).
  std::vector<double> shows;
  for (const json& l : lines) {
    if (l["kind"] == "ad" && l.value("format", "") == "rewarded" && l["op"] == "show") shows.push_back(l["t"]);
  }
  ASSERT_EQ(shows.size(), 3u);
  EXPECT_NEAR(shows[0], 2.5, 0.05);
  const std::vector<int> cash = Stored<int>(lines, "Cash");
  ASSERT_EQ(cash.size(), 2u);
  const int meterReward = cash[0];
  EXPECT_TRUE(meterReward == 100 || meterReward == 200 || meterReward == 400) << meterReward;
  EXPECT_EQ(cash[1], meterReward + 200);  // the cash offer

  const auto texts = CashTexts(lines);
  ASSERT_GE(texts.size(), 3u);
  EXPECT_EQ(texts.front().second, "");  // the counter's channel starts empty, then the stored 0
  std::vector<std::string> values;
  for (const auto& [t, v] : texts) {
    if (values.empty() || values.back() != v) values.push_back(v);
  }
  EXPECT_EQ(values, (std::vector<std::string>{"", "0", std::to_string(meterReward), std::to_string(meterReward + 200)}));
  for (const auto& [t, v] : texts) {
    // Each grant shows after its coins' flight, a second or two after the ad.
    if (v == std::to_string(meterReward)) {
      EXPECT_GT(t, 5.0);
    }
    if (v == std::to_string(meterReward + 200)) {
      EXPECT_GT(t, 15.0);
    }
  }

  // The upgrade of the second offered shape (the boat) and one showing of the unlock panel.
  EXPECT_EQ(Stored<int>(lines, "UpgradeCost_Boat"), (std::vector<int>{100}));
  EXPECT_EQ(Stored<int>(lines, "UnlockRewardSystem_CurrItemViewCount"), (std::vector<int>{1}));
  EXPECT_TRUE(Stored<int>(lines, "UnlockRewardSystem_CurrUnlockItemIdx").empty());
}

}  // namespace
