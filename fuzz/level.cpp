// Level files: ParseLevel gives a level that keeps the loader's limits, or one error line.

#include <cmath>
#include <cstdint>
#include <string_view>

#include "Contract.h"
#include "scenes/LevelData.h"

// Parses the bytes as a level and, on success, walks the track in order, carrying the end of one
// stretch over to the start of the next. It then samples the ground height on and off the track.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const scenes::Loaded<scenes::LevelData> level = scenes::ParseLevel(text, "fuzz.json");
  if (!level) {
    fuzz::RequireErrorLine(level.error, "fuzz.json: ");
    return 0;
  }
  fuzz::Require(level.error.empty(), "a level and an error", level.error);
  const scenes::LevelData& l = *level.value;
  fuzz::Require(!l.shapes.empty() && l.shapes.size() <= 3, "one to three shapes");
  fuzz::Require(!l.track.empty(), "a level without track");
  // The 1e-3 leaves room for float rounding at the upper limit.
  fuzz::Require(l.finishZ() > 0.0f && l.finishZ() <= scenes::kMaxTrackLength + 1e-3f, "track length out of bounds");
  float z = 0.0f;
  for (const scenes::StretchData& s : l.track) {
    for (float v : {s.length, s.width, s.rise, s.drop, s.wallHeight, s.depth, s.z0, s.z1, s.y0, s.y1}) {
      fuzz::Require(std::isfinite(v), "a stretch with a number that is not finite");
    }
    fuzz::Require(s.length > 0.0f, "a stretch of no length");
    fuzz::Require(s.width >= scenes::kMinTrackWidth && s.width <= scenes::kMaxTrackWidth, "stretch width out of bounds");
    // The first stretch must start near 0 and each later one within 0.01 of the previous end:
    // after a z1 of 12, a z0 of 12.005 passes and 12.02 does not.
    fuzz::Require(std::fabs(s.z0 - z) < 1e-2f && s.z1 > s.z0, "stretches that do not follow each other");
    z = s.z1;
    for (const scenes::PropData& p : s.props) {
      fuzz::Require(std::isfinite(p.at) && std::isfinite(p.spacing), "a prop with a number that is not finite");
      for (float x : p.x) fuzz::Require(std::isfinite(x), "a prop position that is not finite");
    }
  }
  // The outer two samples lie off the track: with the finish at 100, heights are read at -10, 0,
  // 50 and 110.
  for (float at : {-10.0f, 0.0f, l.finishZ() * 0.5f, l.finishZ() + 10.0f}) {
    fuzz::Require(std::isfinite(l.GroundAt(at)), "ground height that is not finite");
  }
  return 0;
}
