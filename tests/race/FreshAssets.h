#pragma once
// A first base for fixtures without the race world: it empties the asset registry and quiets the
// console before the fixture's own members are made, so channel members can be taken from the
// registry right where they are declared.

#include "engine/Assets.h"
#include "engine/Log.h"

namespace race_test {

struct FreshAssets {
  FreshAssets() {
    engine::Assets::Clear();
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  }
};

}  // namespace race_test
