#pragma once
// A racer's floating name tag. It follows the shape the racer announces on its shape-change
// channel: on every frame tick it stands at that shape's position plus `offset` (world axes) and
// turns its forward axis towards the main camera (world up). It stays where it is while no shape
// has been announced or the shape has been destroyed.
//
// A racer announces its incoming shape when a switch begins, while that shape is still inactive
// (not yet put in place); until it comes in the racer is seen as the shape it leaves, playing its
// reverse transition. So the tag stays over the shape it followed before while that one is still
// active and the announced one is not (Followed).
//
// Subscribes when created and unsubscribes when destroyed, so a tag that is hidden for a while
// still hears its racer's switches.

#include "core/EventChannels.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Transform.h"

class CanvasFollow : public engine::Component {
 public:
  // The shape followed; set by the shape-change channel (the designer may preset it).
  engine::Ref<engine::Transform> textTransform;
  engine::Vector3 offset{0.0f, 1.5f, 0.0f};
  // Designer data: the shape-change channel of the racer that wears the tag.
  engine::Ref<Vorning::TransformEventChannelSO> m_OnPlayerShapeChange;

  void OnShapeChange(engine::Transform* currShape);
  // The shape the tag stands over now: the announced one (textTransform), or while it has not
  // come in yet, the one followed before as long as that one is active.
  engine::Transform* Followed() const;

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

 private:
  // The channel subscribed to when created (the field may change later).
  engine::Ref<Vorning::TransformEventChannelSO> m_Subscribed;
  // The shape followed when the last one was announced.
  engine::Ref<engine::Transform> m_Before;
};
