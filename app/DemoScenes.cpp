// The demo scenes of the runner: enough game to see the loop, the background scene load, the
// preferences store, event channels, reachability and pause at work in a trace.

#include "app/Hooks.h"
#include "core/EventChannels.h"
#include "engine/Engine.h"
#include "prefs/Prefs.h"
#include "scene/SceneManager.h"
#include "services/Application.h"

namespace app {

namespace {

using namespace engine;

// Watches reachability once a second of real time and reports pause and resume.
struct DemoWatcher : Component {
  void Start() override { StartRoutine(Watch()); }
  Routine Watch() {
    for (;;) {
      Application::internetReachability();  // a change shows in the trace
      co_await WaitForSecondsRealtime{1.0f};
    }
  }
  void OnApplicationPause(bool paused) override { Log::Info(paused ? "Demo paused." : "Demo resumed."); }
};

// First scene: counts the runs in the preferences, then loads "DemoSecond" in the background,
// holds it at 0.9 for half a second of real time and lets it in.
struct DemoBoot : Component {
  void Start() override { StartRoutine(Boot()); }
  Routine Boot() {
    const int runs = Prefs::GetInt("DemoRuns", 0) + 1;
    Prefs::SetInt("DemoRuns", runs);
    Log::Info("Demo run " + std::to_string(runs) + ".");
    Assets::Get<Vorning::IntEventChannelSO>("DemoRunCount").RaiseEvent(runs);
    auto load = SceneManager::LoadSceneAsync("DemoSecond");
    load->allowSceneActivation = false;
    while (load->progress < 0.9f) co_await NextFrame{};
    co_await WaitForSecondsRealtime{0.5f};
    load->allowSceneActivation = true;
  }
};

// Second scene: notes that it came up.
struct DemoSecond : Component {
  void Start() override {
    Prefs::SetString("DemoLastScene", SceneManager::GetActiveScene().name);
    Log::Info("Demo second scene is active.");
    Assets::Get<Vorning::StringEventChannelSO>("DemoSceneName")
        .RaiseEvent(SceneManager::GetActiveScene().name);
    Assets::Get<Vorning::VoidEventChannelSO>("DemoReady").RaiseEvent();
  }
};

}  // namespace

void RegisterDemoScenes() {
  SceneManager::Register("Demo", [](World& w) {
    BuildShowcase(w, true);  // something to look at in a window, through both scenes
    w.CreateObject("DemoBoot").AddComponent<DemoBoot>();
    GameObject& watcher = w.CreateObject("DemoWatcher");
    watcher.AddComponent<DemoWatcher>();
    w.DontDestroyOnLoad(watcher);
  });
  SceneManager::Register("DemoSecond",
                         [](World& w) { w.CreateObject("DemoSecond").AddComponent<DemoSecond>(); });
}

}  // namespace app
