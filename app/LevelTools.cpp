/*
 * Runs the level designer's commands: it parses the command line with CLI11 and hands over to
 * checking, drawing or playing. Checking and drawing take the same path, reading the tuning first,
 * then the level, then analysing the two together; one prints the lines of DescribeLevel, the
 * other saves a PNG. Playing puts the level into the shared game data and starts an ordinary
 * Runner on throwaway preferences. Problems found in data files go to standard output and other
 * failures to standard error. The exit code is 2 for bad input and 1 when a picture or temporary
 * folder cannot be made; a played level returns the Runner's own code.
 */
#include "app/LevelTools.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <system_error>

#include "app/LevelPreview.h"
#include "app/Runner.h"
#include "scenes/GameData.h"
#include "scenes/GameScene.h"
#include "scenes/ShapeIcons.h"
#include "scenes/Tuning.h"
#include "services/Application.h"

namespace app {

namespace fs = std::filesystem;
using scenes::LevelAnalysis;
using scenes::LevelData;

namespace {

std::string Label(Shapes s) { return std::string(scenes::ShapeLabel(s)); }

std::string Fixed(double v, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

void PrintErrors(const std::vector<std::string>& errors) {
  for (const std::string& e : errors) std::fprintf(stdout, "%s\n", e.c_str());
}

// The tuning the analysis uses; its problems printed when it has any.
std::optional<scenes::Tuning> ReadTuning(const std::string& data) {
  scenes::Loaded<scenes::Tuning> tuning = scenes::LoadTuningFile((fs::path(data) / "tuning.json").string());
  if (!tuning) {
    PrintErrors(tuning.errors);
    return std::nullopt;
  }
  return std::move(*tuning.value);
}

// An omitted --data arrives as an empty string and stands for the default folder.
std::string DataFolder(const std::string& given) { return given.empty() ? DefaultDataDir() : given; }

// The files named, a folder standing for its *.json files in name order (as the game plays them).
std::vector<std::string> Expand(const std::vector<std::string>& names) {
  std::vector<std::string> out;
  for (const std::string& name : names) {
    std::error_code ec;
    // With the error code overload a path that does not exist simply is no folder. It passes
    // through as a file name, and loading it then reports the problem.
    if (!fs::is_directory(name, ec)) {
      out.push_back(name);
      continue;
    }
    std::vector<std::string> inside;
    // A folder that cannot be opened yields no entries here. Subfolders are not entered, and the
    // extension has to be ".json" in lower case.
    for (const auto& entry : fs::directory_iterator(name, ec)) {
      if (entry.is_regular_file() && entry.path().extension() == ".json")
        inside.push_back(entry.path().string());
    }
    // Directory order is not defined, so the names are sorted, within each folder only; the order
    // of the arguments stays. The sort is by character, so "10_a.json" comes before "2_a.json".
    std::sort(inside.begin(), inside.end());
    out.insert(out.end(), inside.begin(), inside.end());
  }
  return out;
}

int Check(const std::vector<std::string>& names, const std::string& data) {
  std::optional<scenes::Tuning> tuning = ReadTuning(data);
  // Without tuning no level can be analysed, so nothing is checked at all.
  if (!tuning) return 2;
  const std::vector<std::string> files = Expand(names);
  if (files.empty()) {
    // The list can be empty only when every name was a folder without level files. front() relies
    // on at least one name, which the required option of the command line ensures.
    std::fprintf(stdout, "no level files (*.json) in %s\n", names.front().c_str());
    return 2;
  }
  int invalid = 0;
  for (const std::string& file : files) {
    scenes::Loaded<LevelData> level = scenes::LoadLevelFile(file);
    if (!level) {
      // A bad file is counted and the loop goes on, so one run reports the problems of all files.
      ++invalid;
      PrintErrors(level.errors);
      std::fprintf(stdout, "%s: not valid: %zu problem%s\n", file.c_str(), level.errors.size(),
                   level.errors.size() == 1 ? "" : "s");
      continue;
    }
    for (const std::string& line : DescribeLevel(*level.value, scenes::AnalyseLevel(*level.value, *tuning))) {
      std::fprintf(stdout, "%s\n", line.c_str());
    }
  }
  if (files.size() > 1) {
    // At most one is counted per file, so the unsigned subtraction cannot wrap: 5 files with 2
    // invalid print 3 valid.
    std::fprintf(stdout, "%zu files: %zu valid, %d not valid\n", files.size(), files.size() - invalid,
                 invalid);
  }
  return invalid == 0 ? 0 : 2;
}

int Preview(const std::string& file, const std::string& out, const std::string& data, int width) {
  std::optional<scenes::Tuning> tuning = ReadTuning(data);
  if (!tuning) return 2;
  scenes::Loaded<LevelData> level = scenes::LoadLevelFile(file);
  if (!level) {
    PrintErrors(level.errors);
    return 2;
  }
  const LevelAnalysis analysis = scenes::AnalyseLevel(*level.value, *tuning);
  const engine::RgbaImage image = DrawLevelPreview(*level.value, *tuning, analysis, width);
  std::string error;
  if (!image.SavePng(out, &error)) {
    // The joined fallback text is a temporary that lives until the end of this call, so the
    // pointer from c_str() stays valid while it is printed.
    std::fprintf(stderr, "vorning: %s\n",
                 error.empty() ? ("cannot write '" + out + "'").c_str() : error.c_str());
    return 1;
  }
  std::fprintf(stdout, "%s: %s, %dx%d\n", out.c_str(), level.value->name.c_str(), image.width, image.height);
  return 0;
}

// Looks only at the environment and does not try to connect. A variable that is set but empty
// counts as not set.
bool HasDisplay() {
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (display && *display) || (wayland && *wayland);
}

// A folder of its own for the run's preferences, removed when the run ends.
class TemporaryStore {
 public:
  TemporaryStore() {
    std::string pattern = (fs::temp_directory_path() / "vorning-try-XXXXXX").string();
    // mkdtemp replaces the X characters in place, which is why it gets the string's own writable
    // buffer. On failure m_Dir stays empty, and callers must ask ok() before they use path().
    if (mkdtemp(pattern.data())) m_Dir = pattern;
  }
  // The error code overload keeps a failed removal from throwing out of the destructor. A copy of
  // this object would delete the same folder, so there should be one object per folder.
  ~TemporaryStore() {
    std::error_code ec;
    if (!m_Dir.empty()) fs::remove_all(m_Dir, ec);
  }
  bool ok() const { return !m_Dir.empty(); }
  std::string path() const { return (fs::path(m_Dir) / "prefs.db").string(); }

 private:
  std::string m_Dir;
};

int Try(const std::string& file, RunOptions options) {
  const std::string data = DataFolder(options.data.value_or(""));
  // Somebody has to play: either the bot, or a person, who needs a window and so a display. This
  // is settled before any file is read.
  if (!options.autoplay && (options.headless || !HasDisplay())) {
    std::fprintf(stderr, "vorning: %s: nobody would play the level; add --autoplay to let the bot play it\n",
                 options.headless ? "--headless" : "no display (DISPLAY and WAYLAND_DISPLAY are not set)");
    return 2;
  }
  scenes::Loaded<scenes::GameData> game = scenes::GameData::LoadWithLevel(data, file);
  if (!game) {
    PrintErrors(game.errors);
    return 2;
  }
  TemporaryStore store;
  if (!store.ok()) {
    std::fprintf(stderr, "vorning: cannot make a temporary folder for the run's preferences\n");
    return 1;
  }
  // Must happen before the Runner starts, so that the game scene finds this level in the shared
  // data. The scene set below goes straight to the game, without the usual boot and splash scenes.
  scenes::UseGameData(std::move(*game.value));
  options.data = data;
  options.prefs = store.path();
  options.scene = "GamePlay";
  // The bot plays the level once and the run ends with its line.
  if (options.autoplay && !options.levels) options.levels = 1;
  // Declared after the store, so it is destroyed first, and the preferences folder is removed only
  // once the run has let go of it.
  Runner runner(std::move(options));
  return runner.Run();
}

}  // namespace

// Builds the text without printing it: a summary, the well-played run, one line per stretch, then
// notes. The analysis must belong to this level, because its stretches are read by track index.
std::vector<std::string> DescribeLevel(const LevelData& level, const LevelAnalysis& analysis) {
  std::vector<std::string> lines;
  std::map<std::string, int> props;
  std::size_t propCount = 0;
  for (const scenes::StretchData& s : level.track) {
    for (const scenes::PropData& p : s.props) {
      // The map keeps the kinds sorted by name, so the summary lists them in the same order
      // whatever their order on the track.
      ++props[std::string(scenes::PropName(p.type))];
      ++propCount;
    }
  }
  std::string shapes;
  for (Shapes s : level.shapes) shapes += (shapes.empty() ? "" : ", ") + std::string(ShapeName(s));
  std::string propText = std::to_string(propCount) + (propCount == 1 ? " prop" : " props");
  if (propCount > 0) {
    std::string kinds;
    for (const auto& [name, count] : props)
      kinds += (kinds.empty() ? "" : ", ") + std::to_string(count) + " " + name;
    propText += " (" + kinds + ")";
  }
  lines.push_back(level.source + ": valid, \"" + level.name + "\": " + std::to_string(level.track.size()) +
                  (level.track.size() == 1 ? " stretch, " : " stretches, ") + Fixed(level.finishZ(), 0) +
                  " long, shapes " + shapes + ", " + propText);

  if (!analysis.finishable()) {
    lines.push_back("  a well-played run: no way through with the offered shapes");
  } else {
    std::string plan;
    for (Shapes s : analysis.plan) plan += (plan.empty() ? "" : " > ") + Label(s);
    // A plan of four shapes means three switches. The size is unsigned, so this relies on a
    // finishable level having at least one shape in its plan.
    const std::size_t switches = analysis.plan.size() - 1;
    lines.push_back("  a well-played run: " + scenes::FormatSeconds(analysis.expectedSeconds) + ", " + plan +
                    " (" + std::to_string(switches) + (switches == 1 ? " switch)" : " switches)"));
  }
  for (std::size_t i = 0; i < level.track.size(); ++i) {
    const scenes::StretchData& s = level.track[i];
    const scenes::StretchAnalysis& a = analysis.stretches[i];
    char head[96];
    const std::string index = "track[" + std::to_string(i) + "]";
    // Pads index and terrain to fixed widths so that the stretch lines stand in columns.
    // "track[3]" has 8 characters and gets one space, "track[12]" fills its 9 exactly.
    std::snprintf(head, sizeof head, "  %-9s %-10s %5.0f-%-5.0f ", index.c_str(),
                  std::string(TerrainName(s.terrain)).c_str(), s.z0, s.z1);
    std::string text = head;
    if (a.fastest == Shapes::None) {
      text += "no offered shape gets through";
    } else {
      text += Label(a.fastest) + " " + scenes::FormatSeconds(a.fastestSeconds);
      if (a.runnerUp != Shapes::None) {
        text += ", " + Fixed(a.lead, 1) + " s ahead of " + Label(a.runnerUp);
      } else if (level.shapes.size() > 1) {
        text += ", the only offered shape through";
      }
      if (a.planned.size() > 1) {
        std::string parts;
        for (const auto& part : a.planned) parts += (parts.empty() ? "" : " > ") + Label(part.shape);
        // With several parts the order of shapes is given. With one part in a shape other than the
        // fastest, the line explains why the run does not follow the fastest shape named just
        // before.
        text += "; a good run takes " + parts;
      } else if (a.planned.size() == 1 && a.planned[0].shape != a.fastest) {
        text += "; a good run stays " + Label(a.planned[0].shape) + " (two switches cost more)";
      }
    }
    lines.push_back(text);
  }
  for (Shapes s : analysis.unusedShapes) {
    lines.push_back("  note: " + Label(s) + " (" + std::string(ShapeName(s)) +
                    ") is never worth taking: it has no stretch of its own");
  }
  // A level that cannot be finished has already been reported as such and has no time to judge, so
  // it gets no note on its length.
  if (analysis.finishable() && !analysis.lastsWell()) {
    lines.push_back("  note: a well-played run takes " + scenes::FormatSeconds(analysis.expectedSeconds) +
                    "; a level should last " + Fixed(scenes::kShortestGoodRun, 0) + " to " +
                    Fixed(scenes::kLongestGoodRun, 0) + " s");
  }
  return lines;
}

bool IsLevelCommand(int argc, const char* const* argv) {
  // Only the first argument counts, so "level" after another option does not select these tools.
  // The count is tested first, which keeps argv[1] from being read when it is absent.
  return argc >= 2 && std::strcmp(argv[1], "level") == 0;
}

int RunLevelCommand(int argc, const char* const* argv) {
  CLI::App cli{"Level designer's tools: check, preview and try level files.", "vorning level"};
  cli.require_subcommand(1);
  // Shared by the three subcommands, which works because exactly one of them can be given. CLI11
  // keeps references to these variables and fills them during parse, so they have to live until
  // then.
  std::string data;
  auto addData = [&](CLI::App* sub) {
    // The blank description keeps the validator's own wording out of the help text; the check
    // still applies.
    sub->add_option("--data", data, "Assets folder whose tuning and look are used (default: the game's)")
        ->check(CLI::ExistingDirectory.description(""))
        ->type_name("DIR");
  };

  std::vector<std::string> checkFiles;
  CLI::App* check = cli.add_subcommand(
      "check",
      "Load each file as the game would: every problem, or a summary and the analysis of a good run");
  check->add_option("files", checkFiles, "Level files, or folders of them")->required()->type_name("FILE...");
  addData(check);

  std::string previewFile, previewOut;
  int previewWidth = kPreviewWidth;
  CLI::App* preview =
      cli.add_subcommand("preview", "Draw the whole level from above and from the side into a PNG");
  preview->add_option("file", previewFile, "Level file")->required()->type_name("FILE");
  preview->add_option("--out", previewOut, "The PNG to write")->required()->type_name("PNG");
  preview->add_option("--width", previewWidth, "Width of the picture in pixels (default 1800)")
      ->check(CLI::Range(800, 8000))
      ->type_name("PIXELS");
  addData(preview);

  std::string tryFile, window;
  RunOptions o;
  // Read into plain variables first and copied into the options further down only if count() shows
  // that they were given. An omitted option thus leaves the run's own default alone.
  std::uint32_t seed = 0;
  double maxSeconds = 0.0;
  std::string trace, script;
  CLI::App* play = cli.add_subcommand(
      "try", "Play that one level at once (in the window, or headless with --autoplay) on a temporary store");
  play->add_option("file", tryFile, "Level file")->required()->type_name("FILE");
  play->add_flag("--autoplay", o.autoplay, "Let the bot play it; the run ends when it finishes");
  play->add_flag("--headless", o.headless, "No window (needs --autoplay)");
  play->add_flag("--fixed-step", o.fixedStep, "In the window, each frame is 1/60 s of game time");
  auto* seedOpt = play->add_option("--seed", seed, "Seed of the random generator")->type_name("N");
  auto* maxOpt = play->add_option("--max-seconds", maxSeconds, "Stop after S seconds of unscaled time")
                     ->check(CLI::PositiveNumber.description(""))
                     ->type_name("S");
  auto* windowOpt =
      play->add_option("--window", window, "Window size in pixels (default 540x960)")->type_name("WxH");
  auto* traceOpt =
      play->add_option("--trace", trace, "Write what happens to FILE as JSON lines")->type_name("FILE");
  std::string screenshot;
  double at = 1.0;
  auto* shotOpt = play->add_option("--screenshot", screenshot,
                                   "Write the window to FILE (PNG) at --at seconds, then end the run")
                      ->type_name("FILE");
  // Depends on --screenshot: given without it, parsing fails and the command ends with 2.
  auto* atOpt = play->add_option("--at", at, "When --screenshot is taken (default 1)")
                    ->check(CLI::NonNegativeNumber.description(""))
                    ->needs(shotOpt)
                    ->type_name("SECONDS");
  auto* scriptOpt = play->add_option("--script", script, "Input script to play")
                        ->check(CLI::ExistingFile.description(""))
                        ->type_name("FILE");
  addData(play);

  try {
    // Skips the program's name, so that "level" takes its place and parsing begins at the
    // subcommand. For "vorning level check a.json" CLI11 sees "check a.json".
    cli.parse(argc - 1, argv + 1);
  } catch (const CLI::CallForHelp&) {
    std::fputs(cli.help().c_str(), stdout);
    return 0;
  } catch (const CLI::ParseError& e) {
    // CLI11 also reports some successful endings as exceptions, with exit code 0. They print the
    // help like the case above and are not treated as errors.
    if (e.get_exit_code() == 0) {
      std::fputs(cli.help().c_str(), stdout);
      return 0;
    }
    std::string line = e.what();
    // A message may span several lines; line breaks become spaces so that the error stays on one
    // line.
    for (char& c : line) {
      if (c == '\n' || c == '\r') c = ' ';
    }
    std::fprintf(stderr, "vorning level: %s (see vorning level --help)\n", line.c_str());
    return 2;
  }

  // A subcommand converts to true when it was the one parsed. One is required, so whatever passes
  // these two tests is "try".
  if (*check) return Check(checkFiles, DataFolder(data));
  if (*preview) return Preview(previewFile, previewOut, DataFolder(data), previewWidth);
  if (seedOpt->count()) o.seed = seed;
  if (maxOpt->count()) o.maxSeconds = maxSeconds;
  if (traceOpt->count()) o.trace = trace;
  if (scriptOpt->count()) o.script = script;
  if (shotOpt->count()) o.screenshot = screenshot;
  if (atOpt->count()) o.screenshotAt = at;
  if (!data.empty()) o.data = data;
  if (windowOpt->count()) {
    int w = 0, h = 0;
    char x = 0, rest = 0;
    // Exactly three conversions must succeed, and the fourth is there to catch trailing
    // characters. "540x960" gives 3 and passes, "540x" gives 2 and "540x960p" gives 4, so both are
    // refused. Each side must also lie between 64 and 8192.
    if (std::sscanf(window.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X') || w < 64 ||
        h < 64 || w > 8192 || h > 8192) {
      std::fprintf(stderr, "vorning level: --window: expected a size like 540x960, got '%s'\n",
                   window.c_str());
      return 2;
    }
    o.windowWidth = w;
    o.windowHeight = h;
  }
  return Try(tryFile, std::move(o));
}

}  // namespace app
