// The long run: `vorning --headless --autoplay --levels 1000` in one process, watched level by
// level. Every shipped level is played in turn, so the run is a row of laps over the same levels,
// and the last lap is compared with the first ones:
//   resident memory at the end of the last lap over the end of the first (every level has been
//   built once by then);
//   frame cost: CPU time of the process per second of game time raced, the median of the last
//   five laps over the median of laps 2 to 6 (the first carries the one-time work of a fresh
//   process and runs slower; medians keep a burst of load on the machine out of the figure).
//   goal soak   the larger of the two ratios (target <= 1.05).
//
//   soak_game [--levels N] [--seed S]
//
// Prints every tenth lap, the two ratios and the goal line (also to VORNING_GOALS_FILE).

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Goals.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Sample {
  double cpuSeconds = 0.0;  // of the whole process so far
  long rssKb = 0;
};

Sample Read(pid_t pid) {
  Sample s;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), {});
  // Fields after the command name (which is in parentheses and may hold spaces).
  std::istringstream rest(text.substr(text.rfind(')') + 2));
  std::vector<std::string> f{std::istream_iterator<std::string>(rest), {}};
  if (f.size() > 13) {
    const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
    s.cpuSeconds = (std::stod(f[11]) + std::stod(f[12])) / tick;  // utime, stime
  }
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) s.rssKb = std::stol(line.substr(6));
  }
  return s;
}

int LevelCount() {
  int n = 0;
  for (const auto& e : fs::directory_iterator(fs::path(VORNING_SOURCE_ASSETS) / "levels")) {
    n += e.path().extension() == ".json" ? 1 : 0;
  }
  return n;
}

struct Lap {
  double cpu = 0.0;   // CPU seconds of the lap
  double game = 0.0;  // race seconds of the lap
  long rssKb = 0;     // at its end
};

}  // namespace

int main(int argc, char** argv) {
  int levels = 1000;
  std::string seed = "1";
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--levels") levels = std::atoi(argv[i + 1]);
    else if (flag == "--seed") seed = argv[i + 1];
  }
  const int perLap = LevelCount();
  if (perLap <= 0 || levels < 11 * perLap) {
    std::fprintf(stderr, "soak_game: needs at least eleven laps of %d levels\n", perLap);
    return 2;
  }
  const fs::path dir = fs::temp_directory_path() / ("vorning-soak-" + std::to_string(getpid()));
  fs::create_directories(dir);

  int out[2];
  if (pipe(out) != 0) return 1;
  // Online: offline, the connectivity watchdog would freeze the game 5 s after start.
  const fs::path online = dir / "online.txt";
  std::ofstream(online) << "at 0 reachable on\n";
  std::vector<std::string> args{VORNING_EXE, "--headless", "--autoplay", "--levels", std::to_string(levels),
                                "--seed",    seed,         "--prefs",    (dir / "prefs.db").string(),
                                "--script",  online.string()};
  std::vector<char*> argv2;
  for (auto& a : args) argv2.push_back(a.data());
  argv2.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, 2, (dir / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const auto started = std::chrono::steady_clock::now();
  if (posix_spawn(&pid, VORNING_EXE, &actions, nullptr, argv2.data(), environ) != 0) return 1;
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);

  const std::regex finished(R"(^LEVEL \d+: \w+, ([0-9.]+) s,)");
  std::vector<Lap> laps;
  Lap lap;
  Sample last = Read(pid);
  int seen = 0;
  bool allFinished = true;
  FILE* in = fdopen(out[0], "r");
  char buf[4096];
  while (std::fgets(buf, sizeof buf, in)) {
    const Sample now = Read(pid);
    std::cmatch m;
    if (!std::regex_search(buf, m, finished)) {
      allFinished = false;
      std::fputs(buf, stdout);
      continue;
    }
    ++seen;
    lap.cpu += now.cpuSeconds - last.cpuSeconds;
    lap.game += std::stod(m[1].str());
    last = now;
    if (seen % perLap == 0) {
      lap.rssKb = now.rssKb;
      laps.push_back(lap);
      if (laps.size() <= 2 || laps.size() % 10 == 0) {
        std::printf("lap %zu (levels %d-%d): %.1f MB resident, %.3f ms of CPU per second raced\n", laps.size(),
                    seen - perLap + 1, seen, static_cast<double>(lap.rssKb) / 1024.0, 1000.0 * lap.cpu / lap.game);
        std::fflush(stdout);
      }
      lap = Lap{};
    }
  }
  fclose(in);
  int status = 0;
  waitpid(pid, &status, 0);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::error_code ec;
  fs::remove_all(dir, ec);
  const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && allFinished && seen == levels && laps.size() >= 11;
  if (!ok) {
    std::printf("soak: the run stopped after %d of %d levels (exit status %d)\n", seen, levels, status);
    bench::ReportGoal("soak", 1e9, "x the first laps", "<=", 1.05);
    return 1;
  }
  const auto median = [](std::vector<Lap>::const_iterator from, std::vector<Lap>::const_iterator to) {
    std::vector<double> costs;
    for (auto it = from; it != to; ++it) costs.push_back(it->cpu / it->game);
    std::sort(costs.begin(), costs.end());
    return costs[costs.size() / 2];
  };
  const Lap& first = laps.front();
  const Lap& end = laps.back();
  const double early = median(laps.begin() + 1, laps.begin() + 6);
  const double late = median(laps.end() - 5, laps.end());
  const double memory = static_cast<double>(end.rssKb) / static_cast<double>(first.rssKb);
  const double cost = late / early;
  std::printf("soak: %d levels in %.0f s; resident memory %.1f MB after the first lap, %.1f MB after the last "
              "(x %.3f); frame cost x %.3f (%.3f ms of CPU per second raced in laps 2-6, %.3f in the last five, "
              "%.3f in the first)\n",
              seen, wall, static_cast<double>(first.rssKb) / 1024.0, static_cast<double>(end.rssKb) / 1024.0, memory,
              cost, 1000.0 * early, 1000.0 * late, 1000.0 * first.cpu / first.game);
  bench::ReportGoal("soak", std::max(memory, cost), "x the first laps", "<=", 1.05);
  return std::max(memory, cost) <= 1.05 ? 0 : 1;
}
