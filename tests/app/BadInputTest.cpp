// Wrong input on the command line and trouble under the store, played on the built executable:
// every flag with a wrong value, missing files, directories where files belong and unreadable
// files (on the command line or in the assets folder) stop the run before anything starts with one
// line and exit code 2; a disk that fills up under the store lets the game go on, says so once,
// and keeps what was stored.

#include <fcntl.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "EndToEnd.h"
#include "prefs/PrefsStore.h"

namespace {

using e2e::EndToEnd;
using e2e::Outcome;
namespace fs = std::filesystem;

struct Limits {
  bool unreadableForRoot = false;   // the run lacks the right to read and write past file modes
  long fileSizeLimit = 0;           // bytes; 0: none. Writes past it fail as on a full disk.
};

// Runs the executable in `dir` under `limits`, without a display.
Outcome RunLimited(const fs::path& dir, std::vector<std::string> args, const Limits& limits) {
  args.insert(args.begin(), VORNING_EXE);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const fs::path outFile = dir / "stdout.txt", errFile = dir / "stderr.txt";
  const pid_t pid = fork();
  if (pid == 0) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (limits.unreadableForRoot) {
      prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
      prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
    }
    if (limits.fileSizeLimit > 0) {
      signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the process
      const rlimit r{static_cast<rlim_t>(limits.fileSizeLimit), static_cast<rlim_t>(limits.fileSizeLimit)};
      setrlimit(RLIMIT_FSIZE, &r);
    }
    execv(VORNING_EXE, argv.data());
    _exit(127);
  }
  Outcome o;
  int status = 0;
  waitpid(pid, &status, 0);
  o.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  o.out = e2e::ReadFile(outFile);
  o.err = e2e::ReadFile(errFile);
  return o;
}

std::size_t CountOf(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST_F(EndToEnd, EveryWrongFlagAndPathStopsWithOneLineAndCode2) {
  const std::string p = (dir / "p.db").string();
  const std::string script = Write("s.txt", "at 1 quit\n").string();
  fs::create_directories(dir / "folder");
  const std::string folder = (dir / "folder").string();
  const std::string missing = (dir / "nowhere" / "x").string();
  struct Case {
    std::vector<std::string> args;
    std::string fragment;
  };
  const std::vector<Case> cases = {
      // each flag with a wrong value
      {{"--seed", "-1"}, "--seed: expected a whole number from 0 to 4294967295, got '-1'"},
      {{"--seed", "4294967296"}, "--seed: expected a whole number"},
      {{"--seed", "12abc"}, "--seed: expected a whole number"},
      {{"--max-seconds", "0"}, "--max-seconds: expected a number of seconds above 0"},
      {{"--max-seconds", "nan"}, "--max-seconds"},
      {{"--levels", "0"}, "--levels: expected a whole number of levels from 1"},
      {{"--levels", "2.5"}, "--levels"},
      {{"--window", "540"}, "--window: expected a size like 540x960"},
      {{"--window", "10x10"}, "--window"},
      {{"--screenshot", "s.png", "--at", "-2"}, "--at: expected a number of seconds of at least 0"},
      {{"--at", "2"}, "--at requires --screenshot"},
      {{"--scene", "Nowhere"}, "no scene named 'Nowhere'"},
      {{"--headless=maybe"}, "--headless"},
      {{"--autoplay", "extra"}, "extra"},
      {{"--prefs"}, "--prefs"},
      // missing files and folders
      {{"--script", missing}, "File does not exist"},
      {{"--settings", missing}, "File does not exist"},
      {{"--data", missing}, "Directory does not exist"},
      {{"--prefs", missing}, "--prefs '" + missing + "': directory '" + (dir / "nowhere").string() + "' does not exist"},
      {{"--trace", missing}, "--trace '" + missing + "': directory '" + (dir / "nowhere").string() + "' does not exist"},
      {{"--screenshot", missing}, "--screenshot '" + missing + "': directory"},
      // directories where files belong, and a file where a directory belongs
      {{"--script", folder}, "File is actually a directory"},
      {{"--settings", folder}, "File is actually a directory"},
      {{"--prefs", folder}, "--prefs '" + folder + "': it is a directory"},
      {{"--trace", folder}, "--trace '" + folder + "': it is a directory"},
      {{"--screenshot", folder}, "--screenshot '" + folder + "': it is a directory"},
      {{"--data", script}, "Directory is actually a file"},
      {{"--prefs", script + "/p.db"}, "is not a directory"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"--headless", "--max-seconds", "0.1"};
    if (std::find(c.args.begin(), c.args.end(), "--prefs") == c.args.end()) {
      args.insert(args.end(), {"--prefs", p});
    }
    args.insert(args.end(), c.args.begin(), c.args.end());
    Outcome o = Run(args);
    std::string all;
    for (auto& a : c.args) all += a + " ";
    EXPECT_EQ(o.code, 2) << all << "\n" << o.err;
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << all << "\n" << o.err;
    EXPECT_EQ(o.err.rfind("vorning: ", 0), 0u) << o.err;
    EXPECT_NE(o.err.find(c.fragment), std::string::npos) << all << "\n" << o.err;
    EXPECT_TRUE(o.out.empty()) << o.out;
    EXPECT_FALSE(fs::exists(p)) << "the store was opened: " << all;
  }
}

TEST_F(EndToEnd, UnreadableFilesStopWithOneLineAndCode2) {
  const fs::path p = dir / "p.db";
  const fs::path script = Write("s.txt", "at 1 quit\n"), settings = Write("settings.json", "{}");
  const fs::path store = Write("locked.db", "");
  for (const fs::path& f : {script, settings, store}) fs::permissions(f, fs::perms::none);
  struct Case {
    std::vector<std::string> args;
    std::string fragment;
  };
  const std::vector<Case> cases = {
      {{"--script", script.string()}, script.string() + ": cannot be read (Permission denied)"},
      {{"--settings", settings.string()}, settings.string() + ": cannot be read (Permission denied)"},
      {{"--prefs", store.string()}, "--prefs '" + store.string() + "': the file is not readable and writable"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"--headless", "--max-seconds", "0.1"};
    if (c.args[0] != "--prefs") args.insert(args.end(), {"--prefs", p.string()});
    args.insert(args.end(), c.args.begin(), c.args.end());
    Outcome o = RunLimited(dir, args, {.unreadableForRoot = true});
    EXPECT_EQ(o.code, 2) << c.args[0] << "\n" << o.err;
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
    EXPECT_NE(o.err.find(c.fragment), std::string::npos) << o.err;
    EXPECT_FALSE(fs::exists(p));
  }
}

// The files of the assets folder: missing, unreadable, a directory in a file's place, no levels.
TEST_F(EndToEnd, BadPathsInTheDataFolderStopWithOneLineAndCode2) {
  const fs::path p = dir / "p.db";
  struct Case {
    std::string name;
    void (*spoil)(const fs::path& data);
    std::string fragment;
  };
  const std::vector<Case> cases = {
      {"empty level list", [](const fs::path& d) { fs::remove_all(d / "levels"), fs::create_directories(d / "levels"); },
       "levels: no level files (*.json) in the folder"},
      {"no tuning", [](const fs::path& d) { fs::remove(d / "tuning.json"); },
       "tuning.json: cannot open the file (No such file or directory)"},
      {"no look", [](const fs::path& d) { fs::remove(d / "look.json"); }, "look.json: cannot open the file"},
      {"no runner animator", [](const fs::path& d) { fs::remove(d / "animators" / "runner.json"); },
       "animators/runner.json: cannot open the file (No such file or directory)"},
      {"no animators folder", [](const fs::path& d) { fs::remove_all(d / "animators"); },
       "animators: cannot read the folder"},
      {"tuning is a directory", [](const fs::path& d) { fs::remove(d / "tuning.json"), fs::create_directories(d / "tuning.json"); },
       "tuning.json: is a directory, not a file"},
      {"unreadable level",
       [](const fs::path& d) { fs::permissions(d / "levels" / "03_cliffside.json", fs::perms::none); },
       "03_cliffside.json: cannot open the file (Permission denied)"},
  };
  for (const Case& c : cases) {
    const fs::path data = dir / "data";
    fs::remove_all(data);
    fs::copy(VORNING_SOURCE_ASSETS, data, fs::copy_options::recursive);
    c.spoil(data);
    Outcome o = RunLimited(dir, {"--headless", "--autoplay", "--levels", "1", "--prefs", p.string(), "--data", data.string()},
                           {.unreadableForRoot = true});
    EXPECT_EQ(o.code, 2) << c.name << "\n" << o.err;
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << c.name << "\n" << o.err;
    EXPECT_NE(o.err.find(c.fragment), std::string::npos) << c.name << "\n" << o.err;
    EXPECT_TRUE(o.out.empty()) << c.name << "\n" << o.out;
    fs::remove_all(data);
  }
}

TEST_F(EndToEnd, AFullDiskUnderTheStoreLetsTheGameGoOnSaysSoOnceAndKeepsWhatWasStored) {
  const fs::path prefs = dir / "prefs.db";
  Outcome first = Run(Quiet({"--headless", "--autoplay", "--levels", "2", "--seed", "3", "--prefs", prefs.string()}));
  ASSERT_EQ(first.code, 0) << first.err;
  int storedLevel = 0;
  {
    auto r = engine::PrefsStore::Open(prefs.string());
    ASSERT_TRUE(r.store) << r.error;
    storedLevel = r.store->GetInt("Demo_Levels");
    ASSERT_EQ(storedLevel, 2);
  }
  // Files may not grow past 40 KiB: the store's shared-memory index (32 KiB) fits, its journal
  // fills up after a few writes, and every later write fails as on a full disk.
  Outcome full = RunLimited(dir, Quiet({"--headless", "--autoplay", "--levels", "5", "--seed", "3", "--prefs", prefs.string()}),
                            {.fileSizeLimit = 40 * 1024});
  EXPECT_EQ(full.code, 0) << full.err;
  EXPECT_EQ(CountOf(full.err, "progress cannot be saved"), 1u) << full.err;
  // The game went on, level after level, as if its progress had been saved.
  const std::regex line(R"(LEVEL (\d+): )");
  std::vector<int> levels;
  for (std::sregex_iterator it(full.out.begin(), full.out.end(), line), end; it != end; ++it) {
    levels.push_back(std::stoi((*it)[1]));
  }
  EXPECT_EQ(levels, (std::vector<int>{3, 4, 5, 6, 7})) << full.out;

  auto r = engine::PrefsStore::Open(prefs.string());
  ASSERT_TRUE(r.store) << r.error;
  std::string report;
  EXPECT_TRUE(r.store->CheckIntegrity(&report)) << report;
  const int after = r.store->GetInt("Demo_Levels");
  EXPECT_GE(after, storedLevel) << "progress stored before was lost";
  EXPECT_LT(after, 7) << "the disk was never full";
  for (int i = 0; i < storedLevel; ++i) EXPECT_EQ(r.store->GetInt("Level" + std::to_string(i)), 1) << i;
}

}  // namespace
