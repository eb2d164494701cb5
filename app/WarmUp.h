#pragma once
// The draw states the game's frames use (assets/draw-states.txt), which the renderer prepares
// while the splash shows its bar. The file is written by bench_render from a replay of the levels
// (VORNING_BENCH_DRAW_STATES, see README) and a test holds it to what a replay draws.

#include <string>
#include <vector>

#include "render/DrawKeys.h"

namespace app {

inline constexpr const char* kDrawStatesFile = "draw-states.txt";

// The list in the data folder; empty (with a warning logged) when it is missing or cannot be read,
// and then the game simply makes each state when a frame first needs it.
std::vector<engine::DrawKey> ReadWarmUpList();

}  // namespace app
