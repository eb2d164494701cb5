#include "ui/CanvasGroup.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace engine {

void CanvasGroup::SetAlpha(float a) { m_Alpha = std::clamp(a, 0.0f, 1.0f); }

namespace {
// Calls `visit` for each live, enabled group from `object` upwards, stopping after one that
// ignores its parents or when `visit` returns false.
template <class Fn>
void ForGroups(const GameObject& object, Fn&& visit) {
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    const GameObject& go = t->gameObject();
    if (!go.GetComponent<CanvasGroup>()) continue;  // most objects have none (a remembered answer)
    bool stop = false;
    for (CanvasGroup* g : go.GetComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      if (!visit(*g)) return;
      stop = stop || g->ignoreParentGroups;
    }
    if (stop) return;
  }
}
}  // namespace

float CanvasGroup::AlphaFor(const GameObject& object) {
  float a = 1.0f;
  ForGroups(object, [&](const CanvasGroup& g) {
    a *= g.alpha();
    return true;
  });
  return a;
}

bool CanvasGroup::InteractableFor(const GameObject& object) {
  bool ok = true;
  ForGroups(object, [&](const CanvasGroup& g) {
    ok = ok && g.interactable;
    return ok;
  });
  return ok;
}

bool CanvasGroup::BlocksRaycastsFor(const GameObject& object) {
  bool ok = true;
  ForGroups(object, [&](const CanvasGroup& g) {
    ok = ok && g.blocksRaycasts;
    return ok;
  });
  return ok;
}

}  // namespace engine
