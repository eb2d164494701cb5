/*
 * Places a UI object's active children evenly around x = 0, and does so again only when that list
 * differs from the one last placed.
 */
#include "scenes/CenteredRow.h"

#include "engine/Transform.h"
#include "ui/RectTransform.h"

namespace scenes {

void CenteredRow::LateUpdate() {
  std::vector<const engine::GameObject*> active;
  for (engine::Transform* child : transform().children()) {
    if (child->gameObject().activeSelf()) active.push_back(&child->gameObject());
  }
  if (active == m_Placed) return;
  m_Placed = active;
  // Three children give middle 1 and x of -320, 0 and 320 at the default spacing; two give -160
  // and 160.
  const float middle = (static_cast<float>(active.size()) - 1.0f) / 2.0f;
  for (std::size_t i = 0; i < active.size(); ++i) {
    auto* rt = active[i]->GetComponent<engine::RectTransform>();
    if (!rt) continue;
    const float y = rt->anchoredPosition().y;
    rt->SetAnchoredPosition({(static_cast<float>(i) - middle) * spacing, y});
  }
}

}  // namespace scenes
