/*
 * Runs a particle emitter on the CPU. Enabling only marks a play as pending; the next Simulate,
 * Emit or Pause resolves it. Simulate then ages and moves the living particles, and afterwards
 * emits new ones from bursts, the rate over time and the distance moved, all through SpawnOne.
 * Fractions of a particle are carried between steps, so the amount emitted hardly depends on step
 * length. Random values come from one generator per system, seeded on first use, so the order of
 * draws shapes the result.
 */
#include "graphics/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "graphics/Graphics.h"

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr Vector3 kGravity{0.0f, -9.81f, 0.0f};
// Simulate's emission loop advances by whole cycles, so a looping system with a duration of zero
// would never leave it.
constexpr float kMinDuration = 0.05f;

// Takes the whole particles out of an accumulated amount. Amounts within a hair of the next whole
// number count as reaching it, so ten steps of a tenth make one.
int WholeParticles(double& carry) {
  int n = static_cast<int>(std::floor(carry + 1e-6));
  // Keeps the fraction for the next step: 2.7 yields 2 and leaves about 0.7. The clamp removes the
  // tiny negative rest when an amount was rounded up.
  carry = std::max(0.0, carry - n);
  return n;
}
}  // namespace

void ParticleSystem::OnBecameLive() {
  if (m_Registered) return;
  m_Registered = true;
  Graphics::Of(world()).Register(*this);
}

// Deferred so that settings assigned after enabling but before the first step still count,
// playOnAwake and startDelay among them.
void ParticleSystem::OnEnable() { m_PlayPending = true; }

void ParticleSystem::OnDisable() {
  m_PlayPending = false;
  m_Playing = false;
  m_Emitting = false;
  m_Paused = false;
  m_Particles.clear();
}

void ParticleSystem::ResolvePendingPlay() {
  if (!m_PlayPending) return;
  m_PlayPending = false;
  if (m_Settings.playOnAwake) PlaySelf();
}

// A pending play already counts, so callers see the system playing before its first step.
bool ParticleSystem::isPlaying() const { return m_Playing || (m_PlayPending && m_Settings.playOnAwake); }
bool ParticleSystem::isEmitting() const { return m_Emitting || (m_PlayPending && m_Settings.playOnAwake); }

void ParticleSystem::EnsureSeed() {
  // Zero means not seeded yet. Changing randomSeed after the first draw therefore has no effect.
  if (m_Rng != 0) return;
  m_Rng = m_Settings.randomSeed != 0 ? m_Settings.randomSeed : Graphics::Of(world()).NextParticleSeed();
  // Spread small seeds over the whole state (splitmix step) so neighbouring seeds differ at once.
  std::uint32_t z = m_Rng + 0x9E3779B9u;
  z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
  z = (z ^ (z >> 13)) * 0xC2B2AE35u;
  // The lowest bit is forced on because the xorshift in Unit could never leave a state of zero.
  m_Rng = (z ^ (z >> 16)) | 1u;
}

float ParticleSystem::Unit() {
  EnsureSeed();
  m_Rng ^= m_Rng << 13;
  m_Rng ^= m_Rng >> 17;
  m_Rng ^= m_Rng << 5;
  // Divides 24 bits by 2^24 - 1, so both 0 and 1 can occur.
  return static_cast<float>(m_Rng >> 8) / 16777215.0f;
}

float ParticleSystem::Draw(const Range& r) {
  // A constant range uses up no random number, so turning one into a real range shifts all later
  // draws.
  if (r.min == r.max) return r.min;
  return r.min + (r.max - r.min) * Unit();
}

void ParticleSystem::PlaySelf() {
  m_PlayPending = false;
  // Resuming a playing system keeps its clock and carries. A system paused while stopped goes on
  // to a fresh start below.
  if (m_Paused) {
    m_Paused = false;
    if (m_Playing) return;
  }
  if (m_Playing) return;
  m_Playing = true;
  m_Emitting = true;
  // A fresh start resets the cycle but leaves particles from an earlier run alive.
  m_Time = 0.0f;
  m_RateCarry = 0.0;
  m_DistanceCarry = 0.0;
  m_HasLastEmitterPosition = false;
  m_DelayLeft = std::max(0.0f, Draw(m_Settings.startDelay));
}

// Without clearing, the remaining particles still age and move in Simulate until they die.
void ParticleSystem::StopSelf(StopBehavior behavior) {
  m_PlayPending = false;
  m_Playing = false;
  m_Emitting = false;
  m_Paused = false;
  if (behavior == StopBehavior::StopEmittingAndClear) m_Particles.clear();
}

void ParticleSystem::Play(bool withChildren) {
  if (!withChildren) {
    PlaySelf();
    return;
  }
  for (ParticleSystem* ps : gameObject().GetComponentsInChildren<ParticleSystem>()) ps->PlaySelf();
}

void ParticleSystem::Stop(bool withChildren, StopBehavior behavior) {
  if (!withChildren) {
    StopSelf(behavior);
    return;
  }
  for (ParticleSystem* ps : gameObject().GetComponentsInChildren<ParticleSystem>(true))
    ps->StopSelf(behavior);
}

void ParticleSystem::Pause(bool withChildren) {
  auto pause = [](ParticleSystem& ps) {
    // Resolved first, because a play still pending would run in the next Simulate and lift the
    // pause.
    ps.ResolvePendingPlay();
    ps.m_Paused = true;
  };
  if (!withChildren) {
    pause(*this);
    return;
  }
  for (ParticleSystem* ps : gameObject().GetComponentsInChildren<ParticleSystem>()) pause(*ps);
}

void ParticleSystem::Clear(bool withChildren) {
  if (!withChildren) {
    m_Particles.clear();
    return;
  }
  for (ParticleSystem* ps : gameObject().GetComponentsInChildren<ParticleSystem>(true))
    ps->m_Particles.clear();
}

Matrix4 ParticleSystem::simulationToWorld() const {
  // World-space particles already hold world positions; local ones follow the object through its
  // matrix.
  if (m_Settings.simulationSpace == Space::World) return Matrix4(1.0f);
  return transform().localToWorldMatrix();
}

void ParticleSystem::Emit(int count) {
  ResolvePendingPlay();
  if (count <= 0) return;
  const Transform& t = transform();
  EmitAt(count, t.localToWorldMatrix(), t.position());
}

void ParticleSystem::EmitAt(int count, const Matrix4& world, const Vector3& worldPosition) {
  for (int k = 0; k < count; ++k) {
    // Particles beyond the limit are dropped, not postponed: with a limit of 100 and 95 alive, a
    // burst of 10 adds 5. A negative limit acts as 0.
    if (static_cast<int>(m_Particles.size()) >= std::max(m_Settings.maxParticles, 0)) return;
    SpawnOne(world, worldPosition);
  }
}

void ParticleSystem::SpawnOne(const Matrix4& world, const Vector3& worldPosition) {
  const Settings& s = m_Settings;
  Vector3 pos{0.0f}, dir{0.0f, 1.0f, 0.0f};
  auto randomDirection = [&] {
    // An even height in -1..1 with an even angle spreads directions evenly over the sphere,
    // without crowding at the poles.
    float z = Unit() * 2.0f - 1.0f;
    float phi = Unit() * 2.0f * kPi;
    float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return Vector3{r * std::cos(phi), z, r * std::sin(phi)};
  };
  switch (s.shape) {
    case Shape::Point: dir = randomDirection(); break;
    case Shape::Sphere:
    case Shape::Hemisphere: {
      dir = randomDirection();
      if (s.shape == Shape::Hemisphere) dir.y = std::abs(dir.y);
      // The cube root fills the volume evenly: half the radius encloses an eighth of it, and a
      // draw of 0.125 gives exactly half.
      pos = dir * (s.radius * std::cbrt(Unit()));
      break;
    }
    case Shape::Cone: {
      float phi = Unit() * 2.0f * kPi;
      // The square root does the same for a disc's area: a draw of 0.25 gives half the radius.
      float r = s.radius * std::sqrt(Unit());
      pos = {r * std::cos(phi), 0.0f, r * std::sin(phi)};
      // Tilt away from +y by up to `angle`, more towards the rim.
      float spread = s.radius > 0.0f ? r / s.radius : Unit();
      // With an angle of 30 degrees, a particle starting halfway to the rim tilts by 15.
      float tilt = Mathf::Clamp(s.angle, 0.0f, 90.0f) * Mathf::Deg2Rad * spread;
      dir = {std::sin(tilt) * std::cos(phi), std::cos(tilt), std::sin(tilt) * std::sin(phi)};
      break;
    }
    case Shape::Box:
      pos = {(Unit() - 0.5f) * s.boxSize.x, (Unit() - 0.5f) * s.boxSize.y, (Unit() - 0.5f) * s.boxSize.z};
      break;
    case Shape::Circle: {
      float phi = Unit() * 2.0f * kPi;
      float r = s.radius * std::sqrt(Unit());
      dir = {std::cos(phi), 0.0f, std::sin(phi)};
      pos = dir * r;
      break;
    }
  }
  Particle p;
  float speed = Draw(s.startSpeed);
  if (s.simulationSpace == Space::World) {
    // The offset from the object's origin keeps the object's rotation and scale; the start point
    // follows the emitter's current position (trails pass a position between frames).
    Vector3 offset = Vector3(world * Vector4(pos, 0.0f));
    p.position = worldPosition + offset;
    Vector3 d = Vector3(world * Vector4(dir, 0.0f));
    float len = glm::length(d);
    // Normalised again so that the object's scale does not change the speed; the local direction
    // stands in when the scale flattens it to zero.
    p.velocity = (len > 1e-9f ? d / len : dir) * speed;
  } else {
    p.position = pos;
    p.velocity = dir * speed;
  }
  // The minimum keeps the division of age by lifetime in Simulate away from zero.
  p.lifetime = std::max(Draw(s.startLifetime), 1e-3f);
  p.startSize = p.size = std::max(Draw(s.startSize), 0.0f);
  p.rotation = Draw(s.startRotation);
  p.angularVelocity = Draw(s.angularVelocity);
  if (!s.startColors.empty()) {
    auto k = static_cast<std::size_t>(Unit() * static_cast<float>(s.startColors.size()));
    // A draw of exactly 1 would give an index one past the end, hence the clamp.
    p.startColor = s.startColors[std::min(k, s.startColors.size() - 1)];
  } else {
    p.startColor = s.startColor;
  }
  p.color = p.startColor;
  m_Particles.push_back(p);
}

void ParticleSystem::Simulate(float seconds) {
  ResolvePendingPlay();
  if (m_Paused || seconds <= 0.0f) return;
  const Settings& s = m_Settings;
  const Transform& t = transform();

  // Existing particles.
  Vector3 gravity = kGravity * s.gravityModifier;
  if (s.simulationSpace == Space::Local && s.gravityModifier != 0.0f && !m_Particles.empty())
    gravity = t.InverseTransformDirection(gravity);
  // Clamped so that a long step stops a particle instead of reversing it: a drag of 2 over 0.6
  // seconds would give -0.2.
  const float keep = std::max(0.0f, 1.0f - s.drag * seconds);
  // Survivors are packed to the front in order; the write position never passes the read position.
  std::size_t alive = 0;
  for (std::size_t k = 0; k < m_Particles.size(); ++k) {
    Particle p = m_Particles[k];
    p.age += seconds;
    if (p.age >= p.lifetime) continue;
    p.velocity = (p.velocity + gravity * seconds) * keep;
    p.position += p.velocity * seconds;
    p.rotation += p.angularVelocity * seconds;
    float life = p.age / p.lifetime;
    // endSize is a factor on the start size: from 2 with endSize 0.5, the size at half life is
    // 1.5.
    p.size = p.startSize * Mathf::LerpUnclamped(1.0f, s.endSize, life);
    p.color = p.startColor * Color::Lerp(Colors::white, s.endColor, life);
    m_Particles[alive++] = p;
  }
  m_Particles.resize(alive);

  // Emission.
  const Vector3 here = t.position();
  if (m_Emitting) {
    const Matrix4 world = t.localToWorldMatrix();  // only new particles need it
    float remaining = seconds;
    if (m_DelayLeft > 0.0f) {
      // Only the time left after the delay emits: a 0.1 second step with 0.06 of delay left emits
      // for 0.04.
      float used = std::min(m_DelayLeft, remaining);
      m_DelayLeft -= used;
      remaining -= used;
    }
    const float duration = std::max(s.duration, kMinDuration);
    while (remaining > 0.0f && m_Emitting) {
      // The rest of this step, or up to the end of the cycle.
      bool wraps = m_Time + remaining >= duration;
      float end = wraps ? duration : m_Time + remaining;
      float span = wraps ? std::max(duration - m_Time, 0.0f) : remaining;
      for (const Burst& b : s.bursts) {
        for (int c = 0; c < std::max(b.cycles, 1); ++c) {
          float at = b.time + static_cast<float>(c) * b.interval;
          // The start is included and the end is not, so a burst on the border between two steps
          // fires once.
          if (at >= m_Time && at < end) EmitAt(b.count, world, here);
        }
      }
      m_RateCarry += static_cast<double>(s.rateOverTime) * span;
      int n = WholeParticles(m_RateCarry);
      EmitAt(n, world, here);
      remaining = wraps ? remaining - span : 0.0f;
      m_Time = end;
      if (wraps) {
        if (s.looping) {
          m_Time = 0.0f;
        } else {
          m_Emitting = false;
        }
      }
    }
    // Trails: particles spread along the way the object moved since the last step.
    if (s.rateOverDistance > 0.0f && m_HasLastEmitterPosition && m_Emitting) {
      Vector3 from = m_LastEmitterPosition;
      float moved = glm::length(here - from);
      m_DistanceCarry += static_cast<double>(moved) * s.rateOverDistance;
      int n = WholeParticles(m_DistanceCarry);
      for (int k = 0; k < n; ++k) {
        // Spreads n particles evenly with the last at the current position: four land at 0.25,
        // 0.5, 0.75 and 1 of the way.
        float f = static_cast<float>(k + 1) / static_cast<float>(n);
        if (static_cast<int>(m_Particles.size()) >= s.maxParticles) break;
        SpawnOne(world, from + (here - from) * f);
      }
    }
  }
  m_LastEmitterPosition = here;
  m_HasLastEmitterPosition = true;
  // A system that has finished emitting counts as playing until its last particle dies.
  if (m_Playing && !m_Emitting && m_Particles.empty()) m_Playing = false;
}

}  // namespace engine
