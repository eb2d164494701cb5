/*
 * Drives a runner by probing each physics tick and picking one rule from the tags hit, the wall
 * ahead before the ground below. The animator's climb flag doubles as memory between ticks: the
 * cliff rule sets it, and the stair and plain-ground rules read it to tell that a climb has just
 * ended. Two flags suspend the movement, one during the hop and one after a ball, and each is
 * cleared by a tween callback.
 */
#include "race/ShapeController.h"

#include "animation/Animator.h"
#include "audio/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "physics/Rigidbody.h"
#include "race/BallonBlast.h"
#include "race/PlayerController.h"
#include "race/PlayerFinish.h"
#include "race/TerrainTags.h"
#include "tween/Tween.h"

namespace {
constexpr const char* kIsClimb = "IsClimb";
constexpr const char* kFall = "Fall";
}  // namespace

void ShapeController::Start() {
  ShapeMotion::Start();
  anim = GetComponentInChildren<engine::Animator>();
  controller = world().FindObjectOfType<PlayerController>();
}

void ShapeController::OnEnable() {
  // Enabling can come before Start has filled rb, so the body is fetched here, ahead of the
  // restore that needs it.
  FetchBody();
  if (!audio) audio = GetComponent<engine::AudioSource>();
  RestoreVelocity();
}

void ShapeController::OnDisable() {
  FetchBody();
  StoreVelocity();
}

bool ShapeController::IsClimbing() const {
  engine::Animator* a = anim.Get();
  return a && a->GetBool(kIsClimb);
}

void ShapeController::SetClimbing(bool on) {
  if (engine::Animator* a = anim.Get()) a->SetBool(kIsClimb, on);
}

void ShapeController::SetRunningSound(bool on) {
  engine::AudioSource* source = audio.Get();
  if (!source) return;
  // The tick calls this again and again while the same rule holds, so the source is touched only
  // when its state has to change.
  if (on && !source->isPlaying()) source->Play();
  if (!on && source->isPlaying()) source->Stop();
}

void ShapeController::FixedUpdate() {
  const PlayerController* player = controller.Get();
  if ((player && player->isGamePaused) || shouldStop) return;

  // The probes run even during a hop, so hitDown and hitForward stay current while the velocity is
  // left alone.
  Probe(kGroundProbe, kFrontProbe);
  if (IsclimbEnding) return;

  engine::Rigidbody* body = rb.Get();
  if (!body) return;
  engine::Transform& t = transform();
  const engine::Vector3 up = t.up();
  const engine::Vector3 forward = t.forward();

  // Tested before the ground, because at the foot of a wall the ground probe still hits and its
  // rule would keep the climb from starting. With speed 6 the climb rises at 4 units per second.
  if (hitForward.IsTagged(TerrainTag::Cliff)) {
    SetRunningSound(false);
    body->SetVelocity(up * speed / 1.5f);
    SetClimbing(true);
  } else if (hitDown.IsTagged(TerrainTag::StairSlope)) {
    SetRunningSound(true);
    if (IsClimbing()) {
      SetClimbing(false);
      // The first tick off a climb is slower than the walk that follows: with speed 6 it gives 2
      // up and 2 forward, then 3 and 3.
      body->SetVelocity((up + forward) * speed / 3.0f);
      t.SetPosition(t.position() + engine::Vector3{0.0f, kStairStep, 0.0f});
    } else {
      body->SetVelocity((up + forward) * speed * 0.5f);
    }
  } else if (hitDown.IsTagged(TerrainTag::Water)) {
    SetRunningSound(false);
    body->SetVelocity(forward * speed / 1.5f);
  } else if (hitDown.hit()) {
    SetRunningSound(true);
    if (IsClimbing()) {
      // Just over the top of a wall: hop onto it, leaving the velocity as it is meanwhile.
      SetClimbing(false);
      IsclimbEnding = true;
      engine::DOMoveY(t, t.position().y + kHopHeight, kHopSeconds)
          .SetEase(engine::Ease::Linear)
          .SetTarget(*this)
          .OnComplete([this] { IsclimbEnding = false; });
    } else {
      body->SetVelocity(forward * speed);
    }
  }
  // No ground below: the body falls under physics.
}

void ShapeController::OnTriggerEnter(engine::Collider& other) {
  if (other.CompareTag(TerrainTag::Ball)) HitBall(other);
  CompleteLevelOnFinish(*this, other, controller.Get());
}

void ShapeController::HitBall(engine::Collider& other) {
  if (engine::Animator* a = anim.Get()) a->SetTrigger(kFall);
  if (BallonBlast* balloon = other.GetComponentInParent<BallonBlast>()) balloon->Blast();
  if (engine::Rigidbody* body = rb.Get()) {
    body->AddForce(engine::Vec3::back * kBallImpulse, engine::ForceMode::Impulse);
  }
  // From the next tick FixedUpdate returns early; otherwise its outright velocity would wipe out
  // the knock-back impulse.
  shouldStop = true;
  engine::Tweens::DelayedCall(
      kBallStopSeconds, [this] { shouldStop = false; }, /*ignoreTimeScale=*/true)
      .SetTarget(*this);
}
