#pragma once
// The race's progress meter, placed at the finish. Every racer announces its active shape on its
// shape-change channel; WinPoint keeps the last announced shape of each racer and, at most every
// m_Delay seconds of game time (after the frame tick), raises each racer's progress channel with
// its z position as a percentage of the race length: clamp(|z| / m_TotalDistanceZ * 100, 0, 100).
// The length is |z of this object| - |z of the first shape announced| after creation, measured
// once. No progress is raised while the time scale is 0.
//
// Entry i of both lists belongs to racer i; the progress list must not be longer than the
// shape-change list.

#include <limits>
#include <vector>

#include "core/ChannelSubscriptions.h"
#include "core/EventChannels.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Transform.h"

class WinPoint : public engine::Component {
 public:
  // Designer data.
  std::vector<engine::Ref<Vorning::TransformEventChannelSO>> m_PlayersShapeChangeEventList;
  std::vector<engine::Ref<Vorning::FloatEventChannelSO>> m_PlayersProgressEventList;

  // The last announced shape of racer i since this component was enabled, or none.
  std::vector<engine::Ref<engine::Transform>> m_PlayersTransform;
  // The race length along z; the largest finite float until the first announcement.
  float m_TotalDistanceZ = std::numeric_limits<float>::max();
  float m_Delay = 0.5f;
  // Earliest game time of the next progress raise.
  double m_NextDelayTime = 0.0;

  // The handler subscribed to each shape-change channel.
  Vorning::ChannelSubscriptions<Vorning::TransformEventChannelSO> m_EventMap;

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

  // The progress of a racer at z for the measured length, 0 to 100.
  float ProgressAt(float z) const;

 private:
  void OnShapeChanged(std::size_t racer, engine::Transform* shape);
};
