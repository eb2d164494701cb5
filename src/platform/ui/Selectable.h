#pragma once
// Base of the controls a player works (buttons, toggles, sliders, input fields): whether it is
// interactable, and the colour tint of its target graphic for its state (normal, hovered,
// pressed, disabled), applied on every frame tick and at each pointer event.

#include "engine/Component.h"
#include "engine/Object.h"
#include "graphics/Color.h"
#include "ui/EventData.h"

namespace engine {

class Graphic;
class RectTransform;

struct ColorBlock {
  Color normalColor = Colors::white;
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
 public:
  // The graphic that shows the state; the image on the same object when not set.
  Ref<Graphic> targetGraphic;
  bool tintTransition = true;
  ColorBlock colors;

  RectTransform& rectTransform() const;
  bool interactable() const { return m_Interactable; }
  void SetInteractable(bool on);
  // Interactable, active and enabled, and no canvas group above forbids it.
  bool IsInteractable() const;
  bool isPressed() const { return m_Pressed; }
  bool isHovered() const { return m_Hovered; }

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 protected:
  void UpdateTint();

 private:
  bool m_Interactable = true;
  bool m_Pressed = false;
  bool m_Hovered = false;
};

}  // namespace engine
