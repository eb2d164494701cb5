// Frame time of the renderer: 2,000 primitive meshes along a track seen by the race camera and the
// race HUD on a full-screen canvas, at
// 540 x 960, on software rendering with two threads (LP_NUM_THREADS=2, as on a small phone-class
// machine). Without a display the benchmark starts itself again under xvfb-run.
//
// Goal lines: the median and the 99th percentile of whole frames (engine frame, drawing, showing).
// VORNING_BENCH_SHOT=FILE also writes what the scene looks like.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "Goals.h"
#include "engine/Engine.h"
#include "graphics/Camera.h"
#include "graphics/Graphics.h"
#include "graphics/Light.h"
#include "graphics/MeshRenderer.h"
#include "graphics/ParticleSystem.h"
#include "render/Renderer.h"
#include "render/Window.h"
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

  // The goal figures, from one run of whole frames after a warm-up.
  std::vector<double> samples;
  double plan = 0, ui = 0, draw = 0, present = 0;
  {
    Scene scene(*window);
    for (int i = 0; i < 30; ++i) scene.world.Frame();
    timespec c0{}, c1{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c0);
    for (int i = 0; i < 400; ++i) {
      auto t0 = std::chrono::steady_clock::now();
      scene.world.Frame();
      auto t1 = std::chrono::steady_clock::now();
      samples.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
      plan += scene.renderer->lastFrame().planMs;
      ui += scene.renderer->lastFrame().uiMs;
      draw += scene.renderer->lastFrame().drawMs;
      present += scene.renderer->lastFrame().presentMs;
    }
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c1);
    double cpu = (static_cast<double>(c1.tv_sec - c0.tv_sec) * 1e3 +
                  static_cast<double>(c1.tv_nsec - c0.tv_nsec) / 1e6);
    // All threads together (the program's and the software rasteriser's): steadier than wall time
    // on a busy machine.
    std::printf("bench_render: %.2f ms of CPU per frame over all threads\n", cpu / 400);
    std::printf("bench_render: mean plan %.2f ms, UI meshes %.2f ms, GL calls %.2f ms, present %.2f ms\n",
                plan / 400, ui / 400, draw / 400, present / 400);
    if (const char* shot = std::getenv("VORNING_BENCH_SHOT")) scene.renderer->SaveScreenshot(shot);
    std::printf("bench_render: %d draw calls, %d objects, %d triangles, %d culled per frame\n",
                scene.renderer->lastFrame().drawCalls, scene.renderer->lastFrame().instances,
                scene.renderer->lastFrame().triangles, scene.renderer->lastFrame().culled);
    scene.renderer->Detach();
  }
  std::sort(samples.begin(), samples.end());
  double median = samples[samples.size() / 2];
  double p99 = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
  bench::ReportGoal("render-frame", median, "ms", "<", 8.0);
  bench::ReportGoal("render-frame-p99", p99, "ms", "<", 16.7);
  return 0;
}
