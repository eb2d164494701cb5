#pragma once
// Keeps the active children of its UI object in one centred row, `spacing` canvas units apart
// (centre to centre), so that when the shape buttons hide one or two of theirs the others close up
// in the middle. Looked at after every frame tick; children are moved only when the set of active
// ones has changed (their height is left alone).

#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"

namespace scenes {

class CenteredRow : public engine::Component {
 public:
  float spacing = 320.0f;

  void LateUpdate() override;

 private:
  std::vector<const engine::GameObject*> m_Placed;
};

}  // namespace scenes
