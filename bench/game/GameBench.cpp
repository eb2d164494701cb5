// The whole game, headless, as a player would run it:
//   goal game-frame  one 1/60 s frame of the whole game: the executable's fourteen-level autoplay
//                    run (`vorning --headless --autoplay --levels 14`, start-up and scene loads
//                    included), its time over its frames, against one tick of the bare-Bullet
//                    race-like world (bench/BareBullet.h) in the same run; CPU time on both sides
//                    (on a core of its own; the wall-time ratio is printed beside it);
//   goal race-speed  the same runs' simulated seconds over their wall seconds;
//   goal startup     from starting `vorning --headless` to the end of the first frame of the game
//                    scene (boot, splash and all), median of several starts;
//   goal memory      peak resident memory of `vorning --headless --autoplay --levels 12`;
//   goal bot-wins    levels of the fourteen the look-ahead bot (`--look-ahead`: it taps each shape as
//                    its stretch comes into view) wins, the mean over three seeds; beside it the
//                    places of the plain bot (the computer racers' rules and reaction range,
//                    the same seeds) and of a player who never taps:
//   goal plain-bot-places  how many of the four places the plain bot takes across the levels and
//                    seeds;
//   goal plain-bot-last  levels where the plain bot is 4th, the mean over the seeds (at most half:
//                    it is a racer of the computer racers' skill);
//   goal idle-ahead  levels where a player who never taps finishes ahead of a computer racer.
// Beside them, in-process: each shipped level raced by the bot, with the frame cost split into
// physics (the physics steps with their contact callbacks), game logic (every component callback,
// routine and timed call) and the rest (the other platform systems: UI input and layout, tweens,
// animation, audio, graphics).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <poll.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "BareBullet.h"
#include "Goals.h"
#include "animation/AnimationSystem.h"
#include "app/Runner.h"
#include "audio/AudioSystem.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "graphics/Graphics.h"
#include "graphics/Screen.h"
#include "physics/PhysicsWorld.h"
#include "prefs/Prefs.h"
#include "scenes/GameScene.h"
#include "scenes/PlaySession.h"
#include "services/Application.h"
#include "tween/TweenSystem.h"
#include "ui/EventSystem.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// --- The frame split ---------------------------------------------------------------------------
// Marks are systems that do nothing but read the clock. Every step of the frame calls the systems
// in creation order, so mark 0, the physics world, mark 1, the other platform systems, mark 2
// bracket them: the time between two marks in any step is the time of the systems between them.

struct Split {
  std::array<Clock::time_point, 3> at{};
  std::array<double, 2> spent{};  // seconds: [0] physics, [1] the other platform systems
};
Split g_split;

template <int N>
struct Mark : engine::Subsystem {
  explicit Mark(engine::World&) {}
  void Hit() {
    const auto now = Clock::now();
    g_split.at[N] = now;
    if constexpr (N > 0)
      g_split.spent[N - 1] += std::chrono::duration<double>(now - g_split.at[N - 1]).count();
  }
  void PhysicsStep(float) override { Hit(); }
  void Input() override { Hit(); }
  void TweenUpdate() override { Hit(); }
  void AnimationUpdate() override { Hit(); }
  void AfterRemoval() override { Hit(); }
  void FrameEnd() override { Hit(); }
};

void PrepareSystems(engine::World& world) {
  world.System<Mark<0>>();
  world.System<engine::PhysicsWorld>();
  world.System<Mark<1>>();
  world.System<engine::EventSystem>();
  world.System<engine::TweenSystem>();
  world.System<engine::AnimationSystem>();
  world.System<engine::AudioSystem>();
  engine::Graphics::Of(world);
  world.System<Mark<2>>();
}

const scenes::GameData& Data() {
  static const scenes::GameData data = [] {
    auto loaded = scenes::GameData::Load(VORNING_SOURCE_ASSETS);
    if (!loaded) {
      std::fprintf(stderr, "bench_game: %s\n", loaded.error.c_str());
      std::exit(1);
    }
    return std::move(*loaded.value);
  }();
  return data;
}

using bench::ThreadCpuSeconds;

struct LevelRun {
  double gameSeconds = 0.0;
  double wallSeconds = 0.0;
  double cpuSeconds = 0.0;
  double physics = 0.0;
  double rest = 0.0;
  bool finished = false;
  std::string result;
  std::string place;  // "1st" ... ("" when not finished)
};

enum class Player { Bot, LookAheadBot, Idle };

// Races level `level` from the first frame of the scene to the level-complete record (or 600 s of
// game time): the bot, the look-ahead bot, or nobody at the buttons.
LevelRun RaceLevel(int level, std::uint32_t seed, Player player = Player::Bot) {
  engine::Application::Reset();
  if (player != Player::Idle) engine::Application::SetLaunchFlag("autoplay");
  if (player == Player::LookAheadBot) engine::Application::SetLaunchFlag("lookahead");
  engine::Prefs::DeleteAll();
  engine::Prefs::SetInt("Demo_Levels", level);
  scenes::PlaySession::Reset();
  engine::Random::Seed(seed);
  engine::Screen::SetSize(540, 960);
  LevelRun run;
  {
    engine::World world(std::make_unique<engine::ManualClock>());
    PrepareSystems(world);
    scenes::BuildGameScene(world, Data());
    g_split = {};
    const double start = world.time().time;
    const auto t0 = Clock::now();
    const double c0 = ThreadCpuSeconds();
    while (scenes::PlaySession::results().empty() && world.time().time - start < 600.0) world.Frame();
    run.cpuSeconds = ThreadCpuSeconds() - c0;
    run.wallSeconds = std::chrono::duration<double>(Clock::now() - t0).count();
    run.gameSeconds = world.time().time - start;
    run.physics = g_split.spent[0];
    run.rest = g_split.spent[1];
    run.finished = !scenes::PlaySession::results().empty();
    if (run.finished) {
      run.result = scenes::FormatResult(scenes::PlaySession::results().front());
      run.place = scenes::PlaySession::results().front().place;
    }
  }
  engine::Assets::Clear();
  return run;
}

// --- Google Benchmark cases ----------------------------------------------------------------------

void BM_BuildGameScene(benchmark::State& state) {
  engine::Application::Reset();
  for (auto _ : state) {
    engine::World world(std::make_unique<engine::ManualClock>());
    scenes::BuildGameScene(world, Data());
    world.Frame();
  }
  engine::Assets::Clear();
}
BENCHMARK(BM_BuildGameScene)->Unit(benchmark::kMillisecond);

void BM_RaceFrame(benchmark::State& state) {
  engine::Application::Reset();
  engine::Application::SetLaunchFlag("autoplay");
  engine::Prefs::DeleteAll();
  scenes::PlaySession::Reset();
  engine::Random::Seed(1);
  {
    engine::World world(std::make_unique<engine::ManualClock>());
    scenes::BuildGameScene(world, Data());
    for (int i = 0; i < 60 * 8; ++i) world.Frame();  // past the reveal, into the race
    for (auto _ : state) world.Frame();
  }
  engine::Assets::Clear();
  scenes::PlaySession::Reset();
}
BENCHMARK(BM_RaceFrame)->Unit(benchmark::kMicrosecond);

// --- Runs of the executable ---------------------------------------------------------------------

struct ProcessRun {
  int code = -1;
  double wallSeconds = 0.0;
  double cpuSeconds = 0.0;  // user and system time of the process
  long maxRssKb = 0;
};

// A script that says the network is there: the runs measure the game online (offline, the
// connectivity watchdog would freeze it 5 s after start, as on a machine without a network).
const std::string& OnlineScript() {
  static const std::string path = [] {
    const fs::path p = fs::temp_directory_path() / ("vorning-bench-online-" + std::to_string(getpid()) + ".txt");
    std::ofstream(p) << "at 0 reachable on\n";
    return p.string();
  }();
  return path;
}

// With `beside`, the run takes turns with the bare world: the executable runs for a slice of wall
// time, is stopped (SIGSTOP), the bare world ticks for a slice as long, and the executable goes on
// (SIGCONT), until it ends. Both sides then meet the machine's load in the same moments, slice by
// slice. The wall time is the executable's running slices alone.
ProcessRun Spawn(const std::vector<std::string>& args, bench::BareSlices* beside = nullptr,
                 double slice = 0.05) {
  std::vector<std::string> all{VORNING_EXE};
  all.insert(all.end(), args.begin(), args.end());
  all.insert(all.end(), {"--script", OnlineScript()});
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env{"DISPLAY=", "WAYLAND_DISPLAY="};
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (entry.rfind("DISPLAY=", 0) != 0 && entry.rfind("WAYLAND_DISPLAY=", 0) != 0) env.push_back(entry);
  }
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  ProcessRun run;
  const auto t0 = Clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, VORNING_EXE, &actions, nullptr, argv.data(), envp.data()) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return run;
  }
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  rusage usage{};
  if (!beside) {
    wait4(pid, &status, 0, &usage);
    run.wallSeconds = std::chrono::duration<double>(Clock::now() - t0).count();
  } else {
    int ended = -1;  // a descriptor that becomes readable when the executable ends
#ifdef SYS_pidfd_open
    ended = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#endif
    auto from = t0;
    double running = 0.0;
    for (;;) {
      if (ended >= 0) {
        pollfd p{ended, POLLIN, 0};
        poll(&p, 1, static_cast<int>(slice * 1000.0));
      } else {
        const timespec wait{0, static_cast<long>(slice * 1e9)};
        nanosleep(&wait, nullptr);
      }
      if (wait4(pid, &status, WNOHANG, &usage) == pid) {
        running += std::chrono::duration<double>(Clock::now() - from).count();
        break;
      }
      kill(pid, SIGSTOP);
      const pid_t stopped = wait4(pid, &status, WUNTRACED, &usage);
      running += std::chrono::duration<double>(Clock::now() - from).count();
      if (stopped == pid && !WIFSTOPPED(status)) break;  // it ended meanwhile
      beside->RunFor(slice);
      kill(pid, SIGCONT);
      from = Clock::now();
    }
    if (ended >= 0) close(ended);
    run.wallSeconds = running;
  }
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.maxRssKb = usage.ru_maxrss;
  run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
  return run;
}

// Unscaled seconds of the end of the game scene's first frame, from a traced run.
double FirstGameFrameTime(const fs::path& dir) {
  const fs::path trace = dir / "startup.jsonl";
  Spawn({"--headless", "--seed", "1", "--prefs", (dir / "startup.db").string(), "--trace", trace.string(),
         "--max-seconds", "5"});
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);) {
    const auto j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_object() && j.value("kind", "") == "scene" && j.value("name", "") == "GamePlay") {
      // The load takes effect at the end of that frame; the scene's first frame is the next one.
      return j["rt"].get<double>() + 1.5 / 60.0;
    }
  }
  return -1.0;
}

// The frames of the fourteen-level run, from the executable's own runner in this process (the
// run is the same with the same seed and data).
long FramesOfWholeRun(const fs::path& dir, int levels) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  app::RunOptions options;
  options.headless = true;
  options.seed = 1;
  options.prefs = (dir / "frames.db").string();
  options.autoplay = true;
  options.levels = levels;
  long frames = -1;
  {
    app::Runner runner(options);
    if (runner.Prepare() != 0) return -1;
    while (runner.Step()) {
    }
    frames = runner.world().time().frameCount;
  }
  engine::Assets::Clear();
  scenes::PlaySession::Reset();
  engine::Application::Reset();
  return frames;
}

// game-frame and race-speed: the executable's run against the bare tick, taking turns in slices of
// 50 ms within each run (Spawn) on one core, so that both sides are measured in the same moments
// of the machine's load and on the same core. game-frame counts CPU time on both sides (the executable's threads together, the
// bare world's thread): what each takes on a core of its own; the wall times are printed beside
// it. race-speed is the executable's simulated seconds over the wall seconds it ran.
// Pins this thread to the core it runs on now; an executable spawned from it inherits that.
bool PinHere() {
  const int core = sched_getcpu();
  if (core < 0) return false;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(core, &one);
  return sched_setaffinity(0, sizeof one, &one) == 0;
}

void WholeGame(const fs::path& dir) {
  const int levels = static_cast<int>(Data().levels.size());
  const long frames = FramesOfWholeRun(dir, levels);
  std::vector<double> bareCpu, bareWall, walls, cpus;
  long bareTicks = 0;
  bool ok = frames > 0;
  // Each run and its bare slices on one core, the one this thread is on when the run starts: on a
  // busy machine one core runs slower than another (its twin hyperthread busy), and taking turns
  // on the same core gives both sides the same. Unpinned, the same build measured 1.09 to 1.67.
  cpu_set_t unpinned;
  const bool restore = sched_getaffinity(0, sizeof unpinned, &unpinned) == 0;
  for (int round = 0; round < 3 && ok; ++round) {
    if (restore) sched_setaffinity(0, sizeof unpinned, &unpinned);
    PinHere();
    bench::BareSlices bare;
    const fs::path prefs = dir / ("whole" + std::to_string(round) + ".db");
    const ProcessRun run = Spawn({"--headless", "--seed", "1", "--autoplay", "--levels",
                                  std::to_string(levels), "--prefs", prefs.string()},
                                 &bare);
    ok = run.code == 0 && bare.ticks() > 0;
    walls.push_back(run.wallSeconds);
    cpus.push_back(run.cpuSeconds);
    bareCpu.push_back(bare.cpuUs());
    bareWall.push_back(bare.wallUs());
    bareTicks += bare.ticks();
  }
  if (restore) sched_setaffinity(0, sizeof unpinned, &unpinned);
  if (!ok) {
    std::printf("the whole-game run failed\n");
    bench::ReportGoal("game-frame", 1e9, "x", "<=", 1.2);
    bench::ReportGoal("race-speed", 0.0, "x real time", ">=", 500.0);
    return;
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  const double n = static_cast<double>(frames);
  const double cpu = median(cpus), wall = median(walls), bCpu = median(bareCpu), bWall = median(bareWall);
  std::printf(
      "whole game: %d levels, %ld frames (%.1f simulated s): per frame %.2f us of CPU (%.2f us of wall "
      "time); "
      "bare-Bullet tick %.2f us of CPU (%.2f us of wall time, %ld ticks between the runs' slices); "
      "medians of %zu\n",
      levels, frames, n / 60.0, cpu / n * 1e6, wall / n * 1e6, bCpu, bWall, bareTicks, cpus.size());
  std::printf("whole game: wall-time ratio %.2f, %.0fx real time on CPU time\n", (wall / n * 1e6) / bWall,
              n / 60.0 / cpu);
  bench::ReportGoal("game-frame", (cpu / n * 1e6) / bCpu, "x", "<=", 1.2);
  bench::ReportGoal("race-speed", n / 60.0 / wall, "x real time", ">=", 500.0);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();

  // Race speed over every shipped level.
  double game = 0.0, wall = 0.0, cpu = 0.0, physics = 0.0, rest = 0.0;
  bool allFinished = true;
  std::vector<std::string> plainPlaces;
  for (std::size_t level = 0; level < Data().levels.size(); ++level) {
    const LevelRun run = RaceLevel(static_cast<int>(level), 11);
    std::printf("level %zu: %.1f game s in %.3f s of CPU, %.3f s of wall time (%.0fx): %s\n", level + 1,
                run.gameSeconds, run.cpuSeconds, run.wallSeconds, run.gameSeconds / run.cpuSeconds,
                run.finished ? run.result.c_str() : "not finished");
    allFinished = allFinished && run.finished;
    plainPlaces.push_back(run.finished ? run.place : "-");
    game += run.gameSeconds;
    wall += run.wallSeconds;
    cpu += run.cpuSeconds;
    physics += run.physics;
    rest += run.rest;
  }
  const double logic = std::max(0.0, wall - physics - rest);
  std::printf(
      "frame cost: physics %.0f%%, game logic %.0f%%, rest %.0f%%; %.1f game s in %.3f s of CPU (%.0fx), "
      "%.3f s of wall time (%.0fx)\n",
      100.0 * physics / wall, 100.0 * logic / wall, 100.0 * rest / wall, game, cpu, game / cpu, wall,
      game / wall);
  if (!allFinished) std::printf("some level was not finished\n");

  // Places: the look-ahead bot wins most levels, the plain bot's places spread, doing nothing loses.
  const int levelCount = static_cast<int>(Data().levels.size());
  auto join = [](const std::vector<std::string>& places) {
    std::string out;
    for (const std::string& p : places) out += (out.empty() ? "" : " ") + p;
    return out;
  };
  double wins = 0.0;
  const std::uint32_t seeds[] = {11, 12, 13};
  for (std::uint32_t seed : seeds) {
    std::vector<std::string> places;
    for (int level = 0; level < levelCount; ++level) {
      const LevelRun run = RaceLevel(level, seed, Player::LookAheadBot);
      places.push_back(run.finished ? run.place : "-");
      if (run.place == "1st") wins += 1.0;
    }
    std::printf("look-ahead bot, seed %u, levels 1-%d: %s\n", seed, levelCount, join(places).c_str());
  }
  wins /= static_cast<double>(std::size(seeds));
  // The plain bot over the same seeds: seed 11 is the run above.
  std::vector<std::string> allPlain = plainPlaces;
  std::printf("plain bot, seed 11, levels 1-%d: %s\n", levelCount, join(plainPlaces).c_str());
  for (std::uint32_t seed : seeds) {
    if (seed == 11) continue;
    std::vector<std::string> places;
    for (int level = 0; level < levelCount; ++level) {
      const LevelRun run = RaceLevel(level, seed);
      places.push_back(run.finished ? run.place : "-");
    }
    std::printf("plain bot, seed %u, levels 1-%d: %s\n", seed, levelCount, join(places).c_str());
    allPlain.insert(allPlain.end(), places.begin(), places.end());
  }
  std::vector<std::string> idlePlaces;
  int idleAhead = 0;
  for (int level = 0; level < levelCount; ++level) {
    const LevelRun run = RaceLevel(level, 11, Player::Idle);
    idlePlaces.push_back(run.finished ? run.place : "-");
    if (run.finished && run.place != "4th") ++idleAhead;
  }
  std::printf("a player who never taps, seed 11, levels 1-%d: %s\n", levelCount, join(idlePlaces).c_str());
  bench::ReportGoal("bot-wins", wins, "of " + std::to_string(levelCount) + " levels", ">=", 10.0);
  const std::set<std::string> distinct(allPlain.begin(), allPlain.end());
  int placesTaken = 0;
  for (const char* p : {"1st", "2nd", "3rd", "4th"}) placesTaken += distinct.count(p) ? 1 : 0;
  bench::ReportGoal("plain-bot-places", placesTaken, "of 4 places", ">=", 4.0);
  const double lastPlaces = static_cast<double>(std::count(allPlain.begin(), allPlain.end(), std::string("4th"))) /
                            static_cast<double>(std::size(seeds));
  bench::ReportGoal("plain-bot-last", lastPlaces, "of " + std::to_string(levelCount) + " levels", "<=",
                    levelCount / 2);
  bench::ReportGoal("idle-ahead", idleAhead, "levels", "<=", 0.0);

  const fs::path dir = fs::temp_directory_path() / ("vorning_bench_game_" + std::to_string(getpid()));
  fs::create_directories(dir);

  WholeGame(dir);

  // Start-up: the median of seven starts, each ending right after the game scene's first frame.
  const double until = FirstGameFrameTime(dir);
  std::vector<double> starts, walls;
  for (int i = 0; i < 9 && until > 0.0; ++i) {
    const fs::path prefs = dir / ("s" + std::to_string(i) + ".db");
    const ProcessRun run = Spawn(
        {"--headless", "--seed", "1", "--prefs", prefs.string(), "--max-seconds", std::to_string(until)});
    if (run.code != 0) continue;
    starts.push_back(run.cpuSeconds * 1000.0);
    walls.push_back(run.wallSeconds * 1000.0);
  }
  std::sort(starts.begin(), starts.end());
  std::sort(walls.begin(), walls.end());
  const double startup = starts.empty() ? 1e9 : starts[starts.size() / 2];
  std::printf("start-up to the game scene's first frame: %.0f ms of CPU, %.0f ms of wall time (medians)\n",
              startup, walls.empty() ? 0.0 : walls[walls.size() / 2]);
  bench::ReportGoal("startup", startup, "ms", "<", 300.0);

  // Memory: twelve levels raced by the bot in one run.
  const ProcessRun twelve = Spawn(
      {"--headless", "--seed", "1", "--autoplay", "--levels", "12", "--prefs", (dir / "m.db").string()});
  std::printf("12 levels: exit %d after %.1f s\n", twelve.code, twelve.wallSeconds);
  bench::ReportGoal("memory", twelve.code == 0 ? static_cast<double>(twelve.maxRssKb) / 1024.0 : 1e9, "MB",
                    "<", 150.0);

  std::error_code ec;
  fs::remove_all(dir, ec);
  return 0;
}
