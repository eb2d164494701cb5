#pragma once
// A per-axis follow camera: once StartFollow is set it moves, after every frame tick, towards the
// player's local position plus the offset it measured when first active, one axis at a time at
// that axis's speed (units per second of game time), x clamped into [Xmin, Xmax]; FollowXYZ puts
// it on the player's world position instead.

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Object.h"

class CompleteCameraController : public engine::Component {
 public:
  // Designer data.
  engine::Ref<engine::GameObject> player;
  float Xspeed = 0.0f;
  float Yspeed = 0.0f;
  float Zspeed = 0.0f;
  bool FollowX = false;
  bool FollowY = false;
  bool FollowZ = false;
  bool FollowXYZ = false;
  float Xmin = 0.0f;
  float Xmax = 0.0f;
  // Camera world position minus the player's local position, measured when first active.
  engine::Vector3 offset{0.0f};

  bool StartFollow() const { return startFollow; }
  void SetStartFollow(bool value) { startFollow = value; }

  void Start() override;
  // Needs the player while following; without one it warns once and stays where it is.
  void LateUpdate() override;

 private:
  bool startFollow = false;
  bool m_WarnedNoPlayer = false;
};
