#pragma once
// The plain channel that carries a shape asset (may be none): the shape buttons of the asset-driven
// switcher raise the chosen shape, the switcher listens. In the trace the value is the asset's
// name; response lists may call "RaiseEvent" with a shape asset as the argument.

#include "core/GenericEventChannelSO.h"
#include "core/ShapeSO.h"

namespace Vorning {

class ShapeEventChannelSO : public GenericEventChannelSO<ShapeSO*> {
 public:
  ~ShapeEventChannelSO() override;
};

}  // namespace Vorning
