// The windowed run mode: a window with the renderer attached, the real clock (or, with
// --fixed-step, the manual one: the same pictures at the same times on a fast or a slow machine),
// window input for the UI, --screenshot FILE --at SECONDS, and the script's `screenshot FILE`
// command.

#include <chrono>
#include <memory>
#include <thread>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/GameObject.h"
#include "graphics/Screen.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "ui/UiPath.h"
#endif

#include "app/Hooks.h"
#include "app/Runner.h"
#include "audio/AudioSystem.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "render/BrowserLoop.h"
#include "render/Renderer.h"
#include "app/WarmUp.h"
#include "render/Window.h"
#include "services/Application.h"
#include "serviceui/ServiceViews.h"
#include "ui/EventSystem.h"
#include "ui/WindowInput.h"

namespace app {

namespace {

#if defined(__EMSCRIPTEN__)
// The world of the page's run, for the page's questions between frames (vorning_tap_targets).
engine::World*& PageWorld() {
  static engine::World* world = nullptr;
  return world;
}
#endif

// The window opened by `available` and used by `loop`.
std::unique_ptr<engine::Window>& OpenWindow() {
  static std::unique_ptr<engine::Window> window;
  return window;
}

bool Available(const RunOptions& options, std::string* why) {
  engine::WindowSettings settings;
  settings.title = "Vorning Racer";
  settings.width = options.windowWidth;
  settings.height = options.windowHeight;
  OpenWindow() = engine::Window::Open(settings, why);
  if (!OpenWindow()) return false;
  engine::AudioSystem::PreferSdlDevice(true);  // the world's sound then goes to the sound card
  return true;
}

int Loop(Runner& runner) {
  std::unique_ptr<engine::Window> window = std::move(OpenWindow());
  if (!window) return 1;
  engine::World& world = runner.world();
  const RunOptions& options = runner.options();
  if (!options.fixedStep) world.SetClock(std::make_unique<engine::RealClock>());
  engine::Renderer& renderer = world.System<engine::Renderer>();
  try {
    renderer.Attach(*window);
    renderer.SetWarmUpList(ReadWarmUpList());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vorning: the renderer cannot start on this OpenGL: %s\n", e.what());
    return 1;
  }
  engine::Log::Info("Window " + std::to_string(window->drawableWidth()) + " x " +
                    std::to_string(window->drawableHeight()) + ", " + window->description() + ".");
  engine::EventSystem& events = engine::EventSystem::Of(world);
  engine::Window* w = window.get();
  window->SetEventHook([events = &events, w](const engine::WindowEvent& e) {
    return engine::FeedWindowInput(*events, e, w->windowSize());
  });
  window->SetPauseHandler([](bool paused) { engine::Application::SetPaused(paused); });
  engine::services::InstallServiceViews(world);  // full-screen ads, banners, forms, toasts

  // One turn of the loop; false when the run is over. What it uses is held apart from this
  // function's stack: in the browser build that stack is gone before the first frame.
  struct FrameState {
    engine::Window* window;
    engine::World* world;
    engine::Renderer* renderer;
    Runner* runner;
    bool shotAsked = false;
  };
  auto state = std::make_shared<FrameState>(FrameState{window.get(), &world, &renderer, &runner});
  auto frame = [state]() {
    FrameState& f = *state;
    const RunOptions& options = f.runner->options();
    f.window->PollEvents(*f.world);
    if (f.window->quitRequested()) return false;
    if (options.screenshot && !f.shotAsked && f.world->time().unscaledTime + 1e-9 >= options.screenshotAt) {
      f.renderer->RequestScreenshot(*options.screenshot);  // written by the frame that follows
      f.shotAsked = true;
    }
    if (!f.runner->Step()) return false;
    return !f.shotAsked;
  };
#if defined(__EMSCRIPTEN__)
  // The browser calls the frames, one per display frame; the page runs until it is closed (the
  // window is never closed here, so it stays open for them).
  window.release();
  PageWorld() = &world;
  engine::RunBrowserFrames(frame);
#else
  // Without vertical sync (a virtual display) and without a target frame rate, frames are paced to
  // the display's rate so the loop does not spin.
  const auto slot = std::chrono::duration<double>(1.0 / window->displayRate());
  auto next = std::chrono::steady_clock::now();
  while (frame()) {
    if (!options.fixedStep && world.time().targetFrameRate <= 0) {
      next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(slot);
      auto now = std::chrono::steady_clock::now();
      if (next > now) {
        std::this_thread::sleep_until(next);
      } else {
        next = now;  // late (vertical sync or a slow frame): no catching up
      }
    }
  }
#endif
  renderer.Detach();
  return 0;
}

}  // namespace

void RegisterWindowedFrontEnd() { SetWindowedFrontEnd({Available, Loop}); }

void RegisterRenderScriptHandlers(ScriptHost& script) {
  script.SetHandler("screenshot", [](const ScriptCommand& c) {
    engine::World* world = engine::World::CurrentOrNull();
    engine::Renderer* renderer = world ? world->FindSystem<engine::Renderer>() : nullptr;
    if (!renderer || !renderer->attached()) {
      engine::Log::Warning("screenshot " + c.argument + ": no window in this run, nothing written.");
      return;
    }
    renderer->RequestScreenshot(c.argument);
  });
}

}  // namespace app

#if defined(__EMSCRIPTEN__)
// What a player can tap now, for the page (Module.vorningTapTargets in web/pre.js turns it into
// page coordinates): {"screen": [w, h], "targets": [{"path", "label", "interactable", "rect":
// [x, y, w, h]}]}, the rects in screen pixels from the bottom-left. Called between frames.
extern "C" EMSCRIPTEN_KEEPALIVE const char* vorning_tap_targets() {
  static std::string answer;
  nlohmann::json targets = nlohmann::json::array();
  if (engine::World* world = app::PageWorld()) {
    for (const engine::TapTarget& t : engine::EventSystem::Of(*world).TapTargets()) {
      targets.push_back({{"path", t.path},
                         {"label", t.label},
                         {"interactable", t.interactable},
                         {"rect", {t.rect.x, t.rect.y, t.rect.width, t.rect.height}}});
    }
  }
  const nlohmann::json out = {{"screen", {engine::Screen::width(), engine::Screen::height()}}, {"targets", targets}};
  answer = out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return answer.c_str();
}

// One UI object by its path (Module.vorningUiObject): {"screen", "found", "active", "text" (its own
// text, "" for none), "rect"}, inactive objects found too. Called between frames.
extern "C" EMSCRIPTEN_KEEPALIVE const char* vorning_ui_object(const char* path) {
  static std::string answer;
  nlohmann::json out = {{"screen", {engine::Screen::width(), engine::Screen::height()}}, {"found", false}};
  engine::World* world = app::PageWorld();
  engine::GameObject* go = world && path ? engine::FindByPath(*world, path) : nullptr;
  if (engine::RectTransform* rt = go ? go->GetComponent<engine::RectTransform>() : nullptr) {
    engine::EventSystem::Of(*world).LayoutAll();
    const engine::Rect r = rt->worldRect();
    const engine::Text* text = go->GetComponent<engine::Text>();
    out["found"] = true;
    out["active"] = go->activeInHierarchy();
    out["text"] = text ? text->text() : std::string();
    out["rect"] = {r.x, r.y, r.width, r.height};
  }
  answer = out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return answer.c_str();
}
#endif
