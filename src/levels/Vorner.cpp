/*
 * Builds a map from shape names to child objects, then switches the children as shapes are raised.
 * Start fills the map before subscribing, so the first raise meets a finished map. OnDestroy
 * unsubscribes from the channel kept in m_Subscribed, even if the designer field has changed
 * since.
 */
#include "levels/Vorner.h"

#include "engine/Log.h"
#include "engine/Transform.h"

namespace Vorning {

void Vorner::Start() {
  m_ShapesMap.clear();
  if (GameProgressSO* progress = m_GameProgressSO.Get()) {
    if (LevelSO* level = progress->CurrentLevel()) {
      for (const engine::Ref<ShapeSO>& ref : level->shapes) {
        const ShapeSO* shape = ref.Get();
        // Empty entries, like shapes without a child, are skipped one by one, so the rest of the
        // level is still mapped.
        if (!shape) continue;
        engine::Transform* child = transform().Find(shape->m_shapeName);
        if (!child) {
          engine::Log::Error("Vorner on '" + gameObject().name() + "' has no child '" + shape->m_shapeName +
                             "' for shape '" + shape->name() + "'");
          continue;
        }
        m_ShapesMap[shape->m_shapeName] = &child->gameObject();
      }
    }
  } else {
    engine::Log::Error("Vorner on '" + gameObject().name() + "' has no progress asset (m_GameProgressSO)");
  }
  // Reached even without a progress asset; the map is then empty and a raised shape ends in the
  // warning of OnShapeChange.
  m_Subscribed = m_ShapeChangeEvent;
  if (ShapeEventChannelSO* channel = m_Subscribed.Get()) {
    channel->Subscribe(Handler<ShapeSO*>(this, &Vorner::OnShapeChange));
  } else {
    engine::Log::Error("Vorner on '" + gameObject().name() + "' has no channel (m_ShapeChangeEvent)");
  }
}

void Vorner::OnDestroy() {
  if (ShapeEventChannelSO* channel = m_Subscribed.Get())
    channel->Unsubscribe(Handler<ShapeSO*>(this, &Vorner::OnShapeChange));
  m_Subscribed = nullptr;
}

void Vorner::OnShapeChange(ShapeSO* shape) {
  for (auto& [name, object] : m_ShapesMap) {
    if (engine::GameObject* o = object.Get()) o->SetActive(false);
  }
  // Tested after the hiding loop, so a null shape leaves the mapped children hidden.
  if (!shape) return;
  auto it = m_ShapesMap.find(shape->m_shapeName);
  if (it == m_ShapesMap.end()) {
    engine::Log::Warning("Vorner on '" + gameObject().name() + "': shape '" + shape->name() +
                         "' is not one of the current level's");
    return;
  }
  // Must follow the loop, which hid this child too.
  if (engine::GameObject* o = it->second.Get()) o->SetActive(true);
}

}  // namespace Vorning
