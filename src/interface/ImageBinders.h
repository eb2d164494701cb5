#pragma once
// One-way binders onto an image and a slider on their own object:
//
//   ImgSpriteEventChannelBinder     a sprite channel; the image's sprite becomes each raised sprite
//   ImgFloatEventChannelBinder      a float channel; the image's fill amount becomes each value
//                                   (clamped to 0..1 by the image): loading and progress bars
//   SliderFloatEventChannelBinder   a float channel; the slider's value becomes each value
//                                   (clamped to the slider's range; its value-changed event runs)
//
// Like every binder they subscribe when enabled and unsubscribe when disabled through the
// channel's list property, so a cached channel with m_RaiseOnSubChange set shows its last value
// at once. Main thread only.

#include "core/EventChannels.h"
#include "core/SpriteEventChannelSO.h"
#include "interface/GenericEventChannelBinder.h"
#include "ui/Image.h"
#include "ui/Slider.h"

namespace Vorning {

class ImgSpriteEventChannelBinder : public GenericEventChannelBinder<engine::Image, engine::SpritePtr> {
 protected:
  void OnEventRaised(engine::SpritePtr param) override;
};

class ImgFloatEventChannelBinder : public ChannelFieldBinder<engine::Image, FloatEventChannelSO> {
 public:
  engine::Ref<FloatEventChannelSO> m_FloatEventChannelSO;  // designer

 protected:
  const engine::Ref<FloatEventChannelSO>& ChannelField() const override { return m_FloatEventChannelSO; }
  void OnEventRaised(float param) override;
};

class SliderFloatEventChannelBinder : public ChannelFieldBinder<engine::Slider, FloatEventChannelSO> {
 public:
  engine::Ref<FloatEventChannelSO> m_FloatEventChannelSO;  // designer

 protected:
  const engine::Ref<FloatEventChannelSO>& ChannelField() const override { return m_FloatEventChannelSO; }
  void OnEventRaised(float param) override;
};

}  // namespace Vorning
