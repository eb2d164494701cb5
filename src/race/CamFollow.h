#pragma once
// A follow camera that keeps the offset it had to the player when first active. On every frame
// tick it sits at the player's position plus that offset, keeping only the fraction
// clamp(speed * frame time, 0, 1) of its previous lag (game time).

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Transform.h"

class CamFollow : public engine::Component {
 public:
  engine::Ref<engine::Transform> player;  // designer
  float speed = 0.125f;
  // Camera position minus player position, measured when first active.
  engine::Vector3 offset{0.0f};

  void Start() override;
  // Does nothing while the player is none or destroyed.
  void Update() override;
};
