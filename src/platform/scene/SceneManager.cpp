/*
 * Keeps a process-wide registry of scene builders and, for each world, a loader that turns load
 * and unload requests into created and destroyed objects. The static functions look up the current
 * world's loader and hand it the work. Requests pass through one queue, drained at once between
 * frames and otherwise at the frame end; background loads wait in a second queue of which only the
 * front advances. Both queues end in the same build step, which destroys, builds, then notifies
 * listeners. A shared flag marks that step as running, so requests made by its callbacks queue up
 * instead of nesting.
 */
#include "scene/SceneManager.h"

#include <algorithm>
#include <deque>
#include <exception>
#include <map>
#include <optional>

#include "engine/Log.h"
#include "engine/Trace.h"

namespace engine {

namespace {

// Built on the first call, so code running during static initialisation can already register. The
// transparent comparator lets a string_view be looked up without making a string.
std::map<std::string, SceneManager::Builder, std::less<>>& Registry() {
  static std::map<std::string, SceneManager::Builder, std::less<>> r;
  return r;
}

// More loads than this taking effect back to back (a scene whose Awake loads a scene whose Awake
// loads ...) wait for the next frame end, so a cycle cannot hang the program between frames.
constexpr int kMaxLoadsAtOnce = 32;
constexpr float kHeldProgress = 0.9f;

// An unload ignores `mode`.
struct Request {
  enum class Kind { Load, Unload };
  Kind kind = Kind::Load;
  std::string name;
  LoadSceneMode mode = LoadSceneMode::Single;
};

// `op` is shared with the caller, who reads the progress and may hold back activation through it.
// `frames` counts only frame ends spent at the front of the queue.
struct BackgroundLoad {
  std::string name;
  LoadSceneMode mode;
  std::shared_ptr<AsyncOperation> op;
  int frames = 0;
};

// `owned` is needed because a weak_ptr that was never set also reads as expired; without the flag,
// listeners with no owner would be dropped at the first notification.
struct Listener {
  int id;
  SceneManager::LoadedListener fn;
  bool owned;
  std::weak_ptr<char> owner;
};

// The per-world side of scene loading: which scenes are loaded, what waits to take effect, and
// the listeners. Created on first use through World::System.
class SceneLoader : public Subsystem {
 public:
  // The list starts with the world's current scene, unnamed, so it is not empty before the first
  // load. An additive first load therefore gives two loaded scenes.
  explicit SceneLoader(World& world) : m_World(world) { m_Loaded.push_back({world.activeScene(), ""}); }

  // The second pass picks up requests made while a background scene was being built or announced,
  // so they take effect in this frame end.
  void FrameEnd() override {
    ApplyPending();
    AdvanceBackground();
    ApplyPending();
  }

  void Ask(Request r) {
    m_Pending.push_back(std::move(r));
    if (CanApplyNow()) ApplyPending();
  }

  std::shared_ptr<AsyncOperation> AskInBackground(std::string name, LoadSceneMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    op->progress = 0.0f;
    op->isDone = false;
    op->allowSceneActivation = true;
    m_Background.push_back({std::move(name), mode, op, 0});
    return op;
  }

  // The fallback covers an active scene id that the world has but this list does not.
  Scene Active() const {
    for (const Scene& s : m_Loaded) {
      if (s.handle == m_World.activeScene()) return s;
    }
    return {m_World.activeScene(), ""};
  }
  const std::vector<Scene>& Loaded() const { return m_Loaded; }

  int AddListener(SceneManager::LoadedListener fn, const Object* owner) {
    Listener l{m_NextListener++, std::move(fn), owner != nullptr, {}};
    if (owner) l.owner = owner->LifeToken();
    m_Listeners.push_back(std::move(l));
    return m_Listeners.back().id;
  }
  void RemoveListener(int id) {
    std::erase_if(m_Listeners, [id](const Listener& l) { return l.id == id; });
  }

  int asyncFrames = 6;

 private:
  // All three conditions matter: Awake can run after construction has ended but while a load is
  // still being applied, and then only `m_Applying` keeps a new request queued.
  bool CanApplyNow() const { return !m_World.InFrame() && !m_World.IsConstructing() && !m_Applying; }

  void ApplyPending() {
    if (m_Applying || m_World.IsShuttingDown()) return;
    m_Applying = true;
    int done = 0;
    while (!m_Pending.empty() && done < kMaxLoadsAtOnce) {
      // Taken out of the queue before it runs, since the callbacks may append further requests.
      Request r = std::move(m_Pending.front());
      m_Pending.pop_front();
      if (r.kind == Request::Kind::Load) {
        Perform(r.name, r.mode);
      } else {
        Unload(r.name);
      }
      ++done;
    }
    if (!m_Pending.empty()) {
      Log::Warning("Scene loads keep asking for more loads; the rest wait for the next frame.");
    }
    m_Applying = false;
  }

  // With 6 frames the progress goes 0.15, 0.3, 0.45 and so on to 0.9 at the sixth frame end, which
  // also activates the scene if that is allowed. The last step assigns the constant itself, so
  // rounding cannot leave progress just below the threshold.
  void AdvanceBackground() {
    if (m_Background.empty() || m_World.IsShuttingDown()) return;
    BackgroundLoad& head = m_Background.front();
    if (head.op->progress < kHeldProgress) {
      head.frames += 1;
      const int n = std::max(1, asyncFrames);
      head.op->progress = head.frames >= n
                              ? kHeldProgress
                              : kHeldProgress * static_cast<float>(head.frames) / static_cast<float>(n);
    }
    if (head.op->progress < kHeldProgress || !head.op->allowSceneActivation) return;
    // Moved out and popped first: the builder may start background loads, which changes the deque
    // `head` refers into.
    BackgroundLoad load = std::move(head);
    m_Background.pop_front();
    m_Applying = true;
    Perform(load.name, load.mode);
    m_Applying = false;
    // Set even when the build failed or the name was no longer registered, so isDone means
    // finished, not succeeded.
    load.op->progress = 1.0f;
    load.op->isDone = true;
  }

  // Looks the name up again because the registry may have changed since the request was queued.
  // Handles count up from 1 and are not reused, even after a failed build.
  void Perform(const std::string& name, LoadSceneMode mode) {
    auto& registry = Registry();
    auto it = registry.find(name);
    if (it == registry.end()) {
      Log::Error("Scene '" + name + "' is not registered; nothing loaded.");
      return;
    }
    SceneManager::Builder builder = it->second;  // the builder may register scenes itself
    if (mode == LoadSceneMode::Single) {
      for (const Scene& s : m_Loaded) m_World.DestroyScene(s.handle);
      m_Loaded.clear();
      m_World.FlushDestroyed();
    }
    const int previousActive = m_World.activeScene();
    const Scene scene{m_NextScene++, name};
    m_Loaded.push_back(scene);
    m_World.SetActiveScene(scene.handle);
    // The exception is caught inside the construction scope and only recorded; the cleanup waits
    // until the scope has closed.
    std::optional<std::string> failure;
    {
      World::ConstructionScope scope(m_World);
      try {
        builder(m_World);
      } catch (const std::exception& e) {
        failure = e.what();
      } catch (...) {
        failure = "unknown exception";
      }
    }
    if (failure) {
      Log::Error("Scene '" + name + "' failed to build (" + *failure + "); its objects are removed.");
      m_World.DestroyScene(scene.handle);
      m_World.FlushDestroyed();
      // After a failed single load the emptied scene stays listed and active, because the earlier
      // scenes are already gone and the list must not become empty. A failed additive load leaves
      // the list as it was.
      if (mode == LoadSceneMode::Additive) {
        std::erase(m_Loaded, scene);
        m_World.SetActiveScene(previousActive);
      }
      return;
    }
    if (mode == LoadSceneMode::Additive) m_World.SetActiveScene(previousActive);
    if (Trace::On()) Trace::Emit("scene", {{"event", "loaded"}, {"name", name}, {"mode", ToString(mode)}});
    Notify(scene, mode);
  }

  // Names are matched when the request is applied, so a scene queued for loading just before can
  // be unloaded. If a name is loaded twice, the earliest goes.
  void Unload(const std::string& name) {
    auto it = std::find_if(m_Loaded.begin(), m_Loaded.end(), [&](const Scene& s) { return s.name == name; });
    if (it == m_Loaded.end()) {
      Log::Error("Scene '" + name + "' is not loaded; nothing unloaded.");
      return;
    }
    if (m_Loaded.size() == 1) {
      Log::Error("Scene '" + name + "' is the only loaded scene; it stays.");
      return;
    }
    const Scene scene = *it;
    m_Loaded.erase(it);
    m_World.DestroyScene(scene.handle);
    m_World.FlushDestroyed();
    // The oldest remaining scene takes over; the size check above guarantees there is one.
    if (m_World.activeScene() == scene.handle) m_World.SetActiveScene(m_Loaded.front().handle);
    if (Trace::On()) Trace::Emit("scene", {{"event", "unloaded"}, {"name", name}});
  }

  // Walks a snapshot of ids and finds each again, since a callback may add or remove listeners and
  // so move the vector's elements. One removed midway is skipped; one added midway first hears of
  // the next load.
  void Notify(const Scene& scene, LoadSceneMode mode) {
    std::erase_if(m_Listeners, [](const Listener& l) { return l.owned && l.owner.expired(); });
    std::vector<int> ids;
    for (const Listener& l : m_Listeners) ids.push_back(l.id);
    for (int id : ids) {
      auto it = std::find_if(m_Listeners.begin(), m_Listeners.end(),
                             [id](const Listener& l) { return l.id == id; });
      if (it == m_Listeners.end() || (it->owned && it->owner.expired())) continue;
      SceneManager::LoadedListener fn = it->fn;  // the listener may remove itself
      fn(scene, mode);
    }
  }

  World& m_World;
  std::vector<Scene> m_Loaded;
  std::deque<Request> m_Pending;
  std::deque<BackgroundLoad> m_Background;
  std::vector<Listener> m_Listeners;
  int m_NextScene = 1;
  int m_NextListener = 1;
  bool m_Applying = false;
};

// Without a world this logs an error; during shutdown it returns null silently, so late calls from
// destructors do not create a loader. Callers then fall back to a default result.
SceneLoader* CurrentLoader(const char* what) {
  World* w = World::CurrentOrNull();
  if (!w) {
    Log::Error(std::string("SceneManager::") + what + " needs a world.");
    return nullptr;
  }
  if (w->IsShuttingDown()) return nullptr;
  return &w->System<SceneLoader>();
}

bool Known(std::string_view name) {
  if (Registry().contains(name)) return true;
  Log::Error("Scene '" + std::string(name) + "' is not registered; nothing loaded.");
  return false;
}
}  // namespace

const char* ToString(LoadSceneMode mode) { return mode == LoadSceneMode::Single ? "Single" : "Additive"; }

void SceneManager::Register(std::string name, Builder builder) {
  Registry()[std::move(name)] = std::move(builder);
}

bool SceneManager::IsRegistered(std::string_view name) { return Registry().contains(name); }

// Sorted by name, as the map keeps them, not in order of registration.
std::vector<std::string> SceneManager::RegisteredNames() {
  std::vector<std::string> out;
  for (auto& [name, builder] : Registry()) out.push_back(name);
  return out;
}

void SceneManager::ClearRegistry() { Registry().clear(); }

void SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
  if (!Known(name)) return;
  if (SceneLoader* l = CurrentLoader("LoadScene")) l->Ask({Request::Kind::Load, std::string(name), mode});
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
  if (!Known(name)) return nullptr;
  SceneLoader* l = CurrentLoader("LoadSceneAsync");
  return l ? l->AskInBackground(std::string(name), mode) : nullptr;
}

// Does not consult the registry: a loaded scene can be unloaded after its builder is forgotten.
void SceneManager::UnloadScene(std::string_view name) {
  if (SceneLoader* l = CurrentLoader("UnloadScene")) {
    l->Ask({Request::Kind::Unload, std::string(name), LoadSceneMode::Additive});
  }
}

Scene SceneManager::GetActiveScene() {
  SceneLoader* l = CurrentLoader("GetActiveScene");
  return l ? l->Active() : Scene{};
}

std::vector<Scene> SceneManager::LoadedScenes() {
  SceneLoader* l = CurrentLoader("LoadedScenes");
  return l ? l->Loaded() : std::vector<Scene>{};
}

int SceneManager::sceneCount() { return static_cast<int>(LoadedScenes().size()); }

// Real ids start at 1, so the 0 returned without a loader matches no listener when passed to
// removal.
int SceneManager::AddLoadedListener(LoadedListener listener) {
  SceneLoader* l = CurrentLoader("AddLoadedListener");
  return l ? l->AddListener(std::move(listener), nullptr) : 0;
}

int SceneManager::AddLoadedListener(const Object& owner, LoadedListener listener) {
  SceneLoader* l = CurrentLoader("AddLoadedListener");
  return l ? l->AddListener(std::move(listener), &owner) : 0;
}

void SceneManager::RemoveLoadedListener(int id) {
  if (SceneLoader* l = CurrentLoader("RemoveLoadedListener")) l->RemoveListener(id);
}

int SceneManager::asyncLoadFrames() {
  SceneLoader* l = CurrentLoader("asyncLoadFrames");
  return l ? l->asyncFrames : 0;
}

// Read afresh at each step, so a change also affects a background load already under way.
void SceneManager::SetAsyncLoadFrames(int frames) {
  if (SceneLoader* l = CurrentLoader("SetAsyncLoadFrames")) l->asyncFrames = std::max(1, frames);
}

}  // namespace engine
