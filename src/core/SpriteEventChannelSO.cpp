/*
 * Defines the sprite channel's destructor out of line.
 */
#include "core/SpriteEventChannelSO.h"

namespace Vorning {

SpriteEventChannelSO::~SpriteEventChannelSO() = default;

}  // namespace Vorning
