#pragma once
// Scenes as the world keeps them: every root object carries the id of the scene it belongs to (a
// child belongs to its root's), new objects join the active scene, and persistent roots carry
// kPersistentScene so that no scene load takes them down. The scene loader (prefs/scene module)
// drives these through World::SetActiveScene, DontDestroyOnLoad and DestroyScene.

#include "engine/GameObject.h"

namespace engine {

inline constexpr int kPersistentScene = -1;

class SceneIds {
 public:
  int active() const { return m_Active; }
  void SetActive(int scene) { m_Active = scene; }
  // A new object belongs to the active scene (a child to its root's: GameObject::scene()).
  void Join(GameObject& object) const { object.m_Scene = m_Active; }
  // Keeps a root object (with its children) across scene loads; a child keeps its scene.
  static void KeepAcrossLoads(GameObject& object);
  // Whether `object` is a root of `scene` still in the world.
  static bool IsRootOf(const GameObject& object, int scene) {
    return !object.m_Removed && !object.transform().parent() && object.m_Scene == scene;
  }

 private:
  int m_Active = 0;
};

}  // namespace engine
