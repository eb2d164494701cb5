#pragma once
// The buttons of the asset-driven shape switcher: button i offers shape i of the progress asset's
// current level, shows its picture (ShapeSO::ShapeSprite) and, when clicked, raises that shape on
// m_OnShapeChangeEvent for the switcher (Vorner) to show. The level is read again at each click,
// so a click raises the shape at the button's index in whatever level is current then.
//
// When enabled it adds one click action per button whose shape has a picture and hides the
// buttons whose shape has none (they stay hidden until something shows them again); when disabled
// it removes exactly the actions it added, so enabling again never doubles a raise. The picture
// goes to the button's icon: the Image of its child "Icon" when it has one, else its own Image.
// Main thread only.

#include <vector>

#include "core/ShapeEventChannelSO.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "levels/GameProgressSO.h"
#include "ui/Button.h"
#include "ui/Image.h"

namespace Vorning {

class VornerBtns : public engine::Component {
 public:
  // Designer data. The current level must offer at least as many shapes as there are buttons.
  engine::Ref<GameProgressSO> m_GameProgressSO;
  engine::Ref<ShapeEventChannelSO> m_OnShapeChangeEvent;
  std::vector<engine::Ref<engine::Button>> m_vorningBtns;

  // The action added to each button (its listener id), in button order.
  struct BtnAction {
    engine::Ref<engine::Button> button;
    int listener = 0;
  };
  std::vector<BtnAction> btnActionsMap;

  void OnEnable() override;
  void OnDisable() override;

  // The image that shows button `button`'s shape picture.
  static engine::Image* IconOf(engine::Button& button);

 private:
  // Shape `index` of the current level, or nullptr (logged) when there is none.
  ShapeSO* ShapeAt(std::size_t index) const;
};

}  // namespace Vorning
