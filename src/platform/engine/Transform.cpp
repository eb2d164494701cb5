/*
 * Keeps a tree of poses in which the local position, rotation and scale are the stored truth and
 * world values are worked out on demand through the parents. World setters convert to local values
 * and go through the local setters, which end in Touch. Computed world values are cached per node:
 * Remember marks what is cached and tells the ancestors, and Forget follows those marks down to
 * drop it. Both must agree, or a node would go on returning an outdated world pose.
 */
#include "engine/Transform.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"

namespace engine {

void Transform::NotifyWatcher() {
  if (Component* w = m_Watcher.Get()) {
    w->OnTransformChanged();
  } else {
    // The watcher is gone, so the flag and reference are reset.
    m_Watched = false;
    m_Watcher = nullptr;
  }
}

// Drops cached world values of this node and of the descendants that hold any. Subtrees without
// cached values are not entered, so moving a large tree that nobody has read stays cheap.
void Transform::Forget() {
  m_Cached = 0;
  ++m_WorldVersion;
  if (!m_CachedBelow) return;
  m_CachedBelow = false;
  for (Transform* c : m_Children) {
    // A child may hold nothing itself and still have cached values below it, since position() can
    // be cached without caching the parent's.
    if (c->m_Cached | c->m_CachedBelow) c->Forget();
  }
}

void Transform::Remember(std::uint8_t bit) const {
  m_Cached |= bit;
  // Stops at the first ancestor already marked, because the ancestors of a marked node are marked
  // too.
  for (Transform* p = m_Parent; p && !p->m_CachedBelow; p = p->m_Parent) p->m_CachedBelow = true;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == m_Parent) return;
  // IsChildOf also answers true for the node itself, so parenting to itself is refused here as
  // well.
  if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
  ++gameObject().world().m_StructureVersion;
  // The world pose must be read before relinking; afterwards these calls would go through the new
  // parent.
  Vector3 wp = position();
  Quaternion wr = rotation();
  Vector3 ws = lossyScale();
  if (m_Parent) std::erase(m_Parent->m_Children, this);
  m_Parent = parent;
  if (parent) parent->m_Children.push_back(this);
  // When false, the local values stay as they are and the object moves to the same offset under
  // its new parent.
  if (worldPositionStays) {
    SetPositionAndRotation(wp, wr);
    Vector3 ps = parent ? parent->lossyScale() : Vec3::one;
    auto safe = [](float v) { return std::abs(v) < 1e-12f ? 1.0f : v; };
    // A world scale of 3 under a parent scaled 2 gives a local 1.5. Where the parent's scale is
    // almost zero, the divisor is 1 instead.
    m_LocalScale = {ws.x / safe(ps.x), ws.y / safe(ps.y), ws.z / safe(ps.z)};
  }
  Touch();
  gameObject().world().RefreshActivation(gameObject());
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->m_Parent) t = t->m_Parent;
  return *t;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return m_Children[static_cast<std::size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  // A root answers 0, as does a first child.
  if (!m_Parent) return 0;
  auto& s = m_Parent->m_Children;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!m_Parent) return;
  auto& s = m_Parent->m_Children;
  std::erase(s, this);
  // Clamped after taking this node out, so the limit is the end of the remaining list: with four
  // children, index 10 becomes 3, the last place.
  index = std::clamp(index, 0, static_cast<int>(s.size()));
  s.insert(s.begin() + index, this);
}
// Any index past the end is clamped to it, so a huge one means last.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->m_Parent) {
    if (t == &other) return true;
  }
  return false;
}

// Follows child names separated by slashes, so "a/b" is child b of child a. An empty path gives
// this transform itself. At each level the first match is taken without trying a later sibling of
// the same name, and removed objects are skipped.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    const Transform* next = nullptr;
    for (Transform* c : cur->m_Children) {
      if (!c->gameObject().m_Removed && c->gameObject().name() == part) {
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    cur = next;
  }
  return const_cast<Transform*>(cur);
}

// Visits a parent before its children. The child list is copied after the visit to the parent, so
// children that visit adds are included.
void Transform::Walk(const std::function<void(Transform&)>& visit) {
  visit(*this);
  auto kids = m_Children;  // a visitor may re-parent
  for (Transform* c : kids) c->Walk(visit);
}

void Transform::SetLocalPosition(const Vector3& p) {
  m_LocalPosition = p;
  Touch();
}
void Transform::SetLocalRotation(const Quaternion& q) {
  // Normalising keeps rounding errors from building up over repeated Rotate calls.
  m_LocalRotation = glm::normalize(q);
  Touch();
}
void Transform::SetLocalScale(const Vector3& s) {
  m_LocalScale = s;
  Touch();
}
Vector3 Transform::localEulerAngles() const { return EulerFromQuat(m_LocalRotation); }
void Transform::SetLocalEulerAngles(const Vector3& d) { SetLocalRotation(QuatFromEuler(d)); }

Matrix4 Transform::localToWorldMatrix() const {
  if (m_Cached & kWorldMatrix) return m_WorldMatrix;
  // The local matrix is kept apart from the world one: when an ancestor moves, Forget drops the
  // world matrix but this one can be reused.
  if (!m_LocalKept) {
    m_LocalMatrix = glm::translate(Matrix4(1.0f), m_LocalPosition) * glm::mat4_cast(m_LocalRotation) *
                    glm::scale(Matrix4(1.0f), m_LocalScale);
    m_LocalKept = true;
  }
  m_WorldMatrix = m_Parent ? m_Parent->localToWorldMatrix() * m_LocalMatrix : m_LocalMatrix;
  Remember(kWorldMatrix);
  return m_WorldMatrix;
}
Matrix4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vector3 Transform::position() const {
  // A root's world values are its local ones, so they need no cache.
  if (!m_Parent) return m_LocalPosition;
  if (m_Cached & kWorldPosition) return m_WorldPosition;
  m_WorldPosition = m_Parent->TransformPoint(m_LocalPosition);
  Remember(kWorldPosition);
  return m_WorldPosition;
}
void Transform::SetPosition(const Vector3& p) {
  SetLocalPosition(m_Parent ? m_Parent->InverseTransformPoint(p) : p);
}
Quaternion Transform::rotation() const {
  if (!m_Parent) return m_LocalRotation;
  if (m_Cached & kWorldRotation) return m_WorldRotation;
  m_WorldRotation = m_Parent->rotation() * m_LocalRotation;
  Remember(kWorldRotation);
  return m_WorldRotation;
}
void Transform::SetRotation(const Quaternion& q) {
  // Takes the parent's rotation off the left: under a parent turned 90 degrees about y, a world
  // turn of 120 about y becomes a local 30.
  SetLocalRotation(m_Parent ? glm::inverse(m_Parent->rotation()) * q : q);
}
Vector3 Transform::eulerAngles() const { return EulerFromQuat(rotation()); }
void Transform::SetEulerAngles(const Vector3& d) { SetRotation(QuatFromEuler(d)); }
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
  SetPosition(p);
  SetRotation(q);
}
// Multiplies scales per axis up the tree and ignores rotations, so under a rotated, unevenly
// scaled parent it is an approximation.
Vector3 Transform::lossyScale() const {
  if (!m_Parent) return m_LocalScale;
  if (m_Cached & kWorldScale) return m_WorldScale;
  m_WorldScale = m_Parent->lossyScale() * m_LocalScale;
  Remember(kWorldScale);
  return m_WorldScale;
}

Vector3 Transform::forward() const { return rotation() * Vec3::forward; }
Vector3 Transform::right() const { return rotation() * Vec3::right; }
Vector3 Transform::up() const { return rotation() * Vec3::up; }

Vector3 Transform::TransformPoint(const Vector3& local) const {
  // Scale, then rotation, then offset, the same order as the local matrix. InverseTransformPoint
  // undoes them in reverse, starting from the topmost ancestor.
  Vector3 p = m_LocalRotation * (m_LocalScale * local) + m_LocalPosition;
  return m_Parent ? m_Parent->TransformPoint(p) : p;
}
Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
  Vector3 p = m_Parent ? m_Parent->InverseTransformPoint(world) : world;
  p = glm::inverse(m_LocalRotation) * (p - m_LocalPosition);
  // A nearly zero scale cannot be undone; dividing by 1 keeps the result finite.
  auto safe = [](float v) { return std::abs(v) < 1e-12f ? 1.0f : v; };
  return {p.x / safe(m_LocalScale.x), p.y / safe(m_LocalScale.y), p.z / safe(m_LocalScale.z)};
}
Vector3 Transform::TransformDirection(const Vector3& local) const { return rotation() * local; }
Vector3 Transform::InverseTransformDirection(const Vector3& world) const {
  return glm::inverse(rotation()) * world;
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
  Vector3 dir = worldPoint - position();
  // With the target at this very position there is no direction to face, so the rotation stays.
  if (glm::length(dir) < 1e-9f) return;
  SetRotation(LookRotation(dir, worldUp));
}
void Transform::LookAt(const Transform& target, const Vector3& worldUp) {
  LookAt(target.position(), worldUp);
}

void Transform::Translate(const Vector3& delta, bool local) {
  // A local delta is rotated but not scaled, so its length stays in world units.
  SetPosition(position() + (local ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vector3& eulerDegrees) {
  // Multiplying on the right turns about the transform's own axes, after its present rotation.
  SetLocalRotation(m_LocalRotation * QuatFromEuler(eulerDegrees));
}

}  // namespace engine
