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
//   goal hitch            the longest of those frames.
// VORNING_BENCH_SHOT=FILE also writes what the 2,000-mesh scene looks like; VORNING_BENCH_LEVELS=N
// replays only the first N levels; VORNING_BENCH_PART=floor (or levels) runs only that part.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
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
#include "render/DrawKeys.h"
#include "render/FramePlan.h"
#include "render/Renderer.h"
#include "render/Window.h"
#include "scene/SceneManager.h"
#include "ui/Ui.h"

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

// level-frame and hitch: the game's own runner from the boot scene with the bot playing, every
// frame drawn into the window and timed (the manual clock: 1/60 s of game time a frame, unpaced).
void ReplayLevels(Window& window) {
  namespace fs = std::filesystem;
  int levels = 14;
  if (const char* n = std::getenv("VORNING_BENCH_LEVELS")) levels = std::max(1, std::atoi(n));
  const fs::path prefs =
      fs::temp_directory_path() / ("vorning_bench_render_" + std::to_string(getpid()) + ".db");
  app::RunOptions options;
  options.headless = true;  // the runner's loop and clock; the window is this program's
  options.seed = 1;
  options.prefs = prefs.string();
  options.autoplay = true;
  options.levels = levels;
  std::vector<double> frames;
  std::vector<double> starts;  // the frame of each level start
  double longest = 0.0;
  std::string longestWhere;
  DrawKeySet drawKeys;  // every draw state the frames issued
  int warmUpFrames = 0, warmedUp = 0;
  double warmUpMs = 0.0, longestWarmUpFrame = 0.0;
  {
    app::Runner runner(options);
    if (runner.Prepare() != 0) {
      std::fprintf(stderr, "bench_render: the game cannot start; levels not replayed\n");
      return;
    }
    World& world = runner.world();
    Renderer& renderer = world.System<Renderer>();
    renderer.Attach(window);
    renderer.RecordDrawKeys(&drawKeys);
    if (!std::getenv("VORNING_BENCH_NO_WARMUP")) renderer.SetWarmUpList(app::ReadWarmUpList());
    bool started = false, levelStart = false;
    std::string scene = "Boot";
    const int listener = SceneManager::AddLoadedListener([&](const engine::Scene& s, LoadSceneMode) {
      scene = s.name;
      if (s.name == "GamePlay") started = levelStart = true;
    });
    for (;;) {
      window.PollEvents(world);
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
        frames.push_back(ms);
        if (ms > 25.0) {
          const Renderer::Stats& st = renderer.lastFrame();
          std::printf(
              "bench_render: slow frame %lld (%s%s): %.1f ms, of it the engine %.1f, plan %.1f, UI %.1f, GL "
              "calls %.1f, present %.1f\n",
              static_cast<long long>(world.time().frameCount), scene.c_str(),
              levelStart ? ", a level start" : "", ms, ms - st.planMs - st.uiMs - st.drawMs - st.presentMs,
              st.planMs, st.uiMs, st.drawMs, st.presentMs);
        }
        if (levelStart) starts.push_back(ms);
        if (ms > longest) {
          longest = ms;
          longestWhere = (levelStart ? "a level start, frame " : scene + ", frame ") +
                         std::to_string(world.time().frameCount);
        }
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
  std::printf(
      "bench_render: %d levels replayed, %zu frames after the splash: median %.2f ms, p99 %.2f ms, "
      "longest %.1f ms (%s); level starts: longest %.1f ms\n",
      levels, frames.size(), Median(frames), Percentile(frames, 99), longest, longestWhere.c_str(),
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
  bench::ReportGoal("level-frame", Percentile(frames, 99), "ms", "<", 12.0);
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
