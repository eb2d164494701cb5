// The animator controller files: ParseAnimator gives a controller the engine can play or one
// error line naming the file.

#include <cmath>
#include <cstdint>
#include <string_view>

#include "Contract.h"
#include "scenes/AnimatorData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const scenes::Loaded<scenes::AnimatorPtr> loaded = scenes::ParseAnimator(text, "animator.json");
  if (!loaded) {
    fuzz::RequireErrorLine(loaded.error, "animator.json: ");
    return 0;
  }
  fuzz::Require(loaded.error.empty(), "a controller and an error", loaded.error);
  const engine::AnimatorController& c = **loaded.value;
  fuzz::Require(c.Validate().empty(), "a controller the engine cannot play", c.Validate());
  for (const engine::AnimationClip& clip : c.clips) {
    for (const engine::CurveBinding& curve : clip.curves) {
      for (const engine::Keyframe& k : curve.curve.keys()) {
        // A step's slope is infinite; none is NaN.
        fuzz::Require(std::isfinite(k.time) && std::isfinite(k.value) && !std::isnan(k.inTangent) &&
                          !std::isnan(k.outTangent),
                      "a key that is not a number", clip.name);
      }
    }
  }
  return 0;
}
