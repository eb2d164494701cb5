#pragma once
// Plays a playable asset (a click sound, a scene load, a link) when the button on its own object
// is clicked, at most once per m_Delay seconds of game time.
//
// OnClick joins the button's click event when the binder is enabled and leaves it when disabled;
// response lists may call "OnClick" too. A click at game time t plays when t is at least
// m_NextClickTime (the bound is inclusive: with m_Delay 0.5 a click exactly 0.5 s after a play
// plays again) and sets m_NextClickTime to t + m_Delay; earlier clicks are ignored. Game time is
// the scaled clock, so while the time scale is 0 a played click blocks every later one.

#include "core/BehaviourComponent.h"
#include "core/PlayAbleSO.h"
#include "ui/Button.h"

namespace Vorning {

class BtnPlayAbleSOBinder : public BehaviourComponent<engine::Button> {
 public:
  // Designer.
  engine::Ref<PlayAbleSO<>> m_PlayAble;
  float m_Delay = 0.0f;  // seconds of game time

  void OnClick();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  float nextClickTime() const { return m_NextClickTime; }

 private:
  float m_NextClickTime = 0.0f;  // game seconds
  engine::Ref<engine::Button> m_Listened;
  int m_ListenerId = 0;
};

}  // namespace Vorning
