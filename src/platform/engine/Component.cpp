/*
 * Passes a component's requests on to its object and that object's world, handing itself over so
 * the world knows whose routine or timed call is meant. The object pointer is null until
 * GameObject::Attach sets it, so a constructor must not use these calls.
 */
#include "engine/Component.h"

#include "engine/GameObject.h"
#include "engine/World.h"

namespace engine {

Component::Component() = default;
Component::~Component() = default;

Transform& Component::transform() const { return m_GameObject->transform(); }

void Component::WatchTransform() {
  Transform& t = transform();
  // The Transform has a single watcher slot, so this overwrites an earlier watcher.
  t.m_Watcher = this;
  t.m_Watched = true;
}

World& Component::world() const { return m_GameObject->world(); }
const std::string& Component::name() const { return m_GameObject->name(); }
const std::string& Component::tag() const { return m_GameObject->tag(); }
bool Component::CompareTag(std::string_view t) const { return m_GameObject->CompareTag(t); }

void Component::SetEnabled(bool enabled) {
  // Setting the same value again never reaches the world. The flag itself is not written here.
  if (m_Enabled == enabled) return;
  m_GameObject->world().SetComponentEnabled(*this, enabled);
}

// Reads the delivered state, not m_Enabled.
bool Component::isActiveAndEnabled() const { return m_Live; }

RoutineHandle Component::StartRoutine(Routine routine) { return world().StartRoutine(*this, std::move(routine)); }
void Component::StopRoutine(RoutineHandle handle) { world().StopRoutine(handle); }
void Component::StopAllRoutines() { world().StopRoutines(*this); }
bool Component::IsRunning(RoutineHandle handle) const { return world().IsRunning(handle); }

void Component::Invoke(std::string operation, float seconds) { world().Invoke(*this, std::move(operation), seconds); }
void Component::CancelInvoke() { world().CancelInvoke(*this); }
void Component::CancelInvoke(std::string_view operation) { world().CancelInvoke(*this, operation); }
bool Component::IsInvoking(std::string_view operation) const { return world().IsInvoking(*this, operation); }

}  // namespace engine
