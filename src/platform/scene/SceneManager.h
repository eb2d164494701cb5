#pragma once
// Scenes by name: a registry of builders, and loading that replaces the loaded scenes (objects kept
// with World::DontDestroyOnLoad survive), adds to them, or happens in the background with the
// activation held back. Game code calls the static functions; they act on World::Current().
//
// When a load takes effect:
// - asked for between frames (start-up, tests), at once, before the call returns;
// - asked for during a frame, or from a callback of a load that is taking effect, at the end of
//   that frame (after the removal step) or right after the current load, in the order asked.
// A load that replaces the scenes first removes their objects (OnDisable, OnDestroy), then builds
// the new scene inside a World::ConstructionScope (Awake and OnEnable once the whole scene exists),
// then sends the scene-loaded notification; the new objects get Start at the next frame.
//
// Background loads advance once per frame end (real frames, so a time scale of 0 does not stop
// them): progress rises to 0.9 over asyncLoadFrames() frames, stays there while
// allowSceneActivation is false, and the scene is activated at the first frame end that finds it
// allowed; then isDone is true and progress 1. Background loads are served one at a time in the
// order asked, so one held back at 0.9 keeps the later ones at 0.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/World.h"

namespace engine {

enum class LoadSceneMode { Single, Additive };
const char* ToString(LoadSceneMode mode);

// A loaded scene as game code sees it. `handle` is the scene id of its objects
// (GameObject::scene()); 0 is the unnamed scene objects belong to before any load.
struct Scene {
  int handle = 0;
  std::string name;
  bool IsValid() const { return handle >= 0; }
  friend bool operator==(const Scene& a, const Scene& b) { return a.handle == b.handle; }
};

class SceneManager {
 public:
  // Builds the scene's objects into the world. Runs with the new scene active, inside a
  // construction scope; objects it creates belong to the new scene.
  using Builder = std::function<void(World& world)>;
  // Called after the new objects had Awake and OnEnable, before their Start.
  using LoadedListener = std::function<void(const Scene& scene, LoadSceneMode mode)>;

  // Registering a name again replaces its builder.
  static void Register(std::string name, Builder builder);
  static bool IsRegistered(std::string_view name);
  static std::vector<std::string> RegisteredNames();
  // Forgets every registered scene (tests).
  static void ClearRegistry();

  // Loads a registered scene. An unknown name logs an error and changes nothing.
  static void LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
  // Starts a background load. An unknown name logs an error, changes nothing and returns nullptr
  // (a routine awaiting a null operation resumes at once).
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name,
                                                        LoadSceneMode mode = LoadSceneMode::Single);
  // Removes the objects of a loaded scene (when loads take effect, as above). Unloading the only
  // loaded scene or a name that is not loaded logs an error and changes nothing.
  static void UnloadScene(std::string_view name);

  static Scene GetActiveScene();
  // The loaded scenes in load order (the active one among them).
  static std::vector<Scene> LoadedScenes();
  static int sceneCount();

  // The scene-loaded notification, for every load whatever its mode. Returns an id for
  // RemoveLoadedListener. The owner form drops the listener once `owner` is destroyed.
  static int AddLoadedListener(LoadedListener listener);
  static int AddLoadedListener(const Object& owner, LoadedListener listener);
  static void RemoveLoadedListener(int id);

  // Frames a background load takes to reach 0.9 (at least 1; 6 by default), for the current world.
  static int asyncLoadFrames();
  static void SetAsyncLoadFrames(int frames);
};

}  // namespace engine
