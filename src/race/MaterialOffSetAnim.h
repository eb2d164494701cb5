#pragma once
// Scrolls a texture: every frame tick the offset of one texture property of a material moves on by
// m_Speed units per second of game time (the time scale slows it), along m_Multiplier. Used on the
// water's stripes and on conveyor-like surfaces. The material is shared, so every renderer that
// draws it scrolls together.

#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "graphics/Material.h"

class MaterialOffSetAnim : public engine::Component {
 public:
  // Designer data: direction and scale of the offset, offset units per second, the material, and
  // the texture property whose offset moves.
  engine::Vector2 m_Multiplier{0.0f};
  float m_Speed = 0.0f;
  std::shared_ptr<engine::Material> m_Mat;
  std::string m_PropertyName = "_MainTex";

  // The accumulated offset; it grows without wrapping (only at the largest float).
  float currVal = 0.0f;

  static constexpr float kMaxValue = 3.4028235e38f;

  void Update() override;
};
