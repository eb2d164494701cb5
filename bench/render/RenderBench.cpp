// Frame time of the renderer, on software rendering with two threads (LP_NUM_THREADS=2, as on a
// small phone-class machine), at 540 x 960. Without a display the benchmark starts itself again
// under xvfb-run.
//
//   goal render-vs-floor  2,000 primitive meshes along a track seen by the race camera and the race
//                         HUD on a full-screen canvas: the median whole frame (engine frame,
//                         drawing, showing) over the median frame of the driver's floor for the
//                         same triangles (Floor.h), the two measured in alternating blocks of the
//                         same run; the frame itself is the figure render-frame, the CPU time of
//                         all threads over the floor's the figure render-vs-floor-cpu;
//   goal level-frame      levels 1 to 14 as the game plays them (the bot racing, through the
//                         splash and every level start), drawn by the real renderer: the 99th
//                         percentile of the frames after the first splash;
//   goal hitch            the longest of those frames; the figure level-frame-cpu is the 99th
//                         percentile of those frames' CPU time over all threads.
// After the replay, the breakdown of its slowest frames (per level, level starts, their parts and
// CPU time against all frames'). VORNING_BENCH_SHOT=FILE also writes what the 2,000-mesh scene
// looks like; VORNING_BENCH_LEVELS=N replays only the first N levels, VORNING_BENCH_FIRST=N starts
// at level N; VORNING_BENCH_FRAMES=FILE writes every replayed frame as tab-separated values;
// VORNING_BENCH_SHOTS=DIR:F1,F2,... takes pictures of those frames; VORNING_BENCH_PART=floor (or
// levels) runs only that part.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "Floor.h"
#include "Goals.h"
#include "app/Runner.h"
#include "app/WarmUp.h"
#include "engine/Engine.h"
#include "graphics/Camera.h"
#include "graphics/Graphics.h"
#include "graphics/Light.h"
#include "graphics/MeshRenderer.h"
#include "graphics/ParticleSystem.h"
#include "prefs/Prefs.h"
#include "render/DrawKeys.h"
#include "render/FramePlan.h"
#include "render/Renderer.h"
#include "render/Window.h"
#include "scene/SceneManager.h"
#include "ui/Graphic.h"
#include "ui/Ui.h"
#include "ui/UiDrawList.h"

namespace {

using namespace engine;

// Runs this program again under xvfb-run when there is no display. Returns only when it did not.
void EnsureDisplay(int argc, char** argv) {
  if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("VORNING_BENCH_REEXEC")) return;
  setenv("VORNING_BENCH_REEXEC", "1", 1);
  std::vector<char*> args;
  std::string server = "-screen 0 1280x1024x24";
  args.push_back(const_cast<char*>("xvfb-run"));
  args.push_back(const_cast<char*>("-a"));
  args.push_back(const_cast<char*>("-s"));
  args.push_back(server.data());
  for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
  args.push_back(nullptr);
  execvp("xvfb-run", args.data());
  std::fprintf(stderr, "bench_render: no display and xvfb-run could not start; nothing measured\n");
}

struct Scene {
  World world{std::make_unique<ManualClock>(1.0 / 60.0)};
  Renderer* renderer = nullptr;

  // The race HUD over the whole screen: title, cash, level bar with four markers, three shape
  // buttons with labels, a hint line.
  void BuildHud() {
    // Its texts' outline widths (Text's 3 units at 88, 72, 56 and 48) get outline tiles, as the
    // game's do while it loads.
    Font::PrepareDefaultOutlines({3.0f / 88.0f, 3.0f / 72.0f, 3.0f / 56.0f, 3.0f / 48.0f});
    Canvas& canvas = CreateCanvas(world, "HUD");
    Transform& root = canvas.transform();
    auto top = [](RectTransform& r, float y) {
      r.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
      r.SetAnchoredPosition({0, y});
    };
    top(CreateText(root, "Title", "LEVEL 12", {900, 120}, 88).rectTransform(), -120);
    Image& cash = CreateImage(root, "Cash", {300, 90}, Color(0, 0, 0, 0.4f), Sprites::RoundedPanel(24));
    cash.rectTransform().SetAnchors({1.0f, 1.0f}, {1.0f, 1.0f});
    cash.rectTransform().SetAnchoredPosition({-180, -60});
    CreateText(cash.transform(), "Amount", "12,480", {280, 80}, 56);
    Image& bar =
        CreateImage(root, "LevelBar", {800, 36}, Color(0.1f, 0.15f, 0.25f, 0.55f), Sprites::RoundedPanel(18));
    top(bar.rectTransform(), -230);
    for (int k = 0; k < 4; ++k) {
      Image& dot = CreateImage(bar.transform(), "Marker", {44, 44}, Colors::white, Sprites::Circle(64));
      dot.rectTransform().SetAnchoredPosition({-300.0f + 150.0f * static_cast<float>(k), 0});
    }
    const char* shapes[] = {"RUN", "JEEP", "BOAT"};
    for (int k = 0; k < 3; ++k) {
      Button& b = CreateButton(root, "Shape", shapes[k], {280, 180});
      b.rectTransform().SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
      b.rectTransform().SetAnchoredPosition({static_cast<float>(k - 1) * 320.0f, 170});
    }
    Text& hint = CreateText(root, "Hint", "Tap a shape to switch!", {900, 80}, 48);
    hint.rectTransform().SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    hint.rectTransform().SetAnchoredPosition({0, 330});
  }

  explicit Scene(Window& window) {
    Log::SetConsoleLevel(LogLevel::Warning);
    renderer = &world.System<Renderer>();
    renderer->Attach(window);
    GameObject& cam = world.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<Camera>();
    cam.transform().SetPosition({0, 6, -8});
    cam.transform().LookAt({0, 0, 12});
    world.CreateObject("Sun").AddComponent<Light>().transform().SetEulerAngles({50, 30, 0});

    const PrimitiveType kinds[] = {PrimitiveType::Box, PrimitiveType::Sphere, PrimitiveType::Cylinder,
                                   PrimitiveType::Capsule, PrimitiveType::Cone};
    const char* colours[] = {"#E8E4DA", "#B9A88F", "#2FA3E6", "#F2D27A", "#BFEFFF", "#8C6B4F",
                             "#A0683A", "#E94E3C", "#F5C518", "#FFB020", "#3D7BF2", "#3DBE5A"};
    std::vector<std::shared_ptr<Material>> mats;
    for (const char* c : colours) mats.push_back(Material::Create(Color::FromHex(c)));
    GameObject& ground = CreatePrimitive(world, PrimitiveType::Plane, "Ground", Color::FromHex("#7CCB5B"));
    ground.transform().SetLocalScale({6, 1, 30});
    ground.transform().SetPosition({0, 0, 140});
    // 1,999 more: a track of props 12 m wide and 200 m long, as a level would have.
    for (int i = 0; i < 1999; ++i) {
      GameObject& go = world.CreateObject("prop");
      go.AddComponent<MeshRenderer>(Mesh::Primitive(kinds[i % 5]),
                                    mats[static_cast<std::size_t>(i) % mats.size()]);
      float x = static_cast<float>(i % 8) * 1.6f - 5.6f;
      float z = static_cast<float>(i / 8) * 0.8f;
      go.transform().SetPosition({x, 0.4f + 0.2f * static_cast<float>(i % 3), z});
      go.transform().SetLocalScale(Vector3{0.5f});
      go.transform().SetEulerAngles({0, static_cast<float>(i * 37 % 360), 0});
    }
    BuildHud();
    // A few effects, as a race has.
    for (int k = 0; k < 3; ++k) {
      GameObject& fx = world.CreateObject("dust");
      fx.transform().SetPosition({static_cast<float>(k) * 2 - 2, 0.2f, 4});
      auto& ps = fx.AddComponent<ParticleSystem>();
      ps.settings().rateOverTime = 40;
      ps.settings().startLifetime = 1.0f;
      ps.settings().randomSeed = static_cast<std::uint32_t>(k + 1);
    }
  }
};

Window* g_Window = nullptr;

void BM_RenderFrame(benchmark::State& state) {
  Scene scene(*g_Window);
  for (int i = 0; i < 30; ++i) scene.world.Frame();  // shaders built, meshes and textures uploaded
  for (auto _ : state) scene.world.Frame();
  state.counters["draw_calls"] = scene.renderer->lastFrame().drawCalls;
  state.counters["culled"] = scene.renderer->lastFrame().culled;
  state.counters["triangles"] = scene.renderer->lastFrame().triangles;
  scene.renderer->Detach();
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond);

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

double Percentile(std::vector<double> v, int p) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[std::min(v.size() - 1, v.size() * static_cast<std::size_t>(p) / 100)];
}

// CPU time of the whole process (every thread), in milliseconds.
double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double MsSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// render-vs-floor, with the frame as a figure: blocks of frames of the scene and of its floor, one
// after the other, so both see the same machine.
void RenderAgainstFloor(Window& window) {
  std::vector<double> frames, floorFrames;
  double plan = 0, ui = 0, draw = 0, present = 0;
  double sceneCpu = 0, floorCpu = 0;  // of all threads, over the scene's blocks and the floor's
  int floorTriangles = 0;
  {
    Scene scene(window);
    for (int i = 0; i < 30; ++i) scene.world.Frame();
    FramePlan framePlan;
    const ViewSetup view = ViewSetup::For(Camera::main(), window.drawableWidth(), window.drawableHeight());
    framePlan.Build(Graphics::Of(scene.world), view);
    bench::Floor floor(framePlan, view.viewProjection);
    floorTriangles = floor.triangles();
    for (int i = 0; i < 10; ++i) floor.Frame(window);
    timespec c0{}, c1{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c0);
    constexpr int kBlocks = 20, kBlock = 20;
    for (int block = 0; block < kBlocks; ++block) {
      const double sceneStart = CpuMs();
      for (int i = 0; i < kBlock; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        scene.world.Frame();
        frames.push_back(MsSince(t0));
        plan += scene.renderer->lastFrame().planMs;
        ui += scene.renderer->lastFrame().uiMs;
        draw += scene.renderer->lastFrame().drawMs;
        present += scene.renderer->lastFrame().presentMs;
      }
      const double floorStart = CpuMs();
      sceneCpu += floorStart - sceneStart;
      for (int i = 0; i < kBlock; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        floor.Frame(window);
        floorFrames.push_back(MsSince(t0));
      }
      floorCpu += CpuMs() - floorStart;
    }
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c1);
    const double n = static_cast<double>(frames.size());
    const double cpu = (static_cast<double>(c1.tv_sec - c0.tv_sec) * 1e3 +
                        static_cast<double>(c1.tv_nsec - c0.tv_nsec) / 1e6);
    // All threads together (the program's and the software rasteriser's), scene and floor.
    std::printf("bench_render: %.2f ms of CPU per frame over all threads (scene and floor frames)\n",
                cpu / (2 * n));
    std::printf(
        "bench_render: mean plan %.2f ms, UI meshes %.2f ms, GL calls %.2f ms, present %.2f ms; floor: "
        "GL calls %.2f ms, present %.2f ms\n",
        plan / n, ui / n, draw / n, present / n, floor.drawMs(), floor.presentMs());
    if (const char* shot = std::getenv("VORNING_BENCH_SHOT")) scene.renderer->SaveScreenshot(shot);
    std::printf(
        "bench_render: %d draw calls, %d objects, %d triangles, %d culled per frame; floor %d triangles\n",
        scene.renderer->lastFrame().drawCalls, scene.renderer->lastFrame().instances,
        scene.renderer->lastFrame().triangles, scene.renderer->lastFrame().culled, floorTriangles);
    scene.renderer->Detach();
  }
  const double median = Median(frames), floorMedian = Median(floorFrames);
  std::printf("bench_render: frame median %.2f ms (p99 %.2f), floor median %.2f ms (p99 %.2f)\n", median,
              Percentile(frames, 99), floorMedian, Percentile(floorFrames, 99));
  bench::ReportFigure("render-frame", median, "ms", "median whole frame of the 2,000-mesh scene");
  // The same comparison on the CPU time of all threads (the program's and the rasteriser's): on a
  // busy machine it moves less than the wall time, which waits for cores.
  bench::ReportFigure("render-vs-floor-cpu", floorCpu > 0 ? sceneCpu / floorCpu : 0.0, "x",
                      "CPU time of the scene's frames over the floor's, all threads");
  bench::ReportGoal("render-vs-floor", median / floorMedian, "x", "<=", 1.25);
}

// One frame of the level replay, as the breakdown of its slow frames reads it.
struct ReplayFrame {
  std::int64_t frame = 0;
  int level = 0;  // 1 for the first GamePlay load, and so on
  std::string scene;
  bool levelStart = false;
  double ms = 0, engine = 0, plan = 0, ui = 0, gl = 0, present = 0;
  double cpuAll = 0;   // CPU time of every thread of the process over the frame
  double cpuMain = 0;  // CPU time of the thread running the frame
  long preempted = 0;  // involuntary context switches of the process over the frame
  int drawCalls = 0, instances = 0, triangles = 0, transparent = 0;
  int uiCommands = 0, uiVertices = 0;
  std::string screens;  // the canvases' top panels drawn, '|' between
};

// What a frame shows, by the panels drawn: the results after the finish, the start screen, the
// pause overlay (under the full-screen ads between levels), the splash, else the race.
const char* ScreenOf(const ReplayFrame& f) {
  if (f.scene != "GamePlay") return "splash";
  if (f.screens.find("/LevelComplete") != std::string::npos) return "results";
  if (f.screens.find("/StartScreen") != std::string::npos) return "start screen";
  if (f.screens.find("/Paused") != std::string::npos) return "paused";
  return "race";
}

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

long InvoluntarySwitches() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_nivcsw;
}

// What the UI draws this frame: its commands, vertices and the panels (children of a canvas's
// root) they belong to. Built again, outside the timed frame.
void CountUi(World& world, ReplayFrame& f) {
  UiDrawList list = BuildUiDrawList(world);
  std::vector<std::string> names;
  for (const UiCanvasDraw& canvas : list.canvases) {
    for (const UiDrawCommand& c : canvas.commands) {
      ++f.uiCommands;
      f.uiVertices += static_cast<int>(c.mesh.vertices.size());
      if (!c.graphic) continue;
      const Transform* t = &c.graphic->transform();
      while (t->parent() && t->parent()->parent()) t = t->parent();
      const std::string name = canvas.canvas->name() + "/" + t->gameObject().name();
      if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
  }
  for (const std::string& n : names) f.screens += (f.screens.empty() ? "" : "|") + n;
}

// The breakdown of the slowest frames: where they are (per level, level starts and the frames
// just after, the scenes) and what their time is made of, against the median frame.
void ReportTail(const std::vector<ReplayFrame>& frames, double p99) {
  if (frames.empty()) return;
  std::vector<const ReplayFrame*> tail;
  for (const ReplayFrame& f : frames)
    if (f.ms >= p99) tail.push_back(&f);
  // The mean of one number of the frames in `v`.
  auto mean = [](const std::vector<const ReplayFrame*>& v, auto get) {
    double sum = 0;
    for (const ReplayFrame* f : v) sum += static_cast<double>(get(*f));
    return v.empty() ? 0.0 : sum / static_cast<double>(v.size());
  };
  std::vector<const ReplayFrame*> all;
  for (const ReplayFrame& f : frames) all.push_back(&f);
  // Per level: frames, median, p99, longest, and how many of the tail it holds.
  int levels = 0;
  for (const ReplayFrame& f : frames) levels = std::max(levels, f.level);
  std::printf(
      "bench_render: per level: frames, median, p99, longest ms, frames in the tail (>= p99 %.2f ms)\n", p99);
  for (int level = 1; level <= levels; ++level) {
    std::vector<double> ms;
    int inTail = 0;
    for (const ReplayFrame& f : frames) {
      if (f.level != level) continue;
      ms.push_back(f.ms);
      inTail += f.ms >= p99 ? 1 : 0;
    }
    if (ms.empty()) continue;
    std::printf("bench_render:   level %2d: %5zu frames, median %5.2f, p99 %5.2f, longest %5.1f, tail %3d\n",
                level, ms.size(), Median(ms), Percentile(ms, 99), *std::max_element(ms.begin(), ms.end()),
                inTail);
  }
  // Where in a level the tail frames are: the level start, the 60 frames after it, later.
  int atStart = 0, nearStart = 0;
  {
    std::int64_t lastStart = -1000000;
    std::size_t k = 0;
    for (const ReplayFrame& f : frames) {
      if (f.levelStart) lastStart = f.frame;
      if (k < tail.size() && tail[k] == &f) {
        if (f.levelStart)
          ++atStart;
        else if (f.frame - lastStart <= 60)
          ++nearStart;
        ++k;
      }
    }
  }
  std::printf("bench_render: tail: %zu frames; %d level starts, %d within 60 frames after one, %zu later\n",
              tail.size(), atStart, nearStart, tail.size() - static_cast<std::size_t>(atStart + nearStart));
  // Per screen: the same numbers, and the median CPU time of all threads.
  std::printf(
      "bench_render: per screen: frames, median, p99 ms, frames in the tail, median CPU of all threads\n");
  for (const char* screen : {"race", "start screen", "paused", "results", "splash"}) {
    std::vector<double> ms, cpu;
    int inTail = 0;
    for (const ReplayFrame& f : frames) {
      if (std::string_view(ScreenOf(f)) != screen) continue;
      ms.push_back(f.ms);
      cpu.push_back(f.cpuAll);
      inTail += f.ms >= p99 ? 1 : 0;
    }
    if (ms.empty()) continue;
    std::printf("bench_render:   %-12s %5zu frames, median %5.2f, p99 %5.2f, tail %3d, CPU %5.2f\n", screen,
                ms.size(), Median(ms), Percentile(ms, 99), inTail, Median(cpu));
  }
  auto phases = [&](const char* what, const std::vector<const ReplayFrame*>& v) {
    std::printf(
        "bench_render: %s mean %.2f ms: engine %.2f, plan %.2f, UI %.2f, GL calls %.2f, present %.2f; CPU of "
        "all "
        "threads %.2f ms, of the frame's thread %.2f; %.1f preemptions; %.0f draw calls, %.0f triangles\n",
        what, mean(v, [](const ReplayFrame& f) { return f.ms; }),
        mean(v, [](const ReplayFrame& f) { return f.engine; }),
        mean(v, [](const ReplayFrame& f) { return f.plan; }),
        mean(v, [](const ReplayFrame& f) { return f.ui; }),
        mean(v, [](const ReplayFrame& f) { return f.gl; }),
        mean(v, [](const ReplayFrame& f) { return f.present; }),
        mean(v, [](const ReplayFrame& f) { return f.cpuAll; }),
        mean(v, [](const ReplayFrame& f) { return f.cpuMain; }),
        mean(v, [](const ReplayFrame& f) { return f.preempted; }),
        mean(v, [](const ReplayFrame& f) { return f.drawCalls; }),
        mean(v, [](const ReplayFrame& f) { return f.triangles; }));
  };
  phases("all frames:", all);
  phases("tail frames:", tail);
}

// Writes every frame of the replay as a line of tab-separated values (VORNING_BENCH_FRAMES=FILE).
void WriteFrames(const std::vector<ReplayFrame>& frames, const char* path) {
  FILE* f = std::fopen(path, "w");
  if (!f) {
    std::fprintf(stderr, "bench_render: cannot write %s\n", path);
    return;
  }
  std::fprintf(
      f,
      "frame\tlevel\tscene\tstart\tms\tengine\tplan\tui\tgl\tpresent\tcpu_all\tcpu_main\tpreempted\tdraws\t"
      "instances\ttriangles\ttransparent\tui_commands\tui_vertices\tscreens\n");
  for (const ReplayFrame& r : frames) {
    std::fprintf(
        f,
        "%lld\t%d\t%s\t%d\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%ld\t%d\t%d\t%d\t%d\t%d\t%d\t%s\n",
        static_cast<long long>(r.frame), r.level, r.scene.c_str(), r.levelStart ? 1 : 0, r.ms, r.engine,
        r.plan, r.ui, r.gl, r.present, r.cpuAll, r.cpuMain, r.preempted, r.drawCalls, r.instances,
        r.triangles, r.transparent, r.uiCommands, r.uiVertices, r.screens.c_str());
  }
  std::fclose(f);
}

// level-frame and hitch: the game's own runner from the boot scene with the bot playing, every
// frame drawn into the window and timed (the manual clock: 1/60 s of game time a frame, unpaced).
void ReplayLevels(Window& window) {
  namespace fs = std::filesystem;
  int levels = 14;
  if (const char* n = std::getenv("VORNING_BENCH_LEVELS")) levels = std::max(1, std::atoi(n));
  const char* framesFile = std::getenv("VORNING_BENCH_FRAMES");
  // VORNING_BENCH_SHOTS=DIR:F1,F2,...: pictures of those frames (DIR/frame-F.png), to see what they draw.
  std::string shotDir;
  std::vector<std::int64_t> shotFrames;
  if (const char* shots = std::getenv("VORNING_BENCH_SHOTS")) {
    std::string list = shots;
    const std::size_t colon = list.find(':');
    shotDir = list.substr(0, colon);
    for (std::size_t at = colon; at != std::string::npos && at + 1 < list.size();) {
      shotFrames.push_back(std::atoll(list.c_str() + at + 1));
      at = list.find(',', at + 1);
    }
  }
  const fs::path prefs =
      fs::temp_directory_path() / ("vorning_bench_render_" + std::to_string(getpid()) + ".db");
  app::RunOptions options;
  options.headless = true;  // the runner's loop and clock; the window is this program's
  options.seed = 1;
  options.prefs = prefs.string();
  options.autoplay = true;
  options.levels = levels;
  std::vector<ReplayFrame> frames;
  DrawKeySet drawKeys;  // every draw state the frames issued
  int warmUpFrames = 0, warmedUp = 0;
  double warmUpMs = 0.0, longestWarmUpFrame = 0.0;
  {
    app::Runner runner(options);
    if (runner.Prepare() != 0) {
      std::fprintf(stderr, "bench_render: the game cannot start; levels not replayed\n");
      return;
    }
    // VORNING_BENCH_FIRST=N starts the replay at level N (for looking at one level's frames).
    if (const char* first = std::getenv("VORNING_BENCH_FIRST"))
      Prefs::SetInt("Demo_Levels", std::max(0, std::atoi(first) - 1));
    World& world = runner.world();
    Renderer& renderer = world.System<Renderer>();
    renderer.Attach(window);
    renderer.RecordDrawKeys(&drawKeys);
    if (!std::getenv("VORNING_BENCH_NO_WARMUP")) renderer.SetWarmUpList(app::ReadWarmUpList());
    bool started = false, levelStart = false;
    int level = 0;
    std::string scene = "Boot";
    const int listener = SceneManager::AddLoadedListener([&](const engine::Scene& s, LoadSceneMode) {
      scene = s.name;
      if (s.name == "GamePlay") {
        started = levelStart = true;
        ++level;
      }
    });
    frames.reserve(60000);
    for (;;) {
      window.PollEvents(world);
      const std::int64_t next = world.time().frameCount + 1;
      if (std::find(shotFrames.begin(), shotFrames.end(), next) != shotFrames.end())
        renderer.RequestScreenshot(shotDir + "/frame-" + std::to_string(next) + ".png");
      const double cpu0 = CpuMs(), main0 = ThreadCpuMs();
      const long switches0 = InvoluntarySwitches();
      const auto t0 = std::chrono::steady_clock::now();
      const bool more = runner.Step();
      const double ms = MsSince(t0);
      if (renderer.lastFrame().warmedUp > 0) {
        ++warmUpFrames;
        warmedUp += renderer.lastFrame().warmedUp;
        warmUpMs += renderer.lastFrame().warmUpMs;
        longestWarmUpFrame = std::max(longestWarmUpFrame, ms);
        if (started) std::printf("bench_render: warm-up draws after the splash (frame %lld)\n",
                                 static_cast<long long>(world.time().frameCount));
      }
      if (started) {
        ReplayFrame f;
        f.cpuAll = CpuMs() - cpu0;
        f.cpuMain = ThreadCpuMs() - main0;
        f.preempted = InvoluntarySwitches() - switches0;
        const Renderer::Stats& st = renderer.lastFrame();
        f.frame = world.time().frameCount;
        f.level = level;
        f.scene = scene;
        f.levelStart = levelStart;
        f.ms = ms;
        f.plan = st.planMs;
        f.ui = st.uiMs;
        f.gl = st.drawMs;
        f.present = st.presentMs;
        f.engine = ms - st.planMs - st.uiMs - st.drawMs - st.presentMs;
        f.drawCalls = st.drawCalls;
        f.instances = st.instances;
        f.triangles = st.triangles;
        f.transparent = st.transparent;
        CountUi(world, f);
        if (ms > 25.0) {
          std::printf(
              "bench_render: slow frame %lld (%s%s): %.1f ms, of it the engine %.1f, plan %.1f, UI %.1f, GL "
              "calls %.1f, present %.1f; CPU of all threads %.1f ms, %ld preemptions\n",
              static_cast<long long>(f.frame), scene.c_str(), levelStart ? ", a level start" : "", ms,
              f.engine, f.plan, f.ui, f.gl, f.present, f.cpuAll, f.preempted);
        }
        frames.push_back(std::move(f));
        levelStart = false;
      }
      if (!more) break;
    }
    SceneManager::RemoveLoadedListener(listener);
    renderer.RecordDrawKeys(nullptr);
    renderer.Detach();
  }
  std::error_code ec;
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(prefs.string() + suffix, ec);
  std::vector<double> ms, starts;
  double longest = 0.0;
  std::string longestWhere;
  for (const ReplayFrame& f : frames) {
    ms.push_back(f.ms);
    if (f.levelStart) starts.push_back(f.ms);
    if (f.ms > longest) {
      longest = f.ms;
      longestWhere =
          (f.levelStart ? "a level start, frame " : f.scene + ", frame ") + std::to_string(f.frame);
    }
  }
  const double p99 = Percentile(ms, 99);
  std::printf(
      "bench_render: %d levels replayed, %zu frames after the splash: median %.2f ms, p99 %.2f ms, "
      "longest %.1f ms (%s); level starts: longest %.1f ms\n",
      levels, frames.size(), Median(ms), p99, longest, longestWhere.c_str(),
      starts.empty() ? 0.0 : *std::max_element(starts.begin(), starts.end()));
  std::printf(
      "bench_render: warm-up: %d draw states over %d frames, %.1f ms in all, longest of those frames %.1f "
      "ms; the frames issued %zu draw states\n",
      warmedUp, warmUpFrames, warmUpMs, longestWarmUpFrame, drawKeys.size());
  if (const char* file = std::getenv("VORNING_BENCH_DRAW_STATES")) {
    if (FILE* f = std::fopen(file, "w")) {
      std::fputs(
          "# The draw states the game's frames use, one a line: the renderer prepares them while the\n"
          "# splash shows its bar (app/WarmUp.h). Written by bench_render from its replay of the levels:\n"
          "#   VORNING_BENCH_PART=levels VORNING_BENCH_NO_WARMUP=1 \\\n"
          "#   VORNING_BENCH_DRAW_STATES=assets/draw-states.txt build/bench/bench/render/bench_render\n"
          "# A test (DrawStatesTest) fails when a level replay draws a state that is not here.\n",
          f);
      std::fputs(FormatDrawKeys(drawKeys.keys()).c_str(), f);
      std::fclose(f);
    }
  }
  ReportTail(frames, p99);
  if (framesFile) WriteFrames(frames, framesFile);
  // The frames' CPU time over all threads (the program's and the rasteriser's): what the content
  // costs, without the time a frame waits for a core on a busy machine.
  std::vector<double> cpu;
  for (const ReplayFrame& f : frames) cpu.push_back(f.cpuAll);
  bench::ReportFigure("level-frame-cpu", Percentile(cpu, 99), "ms",
                      "p99 of the replayed frames' CPU time over all threads");
  bench::ReportGoal("level-frame", p99, "ms", "<", 12.0);
  bench::ReportGoal("hitch", longest, "ms", "<", 33.0);
}

}  // namespace

int main(int argc, char** argv) {
  EnsureDisplay(argc, argv);
  setenv("LP_NUM_THREADS", "2", 0);
  WindowSettings ws;
  ws.vsync = false;
  std::string why;
  std::unique_ptr<Window> window = Window::Open(ws, &why);
  if (!window) {
    std::fprintf(stderr, "bench_render: no window (%s); nothing measured\n", why.c_str());
    return 0;
  }
  std::printf("bench_render: %s, %d x %d\n", window->description().c_str(), window->drawableWidth(),
              window->drawableHeight());
  g_Window = window.get();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();

  // VORNING_BENCH_PART=floor or levels runs only that part (for profiling one of them).
  const std::string part = std::getenv("VORNING_BENCH_PART") ? std::getenv("VORNING_BENCH_PART") : "";
  if (part.empty() || part == "floor") RenderAgainstFloor(*window);
  if (part.empty() || part == "levels") ReplayLevels(*window);
  return 0;
}
