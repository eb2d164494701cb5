#pragma once
// The graphics side of a world: the sky, ambient light and fog settings, and the live mesh
// renderers, line renderers, particle systems, cameras and lights, in the order they first became
// live. Components register themselves; the renderer (when a window exists) only reads this.
// Particle systems are advanced here in the animation step (step 7), also in headless runs.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Object.h"
#include "engine/World.h"
#include "graphics/Color.h"

namespace engine {

class Camera;
class Light;
class LineRenderer;
class MeshRenderer;
class ParticleSystem;

// How a world is lit and what is behind it; the game fills it from its own data.
struct RenderSettings {
  // Sky gradient: `skyTop` straight up, `skyHorizon` at the horizon and below.
  Color skyTop{94.0f / 255.0f, 200.0f / 255.0f, 242.0f / 255.0f};
  Color skyHorizon{205.0f / 255.0f, 239.0f / 255.0f, 1.0f};
  // Light every lit surface gets whatever way it faces, as a fraction of its colour.
  Color ambientColor = Colors::white;
  float ambientIntensity = 0.45f;
  // Linear distance fog towards `fogColor` between fogStart and fogEnd (metres from the camera).
  bool fog = true;
  Color fogColor{205.0f / 255.0f, 239.0f / 255.0f, 1.0f};
  float fogStart = 45.0f;
  float fogEnd = 190.0f;
  // The light used when no Light component is live: the direction it shines along (world axes).
  Vector3 sunDirection{0.32f, -0.77f, 0.56f};
  Color sunColor{1.0f, 0.95f, 0.86f};
  float sunIntensity = 1.0f;
};

class Graphics : public Subsystem {
 public:
  explicit Graphics(World& world);
  static Graphics& Of(World& world) { return world.System<Graphics>(); }
  // Of the current world.
  static Graphics& Current();

  RenderSettings& settings() { return m_Settings; }
  const RenderSettings& settings() const { return m_Settings; }

  // Live and enabled components, in the order they first became live.
  std::vector<MeshRenderer*> meshRenderers() const;
  std::vector<LineRenderer*> lineRenderers() const;
  std::vector<ParticleSystem*> particleSystems() const;
  std::vector<Camera*> cameras() const;
  std::vector<Light*> lights() const;

  // Step 7: every live particle system advances by the frame's delta time (scaled or not, as the
  // system says).
  void AnimationUpdate() override;
  void AfterRemoval() override;

  // Seeds for particle systems that do not set one: 1, 2, 3, ... in the order they ask, so a run
  // repeats without taking numbers from the game's shared generator.
  std::uint32_t NextParticleSeed() { return m_NextSeed++; }

  // The renderer's warm-up of the draw states its frames will use (the splash asks for it while
  // its bar fills): asking again after it is done is harmless. warmUpLeft() is what the
  // renderer still has to prepare; it stays 0 in a world that is not drawn.
  void RequestWarmUp() { m_WarmUpRequested = true; }
  bool TakeWarmUpRequest() { return std::exchange(m_WarmUpRequested, false); }
  std::size_t warmUpLeft() const { return m_WarmUpLeft; }
  void SetWarmUpLeft(std::size_t left) { m_WarmUpLeft = left; }

  // Called by the components the first time they become live.
  void Register(MeshRenderer& c);
  void Register(LineRenderer& c);
  void Register(ParticleSystem& c);
  void Register(Camera& c);
  void Register(Light& c);

 private:
  World& m_World;
  RenderSettings m_Settings;
  bool m_WarmUpRequested = false;
  std::size_t m_WarmUpLeft = 0;
  std::vector<Ref<MeshRenderer>> m_Meshes;
  std::vector<Ref<LineRenderer>> m_Lines;
  std::vector<Ref<ParticleSystem>> m_Particles;
  std::vector<Ref<Camera>> m_Cameras;
  std::vector<Ref<Light>> m_Lights;
  std::uint32_t m_NextSeed = 1;
};

}  // namespace engine
