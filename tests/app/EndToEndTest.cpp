// Runs the built `vorning` executable headless on the game's own start and the demo scenes, with
// scripts, and reads what it leaves behind: exit code, output, trace and preferences file.

#include <algorithm>
#include <string>
#include <vector>

#include "EndToEnd.h"
#include "prefs/PrefsStore.h"

namespace {

using e2e::EndToEnd;
using e2e::Outcome;
using e2e::ReadFile;
using nlohmann::json;
namespace fs = std::filesystem;

// Shared by the demo run and the same-seed run. The times count in unscaled seconds from the
// start, and the demo test compares them with the "rt" of the traced lines, so a time changed here
// has to change there too. The two "#" notes, one on its own line and one after a command, also
// put the script reader's comment handling to use.
constexpr const char* kScript =
    "# the demo: input while it runs\n"
    "at 0.5 tap Canvas/Play Button\n"
    "at 1.5 reachable off\n"
    "at 2 pause\n"
    "at 2.5 resume   # back\n"
    "at 3 quit\n";

// One scripted run is checked from its trace, section by section, then from the preferences file
// it left. A second short run on the same file shows that the stored count carries over.
TEST_F(EndToEnd, DemoLoadsItsSecondSceneInTheBackgroundWritesPreferencesAndTracesTheScript) {
  const fs::path script = Write("s.txt", kScript), trace = dir / "t.jsonl", prefs = dir / "prefs.db";
  Outcome o = Run({"--headless", "--scene", "Demo", "--seed", "11", "--prefs", prefs, "--script", script,
                   "--trace", trace});
  ASSERT_EQ(o.code, 0) << o.err;

  const auto lines = ReadTrace(trace);
  ASSERT_FALSE(lines.empty());
  // Frames may repeat, since one frame can trace several lines, but they must not go back.
  // Starting from 0 also rules out a negative first frame.
  std::int64_t frame = 0;
  for (const json& l : lines) {
    ASSERT_TRUE(l.contains("frame") && l.contains("t") && l.contains("rt") && l.contains("kind")) << l;
    EXPECT_GE(l["frame"].get<std::int64_t>(), frame);
    frame = l["frame"];
  }

  const auto scenes = OfKind(lines, "scene");
  // An ASSERT, because the lines below index both entries.
  ASSERT_EQ(scenes.size(), 2u);
  EXPECT_EQ(scenes[0]["name"], "Demo");
  EXPECT_EQ(scenes[0]["mode"], "Single");
  EXPECT_EQ(scenes[0]["frame"], 0);
  EXPECT_EQ(scenes[1]["name"], "DemoSecond");
  EXPECT_EQ(scenes[1]["mode"], "Single");
  // Held at 0.9 for half a second of real time before it came in.
  EXPECT_GT(scenes[1]["rt"].get<double>(), 0.5);
  // Together with the bound above this puts the second scene between 0.5 and 1 s, so it is in
  // before the script's first change to the run, at 1.5 s.
  EXPECT_LT(scenes[1]["rt"].get<double>(), 1.0);

  // IndexOf gives lines.size() for a line it does not find, so the ASSERT_LT checks below mean
  // "was found" and keep the indexing after them inside the vector.
  const std::size_t runsWrite = IndexOf(lines, "prefs", "key", "DemoRuns");
  const std::size_t lastSceneWrite = IndexOf(lines, "prefs", "key", "DemoLastScene");
  const std::size_t secondLoad = IndexOf(lines, "scene", "name", "DemoSecond");
  ASSERT_LT(runsWrite, lines.size());
  ASSERT_LT(lastSceneWrite, lines.size());
  EXPECT_EQ(lines[runsWrite]["type"], "int");
  EXPECT_EQ(lines[runsWrite]["value"], 1);
  // The trace is in order of events, so comparing indices compares times: the run count is stored
  // before the second scene loads, the scene's name after it.
  EXPECT_LT(runsWrite, secondLoad);
  EXPECT_GT(lastSceneWrite, secondLoad);
  EXPECT_EQ(lines[lastSceneWrite]["value"], "DemoSecond");

  const auto pauses = OfKind(lines, "pause");
  ASSERT_EQ(pauses.size(), 2u);
  EXPECT_EQ(pauses[0]["paused"], true);
  EXPECT_NEAR(pauses[0]["rt"].get<double>(), 2.0, 1e-6);
  EXPECT_EQ(pauses[1]["paused"], false);
  // Unscaled time runs on through the pause, otherwise the resume due at 2.5 s would not be
  // reached.
  EXPECT_NEAR(pauses[1]["rt"].get<double>(), 2.5, 1e-6);
  const std::size_t pausedLog = IndexOf(lines, "log", "text", "Demo paused.");
  // The log line must directly follow the pause line. A missing pause line fails as well: IndexOf
  // then gives lines.size(), and one more than that is an index it does not return.
  EXPECT_EQ(pausedLog, IndexOf(lines, "pause", "paused", true) + 1);  // the component heard it

  // Searching by source passes over any reachability line that came from somewhere other than the
  // script.
  const std::size_t offline = IndexOf(lines, "reachability", "source", "script");
  ASSERT_LT(offline, lines.size());
  EXPECT_EQ(lines[offline]["value"], "NotReachable");
  EXPECT_NEAR(lines[offline]["rt"].get<double>(), 1.5, 1e-6);

  // The demo has no such button: the UI toolkit says so.
  EXPECT_LT(IndexOf(lines, "log", "text", "tap: no object at 'Canvas/Play Button'."), lines.size());
  EXPECT_NEAR(lines.back()["rt"].get<double>(), 3.0, 1e-6);  // quit at 3 s

  // The preferences are in the file, and the next run counts on from them.
  auto store = engine::PrefsStore::Open(prefs.string());
  ASSERT_TRUE(store.store) << store.error;
  EXPECT_EQ(store.store->GetInt("DemoRuns"), 1);
  EXPECT_EQ(store.store->GetString("DemoLastScene"), "DemoSecond");
  // Lets go of the store in this process before the child process opens the same file.
  store.store.reset();
  // No script this time, and 0.1 s is enough because the count is stored before the second scene
  // loads. The trace goes to the same path, so the lines read below must be those of this run.
  ASSERT_EQ(
      Run({"--headless", "--scene", "Demo", "--prefs", prefs, "--max-seconds", "0.1", "--trace", trace}).code,
      0);
  const auto again = ReadTrace(trace);
  // IndexOf finds the first write of the key: 1 was stored by the run before, so this one stores
  // 2.
  EXPECT_EQ(again[IndexOf(again, "prefs", "key", "DemoRuns")]["value"], 2);
}

// The run lasts 1.5 s so that the second scene, which comes in within the first second, has time
// to raise its channels too.
TEST_F(EndToEnd, ChannelRaisesAreTracedWithTheirValues) {
  const fs::path trace = dir / "t.jsonl", prefs = dir / "prefs.db";
  ASSERT_EQ(
      Run({"--headless", "--scene", "Demo", "--prefs", prefs, "--max-seconds", "1.5", "--trace", trace}).code,
      0);
  const auto lines = ReadTrace(trace);
  const auto raises = OfKind(lines, "channel");
  // An exact count, so an additional raise in the demo fails here as well as a missing one.
  ASSERT_EQ(raises.size(), 3u);
  EXPECT_EQ(raises[0]["name"], "DemoRunCount");
  EXPECT_EQ(raises[0]["value"], 1);
  EXPECT_EQ(raises[1]["name"], "DemoSceneName");
  EXPECT_EQ(raises[1]["value"], "DemoSecond");
  EXPECT_EQ(raises[2]["name"], "DemoReady");
  // A channel raised without a value is traced with a JSON null, not with the field left out.
  EXPECT_TRUE(raises[2]["value"].is_null());
  EXPECT_LT(IndexOf(lines, "channel", "name", "DemoRunCount"), IndexOf(lines, "scene", "name", "DemoSecond"));
  EXPECT_GT(IndexOf(lines, "channel", "name", "DemoSceneName"),
            IndexOf(lines, "scene", "name", "DemoSecond"));
}

// The traces are compared byte for byte, so nothing that differs between two equal runs, such as
// the wall clock or the run's own file paths, may get into a trace.
TEST_F(EndToEnd, SameSeedAndInputsGiveTheSameTrace) {
  const fs::path script = Write("s.txt", kScript);
  std::string traces[2];
  for (int i = 0; i < 2; ++i) {
    const std::string run = std::to_string(i);
    const fs::path trace = dir / ("t" + run + ".jsonl");
    // Each run needs its own store: with a shared one the second run would count DemoRuns on to 2
    // and the traces would differ.
    const fs::path prefs = dir / ("p" + run + ".db");
    ASSERT_EQ(Run({"--headless", "--scene", "Demo", "--seed", "5", "--prefs", prefs, "--script", script,
                   "--trace", trace})
                  .code,
              0);
    traces[i] = ReadFile(trace);
  }
  // Two empty files would be equal as well, so the comparison counts only with something in them.
  EXPECT_FALSE(traces[0].empty());
  EXPECT_EQ(traces[0], traces[1]);
}

TEST_F(EndToEnd, MaxSecondsEndsTheRunOnUnscaledTime) {
  const fs::path trace = dir / "t.jsonl";
  Outcome o = Run(
      {"--headless", "--scene", "Demo", "--prefs", dir / "p.db", "--max-seconds", "0.25", "--trace", trace});
  ASSERT_EQ(o.code, 0) << o.err;
  const auto lines = ReadTrace(trace);
  ASSERT_FALSE(lines.empty());
  // Frame 0 is at time 0, so 0.25 s at 60 frames a second is frame 15.
  EXPECT_EQ(lines.back()["frame"], 15);  // 60 frames a second on the manual clock
  EXPECT_NEAR(lines.back()["rt"].get<double>(), 0.25, 1e-6);
}

// A run that was not asked to be headless, on a machine without a display: one line on how to
// play or run headless, exit code 1, and nothing started (no store, no trace).
TEST_F(EndToEnd, WithoutADisplayAWindowedRunSaysHowToPlayAndStops) {
  // None of the argument lists below names a preferences file, so the default store would be
  // created under this folder. That it stays absent shows the store was not opened.
  const fs::path data = dir / "data";
  // The first element is spelled out as a vector because the element type of the list is deduced
  // from it; the bare braces after it are then converted. Run empties DISPLAY and WAYLAND_DISPLAY,
  // so the test holds on a desktop machine too.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"--autoplay"}, {"--max-seconds", "5", "--trace", (dir / "t.jsonl").string()}}) {
    Outcome o = Run(args, {{"XDG_DATA_HOME", data.string()}});
    // Code 1 sets this case apart from wrong inputs, which end with code 2.
    EXPECT_EQ(o.code, 1) << o.err;
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
    for (const char* part : {"vorning: no display", "xvfb-run", "--headless"}) {
      EXPECT_NE(o.err.find(part), std::string::npos) << part << "\n" << o.err;
    }
    EXPECT_EQ(o.out, "");
    EXPECT_FALSE(fs::exists(data)) << "the player's store was opened";
    EXPECT_FALSE(fs::exists(dir / "t.jsonl")) << "the run started";
  }
}

// A script's screenshot in a headless run is not silently dropped.
TEST_F(EndToEnd, AScreenshotWithoutAWindowIsNotSilentlyDropped) {
  // Due at 0.05 s, inside the 0.1 s the run lasts, so the command is reached before the end.
  const fs::path script = Write("shot.txt", "at 0.05 screenshot " + (dir / "s.png").string() + "\n");
  Outcome shot = Run({"--headless", "--prefs", dir / "p.db", "--max-seconds", "0.1", "--script", script});
  // The message on standard error is a notice: the run itself still succeeds.
  EXPECT_EQ(shot.code, 0);
  EXPECT_NE(shot.err.find("no window in this run"), std::string::npos) << shot.err;
  EXPECT_FALSE(fs::exists(dir / "s.png"));
}

// A copy of the shipped assets in `dir`/`name` with the first `from` of `file` replaced by `to`.
fs::path AssetsWith(const fs::path& dir, const std::string& name, const std::string& file, const std::string& from,
                    const std::string& to) {
  // The name must be new within the test, since fs::copy without an overwrite option fails on
  // files that already exist.
  const fs::path copy = dir / name;
  // The whole folder is copied so that the one edit is the only difference from the shipped data,
  // and an error can be put down to it.
  fs::copy(VORNING_SOURCE_ASSETS, copy, fs::copy_options::recursive);
  std::string text = ReadFile(copy / file);
  // Just the first match is replaced. For "{" in tuning.json that is the opening brace of the
  // document, so the added field lands at its top level.
  const auto at = text.find(from);
  // EXPECT and not ASSERT, because a fatal gtest assertion returns without a value and so does not
  // compile in a function that returns one. The check below then leaves the text as it was.
  EXPECT_NE(at, std::string::npos) << file << " has no " << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the caller hands the folder to a run.
  std::ofstream(copy / file, std::ios::binary | std::ios::trunc) << text;
  return copy;
}

TEST_F(EndToEnd, WrongInputsStopBeforeTheRunWithCode2AndOneLine) {
  const fs::path trace = dir / "t.jsonl";
  // The arguments that are wrong, and a piece of the message they must lead to.
  struct Case {
    std::vector<std::string> args;
    std::string fragment;
  };
  const std::vector<Case> cases = {
      {{"--bogus"}, "--bogus"},
      {{"--seed", "x"}, "--seed"},
      {{"--max-seconds", "-1"}, "--max-seconds"},
      {{"--script", Write("bad.txt", "at 1 pause\n\nat soon quit\n")}, "bad.txt:3: 'soon' is not a time"},
      {{"--script", Write("cmd.txt", "at 1 fly away\n")}, "cmd.txt:1: unknown command 'fly'"},
      {{"--scene", "Nowhere"}, "no scene named 'Nowhere'"},
      {{"--settings", Write("broken.json", "{\"application\": ")}, "broken.json: not valid JSON"},
      {{"--settings", Write("ads.json", R"({"ads": {"sdkKey": "abc"}})")}, "ads.json: ads.sdkKey: expected 86"},
      {{"--settings", Write("fill.json", R"({"ads": {"fill": {"direct": {"mrec": 1}}}})")},
       "fill.json: ads.fill.direct.mrec: expected true or false"},
      {{"--script", Write("ad.txt", "at 1 ad fill direct popup on\n")}, "ad.txt:1: 'ad' takes a format"},
      {{"--settings", Write("huge.json", R"({"ads": {"latencySeconds": 1e400}})")}, "huge.json: not a usable JSON value"},
      {{"--script", Write("key.txt", "at 1 key Foo\n")}, "key.txt:1: 'key' takes a key name"},
      {{"--script", Write("nul.txt", std::string("at 1 pause\nat 2 tap Can") + '\0' + "vas\n")},
       "nul.txt:2: the line holds a NUL byte"},
      {{"--screenshot", (dir / "s.png").string()}, "--screenshot needs a window"},
      // The game's data, checked before the run.
      {{"--data", (fs::create_directories(dir / "empty"), dir / "empty").string()}, "empty/look.json: cannot open"},
      {{"--data", AssetsWith(dir, "level", "levels/01_first_steps.json", "\"length\": 70", "\"length\": -4")},
       "levels/01_first_steps.json: track[0].length: expected a number"},
      {{"--data", AssetsWith(dir, "huge", "levels/01_first_steps.json", "\"length\": 70", "\"length\": 1e400")},
       "levels/01_first_steps.json: track[0].length: 1e400 is too large for a number"},
      {{"--data", AssetsWith(dir, "tuning", "tuning.json", "{", "{\"runnerSped\": 3, ")},
       "tuning.json: runnerSped: not a field"},
      {{"--data", AssetsWith(dir, "look", "look.json", "\"start\": 45", "\"start\": 1e400")},
       "look.json: fog.start: 1e400 is too large for a number"},
      {{"--data", AssetsWith(dir, "animator", "animators/runner.json", "\"length\": 0.5", "\"length\": 0")},
       "animators/runner.json: clips[0].length: expected a number above 0, got 0"},
      {{"--data", AssetsWith(dir, "crowd", "animators/audience.json", "\"clips\"", "\"clip\"")},
       "animators/audience.json: clips: expected a list"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    // The empty strings hold the places of two paths filled in below, as they are not literals.
    // For {"--bogus"} the list grows to 6 entries: the store's path goes to index 6 - 3 = 3, after
    // "--prefs", and the trace's to 6 - 1 = 5, after "--trace".
    for (const char* a : {"--headless", "--prefs", "", "--trace", ""}) args.emplace_back(a);
    args[args.size() - 3] = (dir / "p.db").string();
    args[args.size() - 1] = trace.string();
    Outcome o = Run(args);
    // EXPECT lets the remaining cases run after a failure, and the fragment in the message tells
    // which case it was.
    EXPECT_EQ(o.code, 2) << c.fragment << "\n" << o.err;
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
    EXPECT_NE(o.err.find(c.fragment), std::string::npos) << o.err;
    // Both paths were passed to the run, so their absence shows that the inputs are checked before
    // either file is opened.
    EXPECT_FALSE(fs::exists(trace)) << "the run started: " << c.fragment;
    EXPECT_FALSE(fs::exists(dir / "p.db")) << "the store was opened: " << c.fragment;
  }
}

TEST_F(EndToEnd, WrongSettingValueNamesTheFileAndField) {
  // "wifi" is not one of the words this setting takes; "carrier", used in the next test, is.
  const fs::path settings = Write("settings.json", R"({"application": {"reachability": "wifi"}})");
  Outcome o = Run({"--headless", "--prefs", dir / "p.db", "--settings", settings});
  EXPECT_EQ(o.code, 2);
  // The file is named by the full path it was given with, and the field by its path in the JSON,
  // joined with dots.
  EXPECT_NE(o.err.find(settings.string() + ": application.reachability: expected"), std::string::npos)
      << o.err;
}

TEST_F(EndToEnd, SettingsOverrideTheDeviceAndTheNetwork) {
  const fs::path settings =
      Write("settings.json", R"({"application": {"deviceModel": "Test Rig", "reachability": "carrier"}})");
  const fs::path trace = dir / "t.jsonl";
  Outcome o = Run({"--headless", "--scene", "Demo", "--prefs", dir / "p.db", "--settings", settings,
                   "--max-seconds", "0.1", "--trace", trace});
  ASSERT_EQ(o.code, 0) << o.err;
  const auto lines = ReadTrace(trace);
  const auto reach = OfKind(lines, "reachability");
  ASSERT_EQ(reach.size(), 1u);  // the demo reads it; the setting holds
  // The trace gives the engine's name of the state, not the word from the settings: "carrier"
  // becomes "ReachableViaCarrierDataNetwork".
  EXPECT_EQ(reach[0]["value"], "ReachableViaCarrierDataNetwork");
  // Tells a value from the settings apart from one changed by a script, which is traced with the
  // source "script".
  EXPECT_EQ(reach[0]["source"], "setting");
}

TEST_F(EndToEnd, PreferencesLiveInTheUsersDataDirectoryOrFailClearly) {
  // No --prefs here, so the program works out the default path itself. The test does not create
  // the data folder beforehand: the run has to.
  Outcome o = Run({"--headless", "--max-seconds", "0.1"}, {{"XDG_DATA_HOME", (dir / "data").string()}});
  ASSERT_EQ(o.code, 0) << o.err;
  EXPECT_TRUE(fs::is_regular_file(dir / "data" / "vorning" / "prefs.db"));

  // The empty value makes RunExecutable remove XDG_DATA_HOME, which leads to the fallback below
  // HOME, .local/share.
  o = Run({"--headless", "--max-seconds", "0.1"}, {{"XDG_DATA_HOME", ""}, {"HOME", (dir / "home").string()}});
  ASSERT_EQ(o.code, 0) << o.err;
  EXPECT_TRUE(fs::is_regular_file(dir / "home" / ".local" / "share" / "vorning" / "prefs.db"));

  // A folder named by the user is treated differently from the default one: if it is missing the
  // run stops, and the check at the end shows that it was not created.
  o = Run({"--headless", "--prefs", (dir / "missing" / "p.db").string()});
  EXPECT_EQ(o.code, 2);
  std::string missing = "'";
  missing += (dir / "missing").string();
  missing += "' does not exist";
  EXPECT_NE(o.err.find(missing), std::string::npos) << o.err;
  EXPECT_FALSE(fs::exists(dir / "missing"));
}

TEST_F(EndToEnd, VersionAndHelp) {
  Outcome v = Run({"--version"});
  EXPECT_EQ(v.code, 0);
  // The whole output is compared, so nothing else may be printed with the version.
  EXPECT_EQ(v.out, std::string("vorning ") + VORNING_VERSION + "\n");
  Outcome h = Run({"--help"});
  EXPECT_EQ(h.code, 0);
  EXPECT_NE(h.out.find("--max-seconds"), std::string::npos);
}

}  // namespace

namespace {

// The UI demo driven by a script: every control is worked, and the trace tells what each did.
TEST_F(EndToEnd, UiDemoAnswersAScriptWithUiEventsInTheTrace) {
  // The field is tapped before the typing because the text goes to the control that has the focus.
  // The keys then take the text from "Ada" to "Ad" and back to "Ada" before Enter ends the edit.
  const fs::path script = Write("ui.txt",
                                "at 0.5 tap Canvas/Button\n"
                                "at 1 tap Canvas/Slider\n"
                                "at 1.2 tap Canvas/Toggle\n"
                                "at 1.5 tap Canvas/Name\n"
                                "at 1.6 type Ada\n"
                                "at 1.7 key Backspace\n"
                                "at 1.8 key a\n"
                                "at 1.9 key Enter\n"
                                "at 2.5 quit\n");
  const fs::path trace = dir / "t.jsonl", prefs = dir / "prefs.db";
  Outcome o =
      Run({"--headless", "--scene", "UiDemo", "--prefs", prefs, "--script", script, "--trace", trace});
  ASSERT_EQ(o.code, 0) << o.err;
  const auto lines = ReadTrace(trace);
  // Each event is flattened to one line of text, so that a single comparison covers order, count
  // and content, and a failure prints both lists.
  std::vector<std::string> ui;
  for (const json& l : OfKind(lines, "ui")) {
    std::string e = l["event"].get<std::string>() + " " + l["path"].get<std::string>();
    if (l.contains("hit")) e += " -> " + l["hit"].get<std::string>();
    // dump() writes the value as JSON, which suits numbers and booleans (0.5, false). Text is
    // fetched as a string instead, since dump() would put quotes around it.
    if (l.contains("value")) e += " = " + l["value"].dump();
    if (l.contains("text")) e += " = " + l["text"].get<std::string>();
    ui.push_back(e);
  }
  // A tap names the object asked for and then the one hit, which may be a child: the slider's
  // background and the toggle's label pass the tap on to their control. Typing "Ada" raises one
  // input event for each character.
  EXPECT_EQ(ui, (std::vector<std::string>{
                    "tap Canvas/Button -> Canvas/Button",
                    "click Canvas/Button",
                    "tap Canvas/Slider -> Canvas/Slider/Background",
                    "slider Canvas/Slider = 0.5",
                    "tap Canvas/Toggle -> Canvas/Toggle/Label",
                    "toggle Canvas/Toggle = false",
                    "tap Canvas/Name -> Canvas/Name",
                    "input Canvas/Name = A",
                    "input Canvas/Name = Ad",
                    "input Canvas/Name = Ada",
                    "input Canvas/Name = Ad",
                    "input Canvas/Name = Ada",
                    "endEdit Canvas/Name = Ada",
                }));
  // The button's click sound, right after the click.
  const std::size_t click = IndexOf(lines, "ui", "event", "click");
  // Covers two cases at once: a click that was not found, where the index is already lines.size(),
  // and a click that is the last line with nothing after it.
  ASSERT_LT(click + 1, lines.size());
  EXPECT_EQ(lines[click + 1]["kind"], "audio");
  EXPECT_EQ(lines[click + 1]["clip"], "click");
  EXPECT_NEAR(lines[click]["rt"].get<double>(), 0.5, 1e-6);
}

// The game's own start: the boot scene goes on to the splash before the first frame, the splash
// fills its bar while "GamePlay" loads in the background, and each load is announced to the UI.
TEST_F(EndToEnd, BootGoesThroughTheSplashToTheGameScene) {
  // No --scene, so the run begins at the game's own start, and with a fresh store, so it counts as
  // a new player's first run.
  const fs::path trace = dir / "t.jsonl", prefs = dir / "prefs.db";
  Outcome o = Run({"--headless", "--seed", "3", "--prefs", prefs, "--max-seconds", "5", "--trace", trace});
  ASSERT_EQ(o.code, 0) << o.err;
  const auto lines = ReadTrace(trace);

  std::vector<std::string> loaded;
  for (const json& l : OfKind(lines, "scene")) {
    if (l["event"] == "loaded") loaded.push_back(l["name"]);
  }
  ASSERT_GE(loaded.size(), 3u);
  // Just the first three loads are compared; the run may load more after them.
  EXPECT_EQ(std::vector<std::string>(loaded.begin(), loaded.begin() + 3),
            (std::vector<std::string>{"Boot", "Splash", "GamePlay"}));
  const std::size_t splash = IndexOf(lines, "scene", "name", "Splash");
  const std::size_t game = IndexOf(lines, "scene", "name", "GamePlay");
  // The consent form (shown to a new player, answered headless a second later) comes first.
  const std::size_t answered = IndexOf(lines, "service", "call", "form_closed");
  ASSERT_LT(answered, lines.size());
  EXPECT_EQ(lines[answered]["status"], "obtained");
  EXPECT_LT(answered, splash);
  EXPECT_GT(lines[splash]["rt"].get<double>(), 1.0);
  // The first run waits a second before it starts loading.
  const double splashRt = lines[splash]["rt"].get<double>();
  // Measured from the splash and not from the start of the run, so the time taken by the consent
  // form does not count.
  EXPECT_GT(lines[game]["rt"].get<double>() - splashRt, 1.0);
  EXPECT_LT(lines[game]["rt"].get<double>() - splashRt, 2.0);

  // The loading bar: rising, at most 0.45 while the scene is held back, full before it comes in.
  std::vector<double> bar;
  std::size_t lastBar = 0;
  // Limited to the lines between the two loads, so a later use of the same channel does not mix
  // with this bar.
  for (std::size_t i = splash; i < game; ++i) {
    if (lines[i]["kind"] == "channel" && lines[i]["name"] == "LoadingProgress") {
      bar.push_back(lines[i]["value"].get<double>());
      lastBar = i;
    }
  }
  // At least three values: the empty bar, the held one and the full one. It also makes front() and
  // back() valid.
  ASSERT_GE(bar.size(), 3u);
  EXPECT_EQ(bar.front(), 0.0);
  EXPECT_EQ(bar.back(), 1.0);
  EXPECT_TRUE(std::is_sorted(bar.begin(), bar.end()));
  // Searched from the end, this finds the last value not above 0.45, the highest one as the bar
  // only rises. For 0, 0.2, 0.45, 1 it is 0.45; a bar that went from 0.2 straight to 1 would give
  // 0.2 and fail.
  EXPECT_NEAR(*std::find_if(bar.rbegin(), bar.rend(), [](double v) { return v <= 0.45 + 1e-6; }), 0.45, 1e-6);
  EXPECT_EQ(lines[lastBar]["frame"], lines[game]["frame"]) << "the scene comes in as the bar fills";
  // IndexOf looks through the whole trace, so a first match after the splash means there was none
  // before it.
  EXPECT_GT(IndexOf(lines, "channel", "name", "LoadingProgress"), splash) << "nothing before the splash";

  // After each load, in the same frame: the new-scene channel, then the cash text and the version.
  for (std::size_t load : {splash, game}) {
    // Names the scene in the failure messages, as the same checks run for both loads.
    SCOPED_TRACE(lines[load]["name"].get<std::string>());
    // The nullptr entries become JSON null, the traced value of a channel raised without one.
    const std::pair<const char*, json> expected[] = {{"OnNewSceneLoad", nullptr},
                                                     {"CashText", "0"},
                                                     {"OnCashChange", nullptr},
                                                     {"AppVersion", VORNING_VERSION}};
    // Not set back between the names: each search goes on from the line of the one before, so the
    // channels must come in this order, with other lines allowed in between.
    std::size_t at = load;
    for (const auto& [name, value] : expected) {
      while (at < lines.size() && !(lines[at]["kind"] == "channel" && lines[at]["name"] == name)) ++at;
      ASSERT_LT(at, lines.size()) << name << " was not raised";
      EXPECT_EQ(lines[at]["value"], value) << name;
      // Without this, a raise missing after the splash could be matched by the one that follows
      // the load of the game scene.
      EXPECT_EQ(lines[at]["frame"], lines[load]["frame"]) << name;
    }
  }
}

}  // namespace
