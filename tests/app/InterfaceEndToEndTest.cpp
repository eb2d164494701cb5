// The settings panel and the rate prompt in a headless run of the executable (the "InterfaceDemo"
// scene): a script switches sound and vibration off and types a name, finishes levels until the
// prompt's A/B level has come and rates; the trace shows the stored keys, the "rate_" events to
// both analytics services, the review and the store page.

#include <string>
#include <vector>

#include "EndToEnd.h"

namespace {

using e2e::EndToEnd;
using e2e::Outcome;
using nlohmann::json;
namespace fs = std::filesystem;

// Calls of an analytics service (kind "analytics") or of the review service (kind "service").
int Calls(const std::vector<json>& lines, const std::string& service, const std::string& call,
          const std::string& name = "") {
  const std::string kind = service == "review" ? "service" : "analytics";
  int n = 0;
  for (const json& l : lines) {
    n += l["kind"] == kind && l.value("service", "") == service && l.value("call", "") == call &&
         (name.empty() || l.value("name", "") == name);
  }
  return n;
}

// The same, with repeats in a row taken as one (a value raised on a settings channel is stored by
// Settings, and again when a bound control echoes it).
std::vector<json> Changes(const std::vector<json>& values) {
  std::vector<json> out;
  for (const json& v : values) {
    if (out.empty() || out.back() != v) out.push_back(v);
  }
  return out;
}

// What the tap at `t` hit.
std::string HitAt(const std::vector<json>& lines, double t) {
  for (const json& l : lines) {
    if (l["kind"] == "ui" && l.value("event", "") == "tap" && std::abs(l["rt"].get<double>() - t) < 0.05)
      return l.value("hit", "");
  }
  return "(no tap)";
}

TEST_F(EndToEnd, TheSettingsPanelStoresWhatIsTappedAndTheRatePromptReportsFiveStars) {
  const fs::path settings = Write("settings.json", R"({"remote": {"rate": "2"}})");
  const fs::path script = Write("s.txt",
                                "at 0 reachable on\n"
                                "at 1 tap Canvas/OpenSettings\n"
                                "at 1.5 tap Canvas/Settings/Card/Sound\n"
                                "at 2 tap Canvas/Settings/Card/Haptic\n"
                                "at 2.5 tap Canvas/Settings/Card/Name\n"
                                "at 2.6 key Backspace\n"
                                "at 2.6 key Backspace\n"
                                "at 2.6 key Backspace\n"
                                "at 2.7 type Ada\n"
                                "at 3 key Enter\n"
                                "at 3.5 tap Canvas/Settings/Card/Close\n"
                                "at 4 tap Canvas/FinishLevel\n"
                                "at 4.5 tap Canvas/FinishLevel\n"
                                "at 4.8 tap Canvas/RateUs/RateUsPanel/Card/Stars/Star2\n"
                                "at 5 tap Canvas/FinishLevel\n"
                                "at 6 tap Canvas/RateUs/RateUsPanel/Card/Stars/Star5\n"
                                "at 10 quit\n");
  const fs::path trace = dir / "t.jsonl";
  Outcome o = Run({"--headless", "--scene", "InterfaceDemo", "--seed", "1", "--prefs", dir / "prefs.db",
                   "--settings", settings, "--script", script, "--trace", trace});
  ASSERT_EQ(o.code, 0) << o.err;
  const auto lines = ReadTrace(trace);

  // The stored settings at start (all on, the name "YOU"), then what the panel changed.
  EXPECT_EQ(Changes(Stored(lines, "Settings_Sound")), (std::vector<json>{1, 0}));
  EXPECT_EQ(Changes(Stored(lines, "Settings_Music")), (std::vector<json>{1}));
  EXPECT_EQ(Changes(Stored(lines, "Settings_Haptic")), (std::vector<json>{1, 0}));
  // Each keystroke is stored: "YOU" taken back to nothing, then "Ada" typed.
  EXPECT_EQ(Changes(Stored(lines, "Settings_UserName")),
            (std::vector<json>{"YOU", "YO", "Y", "", "A", "Ad", "Ada"}));
  bool hapticsOff = false;
  for (const json& l : lines) {
    if (l["kind"] == "haptics" && l.value("op", "") == "set_active" && l["active"] == false)
      hapticsOff = true;
  }
  EXPECT_TRUE(hapticsOff);

  // The A/B level from the remote "rate" = "2": the prompt at the third finished level, not before
  // (the tap on a star after the second one finds nothing there).
  EXPECT_EQ(Stored(lines, "AB_TestingPrefForRateUs"), (std::vector<json>{2}));
  EXPECT_EQ(Stored(lines, "Demo_Levels"), (std::vector<json>{1, 2, 3}));
  EXPECT_EQ(HitAt(lines, 4.8).find("Star"), std::string::npos);
  EXPECT_NE(HitAt(lines, 6.0).find("Star5"), std::string::npos);

  // Five stars: the event to both services, "Rated", the review shown, no store page.
  EXPECT_EQ(Calls(lines, "event_analytics", "log_event", "rate_5"), 1);
  EXPECT_EQ(Calls(lines, "game_analytics", "design", "rate_5"), 1);
  EXPECT_EQ(Calls(lines, "game_analytics", "design", "rate_2"), 0);
  EXPECT_EQ(Stored(lines, "Rated"), (std::vector<json>{1}));
  EXPECT_EQ(Calls(lines, "review", "request_review_flow"), 1);
  EXPECT_EQ(Calls(lines, "review", "launch_review_flow"), 1);
  EXPECT_EQ(Calls(lines, "review", "review_flow_done"), 1);
  EXPECT_TRUE(e2e::EndToEnd::OfKind(lines, "link").empty());
}

// No "rate" on the server: the level is fixed at 0 and the prompt opens after the first finished
// level. The review cannot be shown (the request and the launch fail): the store page opens once.
TEST_F(EndToEnd, TheRatePromptOpensTheStorePageOnceWhenTheReviewFails) {
  const fs::path settings = Write(
      "settings.json", R"({"review": {"request": "ErrorRequestingFlow", "launch": "ErrorLaunchingFlow"}})");
  const fs::path script = Write("s.txt",
                                "at 0 reachable on\n"
                                "at 2 tap Canvas/FinishLevel\n"
                                "at 3 tap Canvas/RateUs/RateUsPanel/Card/Stars/Star4\n"
                                "at 8 tap Canvas/FinishLevel\n"
                                "at 9 quit\n");
  const fs::path trace = dir / "t.jsonl";
  Outcome o = Run({"--headless", "--scene", "InterfaceDemo", "--seed", "1", "--prefs", dir / "prefs.db",
                   "--settings", settings, "--script", script, "--trace", trace});
  ASSERT_EQ(o.code, 0) << o.err;
  const auto lines = ReadTrace(trace);

  EXPECT_EQ(Stored(lines, "AB_TestingPrefForRateUs"), (std::vector<json>{0}));
  EXPECT_NE(HitAt(lines, 3.0).find("Star4"), std::string::npos);
  EXPECT_EQ(Calls(lines, "event_analytics", "log_event", "rate_4"), 1);
  EXPECT_EQ(Calls(lines, "game_analytics", "design", "rate_4"), 1);
  EXPECT_EQ(Calls(lines, "review", "request_review_flow"), 2);  // at once, and again before the launch
  EXPECT_EQ(Calls(lines, "review", "launch_review_flow"), 1);
  const auto links = e2e::EndToEnd::OfKind(lines, "link");
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0]["url"], "market://details?id=com.vorning.racer");
}

// In the game itself the boot scene fixes the prompt's level from the remote value on the first
// launch; the next launch keeps it though the server says otherwise now.
TEST_F(EndToEnd, TheGameFixesTheRatePromptsLevelOnItsFirstLaunch) {
  const fs::path script = Write("s.txt",
                                "at 0 reachable on\n"
                                "at 0 ad fill direct appopen off\n"
                                "at 4 quit\n");
  for (const char* rate : {"3", "1"}) {
    SCOPED_TRACE(rate);
    const fs::path settings = Write("settings.json", std::string(R"({"remote": {"rate": ")") + rate + "\"}}");
    const fs::path trace = dir / (std::string("t") + rate + ".jsonl");
    Outcome o = Run({"--headless", "--seed", "1", "--prefs", dir / "prefs.db", "--settings", settings,
                     "--script", script, "--trace", trace});
    ASSERT_EQ(o.code, 0) << o.err;
    const auto stored = Stored(ReadTrace(trace), "AB_TestingPrefForRateUs");
    if (std::string(rate) == "3") {
      EXPECT_EQ(stored, (std::vector<json>{3}));
    } else {
      EXPECT_TRUE(stored.empty());  // fixed on the first launch
    }
  }
}

}  // namespace

// "SETTINGS" on a level's start screen opens the settings panel over the start screen: taps on the
// upgrade cards and "PLAY" under it land on the panel, and "DONE" puts it away so that they reach
// the start screen again.
TEST_F(EndToEnd, TheSettingsOpenedFromTheStartScreenAreOverItsCards) {
  const fs::path prefs = dir / "p.db", trace = dir / "t.jsonl";
  const fs::path script = Write("s.txt",
                                "at 3.5 tap Canvas/StartScreen/Settings\n"
                                "at 4 tap Canvas/StartScreen/Upgrade0\n"
                                "at 4.2 tap Canvas/StartScreen/Upgrade1\n"
                                "at 4.5 tap Canvas/Settings/Card/Close\n"
                                "at 5 tap Canvas/StartScreen/Upgrade1\n"
                                "at 5.5 quit\n");
  const Outcome o = Run(Quiet({"--headless", "--seed", "3", "--prefs", prefs, "--script", script, "--trace", trace}));
  ASSERT_EQ(o.code, 0) << o.err;
  const auto lines = ReadTrace(trace);
  EXPECT_EQ(HitAt(lines, 3.5), "Canvas/StartScreen/Settings");
  for (const double t : {4.0, 4.2}) {
    EXPECT_EQ(HitAt(lines, t).rfind("Canvas/Settings/", 0), 0u) << "at " << t << " the tap hit " << HitAt(lines, t);
  }
  EXPECT_EQ(HitAt(lines, 4.5), "Canvas/Settings/Card/Close");
  EXPECT_EQ(HitAt(lines, 5.0), "Canvas/StartScreen/Upgrade1") << "the panel is away";
}
