#pragma once
// A decorative laser beam. The beam is a line renderer of two points on this object: it starts at
// spawnPos and runs along the object's forward axis until a collider (on the default layers)
// stops it, or MaxLength ahead when nothing does. The hit effect sits where the beam ends; the
// particle systems under the laser play while the beam hits something, and those of the hit effect
// stop while it hits nothing. The beam's textures repeat per unit of length.
//
// Lifecycle: when first active it takes its line renderer and the particle systems below it and
// below HitEffect. After every frame tick (after the animation step, so it follows animated
// emitters) it updates the beam, until DisablePrepare switches the beam off for good.

#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "graphics/LineRenderer.h"
#include "graphics/ParticleSystem.h"

class EGA_Laser : public engine::Component {
 public:
  // Designer data.
  engine::Ref<engine::GameObject> HitEffect;
  // Distance of the hit effect from the surface hit, along the surface's normal.
  float HitOffset = 0.0f;
  float MaxLength = 0.0f;
  // Texture repeats per unit of beam length: the main texture ("_MainTex") and the noise ("_Noise").
  float MainTextureLength = 1.0f;
  float NoiseTextureLength = 1.0f;
  // Where the beam starts (the laser's own position when none).
  engine::Ref<engine::Transform> spawnPos;

  // Taken when first active.
  engine::Ref<engine::LineRenderer> Laser;
  std::vector<engine::Ref<engine::ParticleSystem>> Effects;
  std::vector<engine::Ref<engine::ParticleSystem>> Hit;

  // Texture scales: main (x, y), noise (z, w); written from the beam's length each update and
  // applied at the next.
  engine::Vector4 Length{1.0f, 1.0f, 1.0f, 1.0f};
  // The line renderer has been switched on once; the beam is frozen (after DisablePrepare).
  bool LaserSaver = false;
  bool UpdateSaver = false;

  static constexpr const char* kNoiseTex = "_Noise";

  // Switches the beam off: the line renderer is disabled, the beam stops updating and the
  // particle systems under the laser stop emitting. Called by scene data (no code calls it).
  void DisablePrepare();

  void Start() override;
  void LateUpdate() override;
};
