/*
 * Turns shape announcements into timed progress events. OnEnable rebuilds the racer slots and the
 * handlers, each handler stores its racer's shape by index, and LateUpdate reads those slots. The
 * measured length survives a disable and enable but the stored shapes do not, so a racer then gets
 * no progress until its shape is announced again.
 */
#include "race/WinPoint.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/Time.h"

void WinPoint::OnEnable() {
  m_EventMap.Clear();
  if (m_PlayersProgressEventList.size() > m_PlayersShapeChangeEventList.size()) {
    engine::Log::Warning("WinPoint '" + gameObject().name() +
                         "': more progress channels than shape-change channels; "
                         "the racers without a shape-change channel get no progress.");
  }
  m_PlayersTransform.assign(m_PlayersShapeChangeEventList.size(), nullptr);
  for (std::size_t i = 0; i < m_PlayersShapeChangeEventList.size(); ++i) {
    Vorning::TransformEventChannelSO* channel = m_PlayersShapeChangeEventList[i].Get();
    if (!channel) continue;
    Vorning::Handler<engine::Transform*> handler(
        [this, i](engine::Transform* const& shape) { OnShapeChanged(i, shape); });
    m_EventMap.Set(*channel, handler);
  }
  m_EventMap.SubscribeAll();
}

void WinPoint::OnDisable() { m_EventMap.UnsubscribeAll(); }

void WinPoint::OnShapeChanged(std::size_t racer, engine::Transform* shape) {
  if (!shape) return;
  // The largest float marks the length as not yet measured: a finish at z 210 and a first shape at
  // z 10 give 200.
  if (m_TotalDistanceZ == std::numeric_limits<float>::max()) {
    m_TotalDistanceZ = std::abs(transform().position().z) - std::abs(shape->position().z);
  }
  if (racer < m_PlayersTransform.size()) m_PlayersTransform[racer] = shape;
}

float WinPoint::ProgressAt(float z) const {
  // A zero length (the finish where the first shape stood) counts every racer as arrived.
  if (m_TotalDistanceZ == 0.0f) return 100.0f;
  // With a length of 200, z = -50 gives 25 and z = 250 is held at 100.
  return engine::Mathf::Clamp(std::abs(z) / m_TotalDistanceZ * 100.0f, 0.0f, 100.0f);
}

void WinPoint::LateUpdate() {
  const double now = engine::Time::time();
  if (now < m_NextDelayTime) return;
  // Counted from now, so a long frame is followed by one raise, not several.
  m_NextDelayTime = now + m_Delay;
  for (std::size_t i = 0; i < m_PlayersProgressEventList.size(); ++i) {
    Vorning::FloatEventChannelSO* channel = m_PlayersProgressEventList[i].Get();
    if (!channel || i >= m_PlayersTransform.size()) continue;
    engine::Transform* shape = m_PlayersTransform[i].Get();
    if (!shape) continue;
    channel->RaiseEvent(ProgressAt(shape->position().z));
  }
}
