#pragma once
// The runner: moves the human shape of the player and of every AI racer. Each physics tick it
// probes the ground below and the wall ahead and sets its body's velocity outright: it runs on
// plain ground, walks up "StairSlope", climbs walls tagged "Cliff" and hops over their top, and
// wades through "Water". A "Ball" knocks it back and stops it for 1.5 s of real time. It keeps its
// velocity across being switched out and back in.
//
// Paused (the player's isGamePaused) or stopped, it leaves the body to gravity: no probe, no
// velocity change, no sound switching.

#include "engine/Object.h"
#include "race/ShapeMotion.h"

namespace engine {
class Animator;
class AudioSource;
}  // namespace engine

class PlayerController;

class ShapeController : public ShapeMotion {
 public:
  engine::Ref<engine::Animator> anim;  // when first active
  // The player's controller, found in the scene (also for AI runners: its pause flag rules all).
  engine::Ref<PlayerController> controller;
  // The running sound, on the shape object; fetched when enabled, if empty.
  engine::Ref<engine::AudioSource> audio;

  // True while the hop over a wall top runs (0.35 s).
  bool IsclimbEnding = false;
  // True for 1.5 s of real time after a ball hit.
  bool shouldStop = false;

  // Probe sizes: offsets in world axes, directions the shape's own.
  static constexpr ProbeSettings kGroundProbe{{0.0f, 1.0f, 0.01f}, 0.05f, 1.2f};
  static constexpr ProbeSettings kFrontProbe{{0.0f, 0.5f, -0.5f}, 0.0f, 0.5f};
  // The knock-back of a ball, along the world's back direction, and how long the runner stays put.
  static constexpr float kBallImpulse = 20.0f;
  static constexpr float kBallStopSeconds = 1.5f;
  // Leaving a climb: onto stairs a step up, onto other ground a hop over this time.
  static constexpr float kStairStep = 0.4f;
  static constexpr float kHopHeight = 0.7f;
  static constexpr float kHopSeconds = 0.35f;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  void SetRunningSound(bool on);
  bool IsClimbing() const;
  void SetClimbing(bool on);
  void HitBall(engine::Collider& ball);
};
