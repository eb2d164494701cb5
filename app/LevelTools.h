#pragma once
// `vorning level ...`: the level designer's tools, run from the command line without building
// the game.
//
//   vorning level check FILE...              every problem of each file, or a summary and the
//                                            analysis of a well-played run; exit 0 when all are
//                                            valid, 2 otherwise
//   vorning level preview FILE --out PNG     a picture of the whole level (no display needed)
//   vorning level try FILE [--autoplay]      plays that one level at once, on a temporary store
//
// Each takes --data DIR (the assets folder whose tuning and look are used).

#include <string>
#include <vector>

#include "scenes/LevelAnalysis.h"
#include "scenes/LevelData.h"

namespace app {

// Whether the command line is a `level` command (its first argument is "level").
bool IsLevelCommand(int argc, const char* const* argv);
// Runs it (argv[1] is "level"); the process exit code.
int RunLevelCommand(int argc, const char* const* argv);

// The lines `level check` prints for one valid level: the summary, then the analysis.
std::vector<std::string> DescribeLevel(const scenes::LevelData& level, const scenes::LevelAnalysis& analysis);

}  // namespace app
