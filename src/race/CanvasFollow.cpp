/*
 * Keeps a name tag above one of two remembered shapes. OnShapeChange stores the shape followed so
 * far and the announced one, and Followed chooses between them on each Update, so the tag changes
 * over without a further event once the new shape is active.
 */
#include "race/CanvasFollow.h"

#include "engine/GameObject.h"
#include "graphics/Camera.h"

void CanvasFollow::Awake() {
  if (auto* channel = m_OnPlayerShapeChange.Get()) {
    channel->Subscribe({this, &CanvasFollow::OnShapeChange});
    m_Subscribed = channel;
  }
}

void CanvasFollow::OnDestroy() {
  if (auto* channel = m_Subscribed.Get()) channel->Unsubscribe({this, &CanvasFollow::OnShapeChange});
  m_Subscribed = nullptr;
}

void CanvasFollow::OnShapeChange(engine::Transform* currShape) {
  // Must come before textTransform is overwritten, because Followed reads it. If a second switch
  // is announced before the first shape came in, this keeps the shape still on show.
  m_Before = Followed();
  textTransform = currShape;
}

engine::Transform* CanvasFollow::Followed() const {
  engine::Transform* announced = textTransform.Get();
  engine::Transform* before = m_Before.Get();
  if (announced && before && before != announced && !announced->gameObject().activeInHierarchy() &&
      before->gameObject().activeInHierarchy()) {
    return before;
  }
  return announced;
}

void CanvasFollow::Update() {
  engine::Transform* followed = Followed();
  if (!followed) return;
  engine::Transform& self = transform();
  self.SetPosition(followed->position() + offset);
  if (engine::Camera* camera = engine::Camera::main())
    self.LookAt(camera->transform().position(), engine::Vec3::up);
}
