/*
 * Turns a transform and a few lens settings into view and projection matrices, and maps points
 * between world, viewport and screen space. World to screen goes through a Projector, which holds
 * both matrices; the way back inverts nothing and rebuilds the point from field of view, aspect
 * and depth. Both directions use camera-space depth as z, so the result of one can be fed to the
 * other. A camera joins its world's Graphics list when it first becomes live, and main() searches
 * that list.
 */
#include "graphics/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "graphics/Graphics.h"
#include "graphics/Screen.h"

namespace engine {

Camera* Camera::main() {
  World* world = World::CurrentOrNull();
  if (!world) return nullptr;
  // cameras() builds a new filtered list on every call; if several cameras carry the tag, the one
  // registered first wins.
  for (Camera* c : Graphics::Of(*world).cameras()) {
    if (c->CompareTag("MainCamera")) return c;
  }
  return nullptr;
}

void Camera::SetFieldOfView(float degrees) { m_FieldOfView = std::clamp(degrees, 1.0f, 179.0f); }
void Camera::SetNearClipPlane(float distance) {
  m_Near = std::max(distance, 0.001f);
  // Pushes far along rather than refusing the value: near 2000 with far at 1000 gives far 2000.01.
  // Equal planes would make ProjectionMatrix divide by zero.
  if (m_Far <= m_Near) m_Far = m_Near + 0.01f;
}
void Camera::SetFarClipPlane(float distance) { m_Far = std::max(distance, m_Near + 0.01f); }

float Camera::aspect() const {
  // A rect of zero height falls back to the screen's aspect, which avoids a division by zero.
  return m_Rect.height > 0.0f ? Screen::aspect() * m_Rect.width / m_Rect.height : Screen::aspect();
}

void Camera::SetRect(const ViewportRect& rect) {
  ViewportRect r;
  // The corner is clamped first because the size limits depend on it: x 0.75 with width 0.5 leaves
  // width 0.25.
  r.x = std::clamp(rect.x, 0.0f, 1.0f);
  r.y = std::clamp(rect.y, 0.0f, 1.0f);
  r.width = std::clamp(rect.width, 0.0f, 1.0f - r.x);
  r.height = std::clamp(rect.height, 0.0f, 1.0f - r.y);
  m_Rect = r;
}

Matrix4 Camera::worldToCameraMatrix() const {
  const Transform& t = transform();
  // The conjugate is the inverse rotation only for a unit quaternion, hence the normalize.
  Matrix4 rot = glm::mat4_cast(glm::conjugate(glm::normalize(t.rotation())));
  Matrix4 view = rot;
  // The inverse moves by -position before rotating, so the translation column holds the rotated
  // -position.
  view[3] = rot * Vector4(-t.position(), 1.0f);
  return view;
}

Matrix4 Camera::ProjectionMatrix(float aspectRatio) const {
  // Camera space has z forward: depth grows with z (a left-handed projection).
  float f = 1.0f / std::tan(m_FieldOfView * Mathf::Deg2Rad * 0.5f);
  Matrix4 p(0.0f);
  p[0][0] = f / aspectRatio;
  p[1][1] = f;
  // Indices are column, then row. With the w set below, z = near gives -near / near = -1 and z =
  // far gives +1.
  p[2][2] = (m_Far + m_Near) / (m_Far - m_Near);
  p[2][3] = 1.0f;
  p[3][2] = -2.0f * m_Far * m_Near / (m_Far - m_Near);
  return p;
}

Vector3 Camera::Projector::WorldToViewportPoint(const Vector3& world) const {
  Vector4 v = view * Vector4(world, 1.0f);
  Vector4 clip = projection * v;
  // Keeps a point in the camera's own plane from dividing by zero. Points behind the camera keep
  // their negative w and come out mirrored; their negative z tells them apart.
  float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
  return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, v.z};
}

Vector3 Camera::Projector::WorldToScreenPoint(const Vector3& world) const {
  Vector3 v = WorldToViewportPoint(world);
  return {v.x * static_cast<float>(Screen::width()), v.y * static_cast<float>(Screen::height()), v.z};
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
  return projector().WorldToViewportPoint(world);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  return projector().WorldToScreenPoint(world);
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
  // The point at camera-space depth viewport.z on the ray through (x, y).
  float tanHalf = std::tan(m_FieldOfView * Mathf::Deg2Rad * 0.5f);
  // Undoes the projection at the given depth: with a 60 degree field of view, viewport y 1 at
  // depth 10 gives tan(30°) * 10, about 5.77 up.
  Vector3 local{(viewport.x * 2.0f - 1.0f) * tanHalf * aspect() * viewport.z,
                (viewport.y * 2.0f - 1.0f) * tanHalf * viewport.z, viewport.z};
  return transform().position() + glm::normalize(transform().rotation()) * local;
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
  return ViewportToWorldPoint({screen.x / static_cast<float>(Screen::width()),
                               screen.y / static_cast<float>(Screen::height()), screen.z});
}

Ray Camera::ViewportPointToRay(const Vector2& viewport) const {
  Vector3 origin = transform().position();
  // Depth 1 puts the point in front of the camera, so the difference has a length to normalize.
  Vector3 through = ViewportToWorldPoint({viewport.x, viewport.y, 1.0f});
  return {origin, glm::normalize(through - origin)};
}

Ray Camera::ScreenPointToRay(const Vector2& screen) const {
  return ViewportPointToRay(
      {screen.x / static_cast<float>(Screen::width()), screen.y / static_cast<float>(Screen::height())});
}

void Camera::OnBecameLive() {
  // Becoming live again must not add a second entry to the list.
  if (m_Registered) return;
  m_Registered = true;
  Graphics::Of(world()).Register(*this);
}

}  // namespace engine
