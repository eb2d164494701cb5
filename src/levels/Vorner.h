#pragma once
// The asset-driven shape switcher, on the object that owns one child per shape: it shows the child
// of the shape raised on its channel and hides the other shapes of the level. The shapes are those
// of the progress asset's current level (GameProgressSO::CurrentLevel), each a ShapeSO naming its
// child (a direct child, or an "a/b" path below; inactive ones count).
//
// When first active (Start) it maps each shape's name to its child, once, for the level current
// then (a later change of the stored level does not rebuild the map; a later shape of the same
// name replaces an earlier one), and subscribes to m_ShapeChangeEvent until it is destroyed.
// Main thread only: the handler runs inside the channel's raise.

#include <map>
#include <string>

#include "core/ShapeEventChannelSO.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "levels/GameProgressSO.h"

namespace Vorning {

class Vorner : public engine::Component {
 public:
  // Designer data.
  engine::Ref<GameProgressSO> m_GameProgressSO;
  engine::Ref<ShapeEventChannelSO> m_ShapeChangeEvent;

  // The child of each shape of the level, by the shape's name.
  std::map<std::string, engine::Ref<engine::GameObject>> m_ShapesMap;

  void Start() override;
  void OnDestroy() override;

  // Hides every mapped child, then shows the one of `shape` (none for a shape the map lacks, which
  // is logged).
  void OnShapeChange(ShapeSO* shape);

 private:
  engine::Ref<ShapeEventChannelSO> m_Subscribed;
};

}  // namespace Vorning
