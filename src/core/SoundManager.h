#pragma once
// The sound object's singleton: no members of its own, so at most one sound object survives in the
// running game (a second one loses its scene object when it is created).

#include "core/BehaviourSingleton.h"

namespace Vorning {

class SoundManager : public BehaviourSingleton<SoundManager> {};

}  // namespace Vorning
