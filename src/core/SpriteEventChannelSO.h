#pragma once
// The plain channel that carries a sprite (an image; may be none), for the image binders. In the
// trace the value is the sprite's name. Kept apart from core/EventChannels.h so that users of the
// other channels do not pull in the UI toolkit.

#include "core/GenericEventChannelSO.h"
#include "ui/Sprite.h"

namespace Vorning {

class SpriteEventChannelSO : public GenericEventChannelSO<engine::SpritePtr> {
 public:
  ~SpriteEventChannelSO() override;
};

}  // namespace Vorning
