#pragma once
// A computer racer close to the camera, between it and the player's racer, would hide the player
// (the camera follows from behind and above, so a racer that falls behind passes under it, big,
// at the bottom of the screen). Such a racer is drawn see-through while its shape covers the
// player's on screen and stands nearer the camera, and opaque again once it does not. In a world
// that is not drawn (a headless run) nothing is faded: there is nobody to hide the player from.

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"

class AIController;
class PlayerController;

namespace engine {
class Material;
class MeshRenderer;
}  // namespace engine

namespace scenes {

class NearRacerFade : public engine::Component {
 public:
  engine::Ref<PlayerController> player;
  std::vector<engine::Ref<AIController>> racers;
  // How opaque a see-through racer is.
  float alpha = 0.35f;

  // Racer i is drawn see-through now.
  bool faded(std::size_t i) const;

  void LateUpdate() override;
  void OnDisable() override;

 private:
  struct Faded {
    engine::Ref<engine::GameObject> shape;
    std::vector<std::pair<engine::Ref<engine::MeshRenderer>, std::shared_ptr<engine::Material>>> originals;
  };
  void Fade(std::size_t i, engine::GameObject& shape);
  void Restore(std::size_t i);
  std::vector<Faded> m_Faded;
  std::unordered_map<const engine::Material*, std::shared_ptr<engine::Material>> m_Clones;
};

}  // namespace scenes
