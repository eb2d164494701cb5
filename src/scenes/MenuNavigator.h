#pragma once
// Moving through a panel's buttons without a pointer: a game controller's D-pad and its confirm
// button, or the arrow keys and Enter. While its object is enabled, Up / Left go to the previous
// button under it, Down / Right to the next (the buttons that are shown and interactable, in the
// order they are drawn), "Confirm" or Enter presses the chosen one, which wears a ring. Of several
// navigators enabled at once (a panel over another) the last enabled one answers.

#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "ui/Button.h"

namespace scenes {

class MenuNavigator : public engine::Component {
 public:
  engine::Button* chosen() const { return m_Chosen.Get(); }
  // The answering navigator: the last enabled one still enabled.
  static MenuNavigator* Current();

  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnKey(const std::string& key);
  void Choose(engine::Button* button);
  engine::Ref<engine::Button> m_Chosen;
  int m_Listener = 0;
};

}  // namespace scenes
