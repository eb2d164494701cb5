#pragma once
// Small effects made of camera-facing quads: dust, splashes, sparks, confetti, coin trails. A
// system emits particles over time (rateOverTime), along the way its object moves
// (rateOverDistance: trails) and in bursts at set moments of its cycle; each particle flies from
// the emission shape, falls with gravityModifier, slows with drag, and changes size and colour
// over its life. Systems advance in the animation step of every frame (headless runs too) by the
// frame's game time, or real time when useUnscaledTime is set.
//
// Playing: a system with playOnAwake starts when its object becomes active and the component is
// enabled; settings made right after AddComponent still count. isPlaying() holds from Play()
// until Stop(), or, for a system that does not loop, until its cycle is over and its last
// particle has died. Deactivating the object stops it and clears its particles.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "graphics/Color.h"
#include "graphics/Material.h"

namespace engine {

class ParticleSystem : public Component {
 public:
  // A value drawn uniformly from [min, max] for each particle (a constant when they are equal).
  struct Range {
    float min = 0.0f;
    float max = 0.0f;
    constexpr Range() = default;
    constexpr Range(float value) : min(value), max(value) {}  // NOLINT: a constant reads naturally
    constexpr Range(float lo, float hi) : min(lo), max(hi) {}
  };
  // `count` particles at `time` seconds into each cycle, repeated `cycles` times `interval` apart.
  struct Burst {
    float time = 0.0f;
    int count = 10;
    int cycles = 1;
    float interval = 0.05f;
  };
  // Where particles start and which way they fly, in the object's own axes:
  // Point: at the origin, every direction. Sphere: inside the radius, outwards. Hemisphere: the
  // upper half (+y) of that. Cone: from a disc of the radius, within `angle` degrees of +y.
  // Box: inside boxSize, along +y. Circle: on the x-z disc of the radius, outwards.
  enum class Shape { Point, Sphere, Hemisphere, Cone, Box, Circle };
  // Local: particles move with the object. World: they stay where they were emitted (trails).
  enum class Space { Local, World };
  enum class StopBehavior { StopEmitting, StopEmittingAndClear };

  struct Settings {
    float duration = 1.0f;  // seconds per cycle (at least 0.05)
    bool looping = true;
    bool playOnAwake = true;
    Range startDelay = 0.0f;
    Range startLifetime = 1.0f;
    Range startSpeed = 2.0f;
    Range startSize = 0.2f;
    Range startRotation = 0.0f;    // degrees about the view axis
    Range angularVelocity = 0.0f;  // degrees per second
    Color startColor = Colors::white;
    std::vector<Color> startColors;  // when not empty, each particle takes one of these at random
    float gravityModifier = 0.0f;    // times (0, -9.81, 0)
    float drag = 0.0f;               // share of the speed lost per second
    int maxParticles = 500;
    Space simulationSpace = Space::Local;
    bool useUnscaledTime = false;
    std::uint32_t randomSeed = 0;   // 0: the next seed of the world's graphics
    float rateOverTime = 10.0f;     // particles per second
    float rateOverDistance = 0.0f;  // particles per metre the object moves
    std::vector<Burst> bursts;
    Shape shape = Shape::Cone;
    float radius = 0.5f;
    float angle = 25.0f;
    Vector3 boxSize{1.0f};
    // Size and colour are multiplied from 1 and white at birth to these at death, linearly.
    float endSize = 1.0f;
    Color endColor = Colors::white;
  };

  struct Particle {
    Vector3 position{0.0f};  // in the simulation space
    Vector3 velocity{0.0f};
    Color startColor = Colors::white;
    Color color = Colors::white;  // now
    float startSize = 1.0f;
    float size = 1.0f;  // now
    float rotation = 0.0f;
    float angularVelocity = 0.0f;
    float age = 0.0f;
    float lifetime = 1.0f;
  };

  ParticleSystem() = default;
  explicit ParticleSystem(Settings settings) : m_Settings(std::move(settings)) {}

  Settings& settings() { return m_Settings; }
  const Settings& settings() const { return m_Settings; }

  // Starts emitting from the beginning of the cycle (a system that is already playing goes on;
  // a paused one resumes). With children: also every system below this object.
  void Play(bool withChildren = true);
  void Stop(bool withChildren = true, StopBehavior behavior = StopBehavior::StopEmitting);
  // Freezes emission and particles until Play().
  void Pause(bool withChildren = true);
  // Removes every particle at once.
  void Clear(bool withChildren = true);
  // Emits `count` particles now, from the shape at the object's current pose, playing or not.
  void Emit(int count);
  // Advances by `seconds` (what the frame does; tests may call it directly).
  void Simulate(float seconds);

  bool isPlaying() const;
  bool isEmitting() const;
  bool isPaused() const { return m_Paused; }
  bool isStopped() const { return !isPlaying() && m_Particles.empty(); }
  int particleCount() const { return static_cast<int>(m_Particles.size()); }
  // Seconds into the current cycle.
  float time() const { return m_Time; }

  const std::vector<Particle>& particles() const { return m_Particles; }
  // Particle positions to world space: identity for world simulation, else the object's matrix.
  Matrix4 simulationToWorld() const;

  // Drawn with this material's texture and blend (a soft dot, alpha blended, when unset).
  const std::shared_ptr<Material>& material() const { return m_Material; }
  void SetMaterial(std::shared_ptr<Material> material) { m_Material = std::move(material); }

 protected:
  void OnBecameLive() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void ResolvePendingPlay();
  void PlaySelf();
  void StopSelf(StopBehavior behavior);
  void EmitAt(int count, const Matrix4& world, const Vector3& worldPosition);
  void SpawnOne(const Matrix4& world, const Vector3& worldPosition);
  float Draw(const Range& r);
  float Unit();
  void EnsureSeed();

  Settings m_Settings;
  std::vector<Particle> m_Particles;
  std::shared_ptr<Material> m_Material;
  // A playOnAwake start waits for the next step, play, stop or emit, so that settings made right
  // after the component was added count.
  bool m_PlayPending = false;
  bool m_Playing = false;
  bool m_Emitting = false;
  bool m_Paused = false;
  bool m_Registered = false;
  float m_Time = 0.0f;
  float m_DelayLeft = 0.0f;
  double m_RateCarry = 0.0;
  double m_DistanceCarry = 0.0;
  Vector3 m_LastEmitterPosition{0.0f};
  bool m_HasLastEmitterPosition = false;
  std::uint32_t m_Rng = 0;
};

}  // namespace engine
