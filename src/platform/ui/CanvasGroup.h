#pragma once
// Settings for a whole branch of the UI: its alpha multiplies every graphic below; when not
// interactable, no selectable below reacts; when it does not block raycasts, the pointer passes
// through everything below. Groups above count too, unless ignoreParentGroups is set.

#include "engine/Component.h"

namespace engine {

class GameObject;

class CanvasGroup : public Component {
 public:
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  float alpha() const { return m_Alpha; }
  void SetAlpha(float a);  // clamped to [0, 1]

  // Over the live, enabled groups on `object` and above.
  static float AlphaFor(const GameObject& object);
  static bool InteractableFor(const GameObject& object);
  static bool BlocksRaycastsFor(const GameObject& object);

 private:
  float m_Alpha = 1.0f;
};

}  // namespace engine
