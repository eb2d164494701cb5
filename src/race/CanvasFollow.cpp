#include "race/CanvasFollow.h"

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

void CanvasFollow::OnShapeChange(engine::Transform* currShape) { textTransform = currShape; }

void CanvasFollow::Update() {
  engine::Transform* followed = textTransform.Get();
  if (!followed) return;
  engine::Transform& self = transform();
  self.SetPosition(followed->position() + offset);
  if (engine::Camera* camera = engine::Camera::main())
    self.LookAt(camera->transform().position(), engine::Vec3::up);
}
