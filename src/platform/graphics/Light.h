#pragma once
// A directional light: it shines along its object's forward axis on every lit surface. The
// renderer uses the first live light; without one it uses the sun of the render settings.

#include "engine/Component.h"
#include "engine/Math.h"
#include "graphics/Color.h"

namespace engine {

enum class LightType { Directional };

class Light : public Component {
 public:
  LightType type() const { return LightType::Directional; }
  Color color() const { return m_Color; }
  void SetColor(const Color& c) { m_Color = c; }
  float intensity() const { return m_Intensity; }
  void SetIntensity(float i) { m_Intensity = i < 0.0f ? 0.0f : i; }
  // The way the light travels, in world axes.
  Vector3 direction() const;

 protected:
  void OnBecameLive() override;

 private:
  Color m_Color{1.0f, 0.95f, 0.86f};  // warm sunlight
  float m_Intensity = 1.0f;
  bool m_Registered = false;
};

}  // namespace engine
