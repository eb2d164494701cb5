/*
 * Passes the owning scene object to the world's keep-alive call on Awake.
 */
#include "core/DontDestroyMeOnLoad.h"

#include "engine/GameObject.h"
#include "engine/World.h"

namespace Vorning {

void DontDestroyMeOnLoad::Awake() { world().DontDestroyOnLoad(gameObject()); }

}  // namespace Vorning
