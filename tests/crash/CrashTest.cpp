// The player's progress against SIGKILL: the real game plays in autoplay (headless) and is killed
// at a random moment, again and again, on one preferences file. After each kill the store must
// open as it is (not moved aside), pass SQLite's integrity check, and hold exactly what the game
// reported writing in its trace, plus at most the one write that was on its way when the kill came:
// "Demo_Levels" only ever steps to the next level, unlock flags ("Level<i>") never go away, the
// wallet ("Cash") never shrinks.
//
//   crash_test [--kills N] [--seed S] [--max-delay SECONDS] [--dir DIR]
//
// Prints one line per kill and a summary; exit code 0 when every check held, 1 otherwise.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/Log.h"
#include "prefs/PrefsStore.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Progress = std::map<std::string, int>;

int g_Failures = 0;

void Fail(int kill, const std::string& what) {
  std::printf("kill %d: FAILED: %s\n", kill, what.c_str());
  ++g_Failures;
}

bool Tracked(const std::string& key) {
  return key == "Demo_Levels" || key == "Cash" || (key.rfind("Level", 0) == 0 && key.size() > 5);
}

int LevelCount() {
  int n = 0;
  for (const auto& e : fs::directory_iterator(fs::path(VORNING_SOURCE_ASSETS) / "levels")) {
    n += e.path().extension() == ".json" ? 1 : 0;
  }
  return n;
}

// The tracked writes the game reported, in order; a line cut short by the kill is skipped.
std::vector<std::pair<std::string, int>> ReportedWrites(const fs::path& trace) {
  std::vector<std::pair<std::string, int>> out;
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);) {
    nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded() || j.value("kind", "") != "prefs" || j.value("op", "") != "set") continue;
    const std::string key = j.value("key", "");
    if (Tracked(key) && j["value"].is_number_integer()) out.emplace_back(key, j["value"].get<int>());
  }
  return out;
}

// Whether `value` may follow `before` for `key` (nullopt: never written).
bool StepAllowed(const std::string& key, std::optional<int> before, int value, int levels) {
  if (key == "Demo_Levels") return value == (before.value_or(0) + 1) % levels || value == before.value_or(0);
  if (key == "Cash") return value >= before.value_or(0);
  return value == 1 && (!before || *before == 1);  // unlock flags only ever turn on
}

std::optional<int> Get(const Progress& p, const std::string& key) {
  auto it = p.find(key);
  return it == p.end() ? std::nullopt : std::optional<int>(it->second);
}

pid_t Start(const std::vector<std::string>& args, const fs::path& dir) {
  std::vector<std::string> all{VORNING_EXE};
  all.insert(all.end(), args.begin(), args.end());
  // Online: offline, the connectivity watchdog would freeze the game 5 s after start.
  const fs::path online = dir / "online.txt";
  std::ofstream(online) << "at 0 reachable on\n";
  all.insert(all.end(), {"--script", online.string()});
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, (dir / "stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, (dir / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, VORNING_EXE, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

}  // namespace

int main(int argc, char** argv) {
  int kills = 40;
  unsigned seed = 1;
  double maxDelay = 1.0;
  fs::path dir = fs::temp_directory_path() / ("vorning-crash-" + std::to_string(getpid()));
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--kills") kills = std::atoi(argv[i + 1]);
    else if (flag == "--seed") seed = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
    else if (flag == "--max-delay") maxDelay = std::atof(argv[i + 1]);
    else if (flag == "--dir") dir = argv[i + 1];
    else {
      std::fprintf(stderr, "crash_test: unknown flag '%s'\n", flag.c_str());
      return 2;
    }
  }
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir);
  const fs::path prefs = dir / "prefs.db";
  const int levels = LevelCount();
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> delay(0.0, maxDelay);

  Progress known;  // what the store held after the last kill
  int steps = 0, inFlight = 0;
  const auto started = std::chrono::steady_clock::now();
  for (int k = 1; k <= kills; ++k) {
    const fs::path trace = dir / ("trace-" + std::to_string(k) + ".jsonl");
    const pid_t pid = Start({"--headless", "--autoplay", "--seed", std::to_string(random()), "--prefs",
                             prefs.string(), "--trace", trace.string()},
                            dir);
    if (pid < 0) {
      Fail(k, "cannot start the game");
      break;
    }
    const double wait = delay(random);
    std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFSIGNALED(status)) {
      Fail(k, "the game ended before the kill (exit code " + std::to_string(WEXITSTATUS(status)) + ")");
    }

    // What the game reported, applied to what was stored before, each step checked.
    Progress reported = known;
    const auto writes = ReportedWrites(trace);
    for (const auto& [key, value] : writes) {
      if (!StepAllowed(key, Get(reported, key), value, levels)) {
        Fail(k, "the game reported " + key + " = " + std::to_string(value) + " after " +
                    std::to_string(Get(reported, key).value_or(-1)));
      }
      if (key == "Demo_Levels" && value != Get(reported, key).value_or(0)) ++steps;
      reported[key] = value;
    }

    auto opened = engine::PrefsStore::Open(prefs.string());
    if (!opened.store) {
      Fail(k, "the store does not open: " + opened.error);
      break;
    }
    if (!opened.movedAside.empty()) Fail(k, "the store was not valid and was moved aside");
    std::string report;
    if (!opened.store->CheckIntegrity(&report)) Fail(k, "integrity check: " + report);
    Progress stored;
    for (const std::string& key : opened.store->Keys()) {
      if (Tracked(key) && opened.store->TypeOf(key) == engine::PrefType::Int) stored[key] = opened.store->GetInt(key);
    }
    opened.store.reset();

    // The store equals the report, but for at most one write made and not yet reported.
    int unreported = 0;
    for (const auto& [key, value] : stored) {
      const std::optional<int> r = Get(reported, key);
      if (r == value) continue;
      ++unreported;
      if (!StepAllowed(key, r, value, levels)) {
        Fail(k, key + " is " + std::to_string(value) + " on disk, past what was reported (" +
                    std::to_string(r.value_or(-1)) + ")");
      }
    }
    for (const auto& [key, value] : reported) {
      if (!stored.contains(key)) Fail(k, key + " = " + std::to_string(value) + " was reported and is lost");
    }
    if (unreported > 1) Fail(k, std::to_string(unreported) + " writes on disk that were never reported");
    inFlight += unreported;
    std::printf("kill %d after %.2f s: %zu writes reported, Demo_Levels %d%s\n", k, wait, writes.size(),
                Get(stored, "Demo_Levels").value_or(0), unreported ? " (one write landed unreported)" : "");
    known = stored;
    std::fflush(stdout);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("crash test: %d kills in %.0f s, %d level steps stored, %d writes landed just before a kill; %s\n",
              kills, seconds, steps, inFlight, g_Failures == 0 ? "every store intact" : "FAILED");
  if (g_Failures == 0) fs::remove_all(dir, ec);
  return g_Failures == 0 ? 0 : 1;
}
