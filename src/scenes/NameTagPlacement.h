#pragma once
// Keeps a racer's floating name tag readable and off the race screen's controls. After the tag
// has been placed over its racer and turned to the camera (CanvasFollow), it is sized so that it
// stands between a minimum and a maximum share of the screen's height whatever the racer's
// distance, and kept inside the band between the level bar above and the shape buttons below:
// the player's own tag is moved into the band (never behind the buttons), another racer's tag
// whose racer is outside the band (far up a hill under the bar, or close under the camera behind
// the buttons) is not shown. The tag also stands clear above its racer's shape, however tall (the
// balloon's envelope would hide it): above the shape's outline as the camera sees it. While a
// screen over the race (`coveredBy`: the start screen, the results) is up no tag shows: the
// screen is the player's now.

#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Object.h"

class CanvasFollow;

namespace engine {
class RectTransform;
}

namespace scenes {

// One tag on one frame, in screen pixels from the bottom.
struct TagPlacementInput {
  bool inFront = true;       // the tag is in front of the camera
  float screenY = 0.0f;      // its centre
  float height = 0.0f;       // its height on screen at its own size
  float screenHeight = 960.0f;
  float bandBottom = 0.0f;   // the free band between the controls
  float bandTop = 960.0f;
  bool own = false;          // the player's tag
  float clearOf = -1e9f;     // its bottom stays above this (the top of its racer's shape)
};
struct TagPlacement {
  bool visible = false;
  float scale = 1.0f;        // of its own size
  float screenY = 0.0f;      // where its centre goes
};
// The rules above; `minShare` and `maxShare` of the screen's height bound the tag's height.
TagPlacement PlaceTag(const TagPlacementInput& in, float minShare, float maxShare);

class NameTagPlacement : public engine::Component {
 public:
  // The tag's follower on the same object: the shape it follows.
  engine::Ref<CanvasFollow> follow;
  // Room kept between the top of the followed shape's models and the tag's bottom, world units.
  float clearance = 0.3f;
  // The tag's face (its world-space canvas), sized and shown or hidden.
  engine::Ref<engine::RectTransform> face;
  // The controls that bound the free band: its top is the bottom of `above` (the level bar), its
  // bottom the top of `below` (the shape buttons). Either may be left empty.
  engine::Ref<engine::RectTransform> above;
  engine::Ref<engine::RectTransform> below;
  bool own = false;
  // The screens over the race (the start screen, the results): the tag hides while one shows.
  std::vector<engine::Ref<engine::GameObject>> coveredBy;
  float minShare = 0.028f;
  float maxShare = 0.05f;
  // A margin kept between the tag and the controls, in pixels.
  float margin = 6.0f;

  void Start() override;
  void LateUpdate() override;

 private:
  engine::Vector3 m_FaceScale{1.0f};
  engine::Vector3 m_Placed{0.0f};
  engine::Vector3 m_Unplaced{0.0f};
  bool m_HasPlaced = false;
};

}  // namespace scenes
