// The tuning file: ParseTuning gives a tuning or one error line.

#include <cmath>
#include <cstdint>
#include <string_view>

#include "Contract.h"
#include "scenes/Tuning.h"

// Parses the fuzz bytes as a tuning file and checks both outcomes: a failure must carry an error
// line for that file, a success must have an empty error, a player lane from 0 to 3, and finite
// lanes and animation speeds.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const scenes::Loaded<scenes::Tuning> tuning = scenes::ParseTuning(text, "fuzz.json");
  if (!tuning) {
    fuzz::RequireErrorLine(tuning.error, "fuzz.json: ");
    return 0;
  }
  fuzz::Require(tuning.error.empty(), "a tuning and an error", tuning.error);
  const scenes::Tuning& t = *tuning.value;
  fuzz::Require(t.playerLane >= 0 && t.playerLane < 4, "player lane out of bounds");
  // Rejects NaN and infinity only; any finite number passes, negative ones included.
  for (float lane : t.lanes) fuzz::Require(std::isfinite(lane), "a lane that is not finite");
  for (float s : t.animSpeeds()) fuzz::Require(std::isfinite(s), "an animation speed that is not finite");
  return 0;
}
