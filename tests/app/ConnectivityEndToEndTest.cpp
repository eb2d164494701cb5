// The connectivity watchdog in a headless run of the executable ("ConnectivityDemo"): offline at
// launch, the game freezes behind the no-connection panel after 5 s (game time stands still while
// real time goes on), the network coming back changes nothing until retry is tapped, and the retry
// resumes the game and takes the panel away.

#include <string>
#include <vector>

#include "EndToEnd.h"

namespace {

using e2e::EndToEnd;
using e2e::Outcome;
using nlohmann::json;
namespace fs = std::filesystem;

TEST_F(EndToEnd, OfflineAtLaunchTheGameFreezesBehindThePanelAndARetryOnlineResumesIt) {
  const fs::path script = Write("s.txt",
                                "at 0 reachable off\n"
                                "at 7 tap Canvas/NoInternet/Retry\n"
                                "at 8 reachable on\n"
                                "at 9 tap Canvas/NoInternet/Retry\n"
                                "at 11 tap Canvas/NoInternet/Retry\n"
                                "at 12 quit\n");
  const fs::path trace = dir / "t.jsonl";
  Outcome o = Run({"--headless", "--scene", "ConnectivityDemo", "--seed", "1", "--prefs", dir / "prefs.db",
                   "--script", script, "--trace", trace});
  ASSERT_EQ(o.code, 0) << o.err;
  std::vector<json> taps, quits;
  for (const json& l : ReadTrace(trace)) {
    if (l["kind"] == "ui" && l["event"] == "tap") taps.push_back(l);
    if (l["kind"] == "script" && l["command"] == "quit") quits.push_back(l);
  }
  ASSERT_EQ(taps.size(), 3u);
  ASSERT_EQ(quits.size(), 1u);
  // At 7 s and 9 s of real time the panel is up and the game stands at 5 s.
  for (int i : {0, 1}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(taps[i]["hit"], "Canvas/NoInternet/Retry");
    EXPECT_NEAR(taps[i]["t"].get<double>(), 5.0, 0.1);
  }
  // The retry at 9 s (online) resumed it: the panel is gone and game time runs again.
  EXPECT_EQ(taps[2]["hit"], "");
  EXPECT_NEAR(taps[2]["t"].get<double>(), 7.0, 0.1);
  EXPECT_NEAR(quits[0]["t"].get<double>(), 8.0, 0.1);
}

}  // namespace
