#pragma once
// A button bound to a shape channel: subscribed while enabled and unsubscribed when disabled, like
// every binder, and nothing more: a raised shape changes nothing on the button. It is how a
// designer marks a button as belonging to a shape channel; the shape buttons themselves
// (VornerBtns) raise the shapes.

#include "core/ShapeEventChannelSO.h"
#include "interface/GenericEventChannelBinder.h"
#include "ui/Button.h"

namespace Vorning {

class BtnShapeEventChannelBinder : public GenericEventChannelBinder<engine::Button, ShapeSO*> {
 protected:
  void OnEventRaised(ShapeSO*) override {}
};

}  // namespace Vorning
