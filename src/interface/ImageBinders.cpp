/*
 * Hands each value that the base classes receive from a channel to the bound image or slider,
 * dropping it silently when that component is missing.
 */
#include "interface/ImageBinders.h"

namespace Vorning {

void ImgSpriteEventChannelBinder::OnEventRaised(engine::SpritePtr param) {
  if (engine::Image* image = m_Component.Get()) image->sprite = std::move(param);
}

void ImgFloatEventChannelBinder::OnEventRaised(float param) {
  if (engine::Image* image = m_Component.Get()) image->SetFillAmount(param);
}

void SliderFloatEventChannelBinder::OnEventRaised(float param) {
  if (engine::Slider* slider = m_Component.Get()) slider->SetValue(param);
}

}  // namespace Vorning
