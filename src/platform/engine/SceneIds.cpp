/*
 * Moves a root object into the persistent scene; a child is refused with a warning and its scene
 * id stays unchanged.
 */
#include "engine/SceneIds.h"

#include "engine/Log.h"

namespace engine {

void SceneIds::KeepAcrossLoads(GameObject& object) {
  Transform& root = object.transform().root();
  if (&root != &object.transform()) {
    Log::Warning("DontDestroyOnLoad only works for root objects: '" + object.name() + "' keeps its scene.");
    return;
  }
  object.m_Scene = kPersistentScene;
}

}  // namespace engine
