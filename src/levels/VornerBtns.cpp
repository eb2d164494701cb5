/*
 * Ties a row of buttons to the current level's shapes by position, with ShapeAt doing the lookup
 * both when the buttons are set up and again inside each click. OnEnable records every listener it
 * adds in btnActionsMap, and OnDisable uses that record to remove them, so the two have to run as
 * a pair.
 */
#include "levels/VornerBtns.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"

namespace Vorning {

engine::Image* VornerBtns::IconOf(engine::Button& button) {
  // Falls through to the button's own Image also when the "Icon" child exists but carries no
  // Image; the result can still be nullptr, which OnEnable checks.
  if (engine::Transform* icon = button.transform().Find("Icon")) {
    if (auto* image = icon->gameObject().GetComponent<engine::Image>()) return image;
  }
  return button.GetComponent<engine::Image>();
}

ShapeSO* VornerBtns::ShapeAt(std::size_t index) const {
  GameProgressSO* progress = m_GameProgressSO.Get();
  if (!progress) {
    engine::Log::Error("VornerBtns on '" + gameObject().name() + "' has no progress asset (m_GameProgressSO)");
    return nullptr;
  }
  LevelSO* level = progress->CurrentLevel();
  if (!level) return nullptr;
  if (index >= level->shapes.size()) {
    engine::Log::Error("VornerBtns on '" + gameObject().name() + "': the current level '" + level->name() +
                       "' offers no shape " + std::to_string(index));
    return nullptr;
  }
  return level->shapes[index].Get();
}

void VornerBtns::OnEnable() {
  btnActionsMap.clear();
  for (std::size_t i = 0; i < m_vorningBtns.size(); ++i) {
    engine::Button* button = m_vorningBtns[i].Get();
    // An empty slot is skipped but keeps its index: with slot 1 empty, slot 2 still offers shape
    // 2.
    if (!button) continue;
    ShapeSO* shape = ShapeAt(i);
    if (!shape || !shape->ShapeSprite()) {
      button->gameObject().SetActive(false);
      continue;
    }
    if (engine::Image* icon = IconOf(*button)) icon->sprite = shape->ShapeSprite();
    // The listener captures `this`, so it must not outlive the component.
    const int listener = button->onClick.AddListener([this, i] {
      ShapeSO* clicked = ShapeAt(i);
      if (ShapeEventChannelSO* channel = m_OnShapeChangeEvent.Get()) {
        channel->RaiseEvent(clicked);
      } else {
        engine::Log::Error("VornerBtns on '" + gameObject().name() + "' has no channel (m_OnShapeChangeEvent)");
      }
    });
    btnActionsMap.push_back({button, listener});
  }
}

void VornerBtns::OnDisable() {
  for (const BtnAction& action : btnActionsMap) {
    if (engine::Button* button = action.button.Get()) button->onClick.RemoveListener(action.listener);
  }
  btnActionsMap.clear();
}

}  // namespace Vorning
