/*
 * Takes the light's direction from its transform and registers it once with its world's Graphics.
 */
#include "graphics/Light.h"

#include "engine/Transform.h"
#include "engine/World.h"
#include "graphics/Graphics.h"

namespace engine {

Vector3 Light::direction() const { return transform().forward(); }

void Light::OnBecameLive() {
  if (m_Registered) return;
  m_Registered = true;
  Graphics::Of(world()).Register(*this);
}

}  // namespace engine
