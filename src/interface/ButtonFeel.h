#pragma once
// Small components the screens drop onto UI elements: a press animation, one click sound for every
// button, a handler of taps outside a popup's child area, a constant spin, a mute switch on a
// channel, and an image cut out in the shape of its mask. None is called by other code.
// Main thread only.

#include <memory>

#include "animation/AnimationCurve.h"
#include "core/BehaviourComponent.h"
#include "core/PlayAbleSO.h"
#include "core/VoidEventChannelSO.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Operations.h"
#include "ui/EventData.h"
#include "ui/Image.h"

namespace engine {
class AudioSource;
class RectTransform;
}  // namespace engine

namespace Vorning {

// While a pointer is down on the element, its scale approaches m_TargetScale each frame by
// t = curve(deltaTime) × m_SmoothTime (clamped to [0, 1]) of the remaining way; released, it is back
// at its resting scale at once (the scale it had when created).
class BtnPressAnim : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
 public:
  engine::Vector3 m_TargetScale{1.0f, 1.0f, 1.0f};                 // designer
  float m_SmoothTime = 0.3f;                                        // designer
  engine::AnimationCurve m_AnimCurve = engine::AnimationCurve::Constant(1.0f);  // designer

  void Awake() override;
  void Update() override;
  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;

  bool pressing() const { return m_IsPressing; }
  engine::Vector3 initialScale() const { return m_InitialScale; }

 private:
  engine::Vector3 m_InitialScale{1.0f};
  engine::RectTransform* m_Rect = nullptr;
  bool m_IsPressing = false;
};

// When created, every button that exists then (active or not) plays m_AudioPlayAbleSO on this
// object's audio source when clicked. Buttons made later get nothing from it.
class BtnsClickSound : public BehaviourComponent<engine::AudioSource> {
 public:
  engine::Ref<AudioPlayAbleSO> m_AudioPlayAbleSO;  // designer

  void Awake() override;
};

// A click on the element (a popup's backdrop) outside m_ChildRect invokes OnClick, at most once per
// `delay` seconds of game time.
class ClickOutSideHandler : public engine::Component, public engine::IPointerClickHandler {
 public:
  engine::ResponseList OnClick;                  // designer
  float delay = 0.5f;                            // designer
  engine::Ref<engine::RectTransform> m_ChildRect;  // designer

  void OnPointerClick(engine::PointerEventData& e) override;

 private:
  double m_TimeToAllowNextClick = 0.0;
};

// Spins its element about its own axes: m_Direction × m_RotationSpeed degrees per second of game
// time.
class RotateUIElement : public engine::Component {
 public:
  float m_RotationSpeed = 60.0f;  // designer
  engine::Vector3 m_Direction{0.0f, 0.0f, 1.0f};  // designer

  void Start() override;
  void Update() override;

 private:
  engine::RectTransform* m_UiElement = nullptr;
};

// Mutes the audio source on its object when the channel is raised (while enabled); nothing unmutes
// it again.
class MuteAudio : public BehaviourComponent<engine::AudioSource> {
 public:
  engine::Ref<VoidEventChannelSO> m_VoidEventChannelSO;  // designer

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Mute();
  engine::Ref<VoidEventChannelSO> m_Subscribed;
};

// An image drawn everywhere except inside its mask's shape: a hole in the shape of the mask. It
// draws with a copy of the masked material whose stencil comparison is "not equal"; one copy per
// base material, shared by every cut-out image that draws with it.
class CutOutMaskUI : public engine::Image {
 public:
  std::shared_ptr<engine::Material> GetModifiedMaterial(std::shared_ptr<engine::Material> base) override;
};

}  // namespace Vorning
