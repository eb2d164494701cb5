/*
 * Turns the object a little each frame.
 */
#include "race/MeshRotator.h"

#include <glm/geometric.hpp>

#include "engine/Time.h"
#include "engine/Transform.h"

void MeshRotator::Update() {
  // A zero axis has no direction to turn about.
  if (glm::dot(rotationDir, rotationDir) <= 0.0f) return;
  const float degrees = rotationSpeed * engine::Time::deltaTime();
  engine::Transform& t = transform();
  // Multiplying on the right applies the turn in the object's own axes.
  t.SetLocalRotation(t.localRotation() * engine::AngleAxis(degrees, rotationDir));
}
