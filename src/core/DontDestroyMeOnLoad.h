#pragma once
// Keeps its scene object (with its children and components) alive when another scene is loaded in
// place of the current one. Marks the object in Awake; the object must be a root object (the
// engine warns and keeps the scene otherwise).

#include "engine/Component.h"

namespace Vorning {

class DontDestroyMeOnLoad : public engine::Component {
 public:
  void Awake() override;
};

}  // namespace Vorning
