#pragma once
// The ads front in a scene that shows ads: the one AdsManager of the run (it keeps itself across
// scene loads, so the first scene that calls this makes it and later ones find it), and the
// analytics front beside it, which dispatches the rewards of the ads watched (AdHandoffs) and is
// kept the same way. A scene calls HostAdsFront once while it is built; a run that started at the
// boot scene already has the analytics front, one that started at a later scene gets it here.

#include "engine/World.h"

namespace scenes {

void HostAdsFront(engine::World& world);

}  // namespace scenes
