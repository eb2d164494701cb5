#pragma once
// A level asset: the level's scene-object template and the shape assets it offers, in button
// order. Designer data, read by the progress asset's users (the asset-driven shape switcher).

#include <string>
#include <vector>

#include "core/SO.h"
#include "engine/Object.h"
#include "core/ShapeSO.h"

namespace Vorning {

class LevelSO : public SO {
 public:
  // The registered template (engine::World::RegisterTemplate) that builds the level's object.
  std::string levelTemplate;
  std::vector<engine::Ref<ShapeSO>> shapes;
};

}  // namespace Vorning
