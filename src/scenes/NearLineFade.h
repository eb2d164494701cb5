#pragma once
// A line across the track (a laser gate's beam, at a racer's height) stands between the camera and
// the player's racer once the racer has passed it: the camera follows from behind and above, so for
// a moment the line crosses the whole screen over the racer, edge to edge. Such a line fades out
// as the racer reaches it: drawn as it is while it lies `fadeDepth` units of depth or more beyond
// the racer (as the camera sees them), gone once it lies at the racer's depth or nearer the
// camera, in between in proportion. Its own colours come back as they were once it is beyond the
// racer again, and when this component is disabled.

#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "graphics/Color.h"

class PlayerController;

namespace engine {
class LineRenderer;
}

namespace scenes {

class NearLineFade : public engine::Component {
 public:
  engine::Ref<PlayerController> player;
  // Depth before the player's racer over which a line fades out, world units.
  float fadeDepth = 1.5f;

  // How much of its colour `line` shows now: 1 as it is, 0 not at all.
  float shown(const engine::LineRenderer& line) const;

  void LateUpdate() override;
  void OnDisable() override;

 private:
  struct Faded {
    engine::Ref<engine::LineRenderer> line;
    engine::Color start, end;  // its own colours
    float shown = 1.0f;
  };
  void Restore(Faded& f);
  std::vector<Faded> m_Faded;
};

}  // namespace scenes
