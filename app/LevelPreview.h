#pragma once
// `vorning level preview`: one picture of a whole level for its designer, drawn on the CPU (no
// window, display or GPU needed). From top to bottom: the level's name, file, offered shapes and
// the expected time of a well-played run; the track from above (terrain by colour, props marked,
// the start line and the finish gate, widths across drawn twice as large); the track from the side
// (its heights, stairs, walls, water and pits; heights enlarged as the label says); the analysis,
// one bar per stretch in the colour of the shape a well-played run takes there, with its lead over
// the next offered shape; a length scale under each view, and a legend.

#include <string>

#include "render/RgbaImage.h"
#include "scenes/LevelAnalysis.h"
#include "scenes/LevelData.h"
#include "scenes/Tuning.h"

namespace app {

inline constexpr int kPreviewWidth = 1800;

engine::RgbaImage DrawLevelPreview(const scenes::LevelData& level, const scenes::Tuning& tuning,
                                   const scenes::LevelAnalysis& analysis, int width = kPreviewWidth);

}  // namespace app
