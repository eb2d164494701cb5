#pragma once
// Base of components that work on one sibling component of their own scene object (the channel
// binders on their UI element, the wheel aligner on its wheel collider). Awake takes the first C on
// the same object into m_Component (none if there is none); subclasses that override Awake call
// BehaviourComponent::Awake() first. m_Component reads as none once that component is removed.

#include "engine/Component.h"
#include "engine/GameObject.h"

namespace Vorning {

template <class C>
class BehaviourComponent : public engine::Component {
 public:
  // The creation step.
  void Awake() override { m_Component = GetComponent<C>(); }

 protected:
  engine::Ref<C> m_Component;
};

}  // namespace Vorning
