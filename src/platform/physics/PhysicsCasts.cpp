// The physics world's casts: the index of static colliders by the stretch of z they cover, and
// the sweeps against the candidates of the broad phase. Body placement is in PhysicsWorld.cpp.

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "physics/PhysicsInternal.h"
#include "physics/PhysicsWorld.h"

namespace engine {

namespace {

// The narrow phase of the casts: exact sweeps against the candidates of the broad phase.
struct CastCallback : btBroadphaseRayCallback {
  Vector3 origin{0.0f};
  Vector3 direction{0.0f};
  float radius = 0.0f;
  float best = 0.0f;
  LayerMask mask = kAllLayers;
  bool hitTriggers = true;
  const Rigidbody::Impl* ignore = nullptr;
  Collider::Impl* bestCollider = nullptr;
  cast::SweepHit bestHit;

  // Whether the cast may report `c` at all.
  bool Wants(const Collider::Impl& c) const {
    return (mask & (1u << c.owner->gameObject().layer())) && (!c.placedTrigger || hitTriggers);
  }

  void Test(Collider::Impl& c, const cast::Pose& pose) {
    if (!Wants(c)) return;
    cast::SweepHit h;
    if (!cast::SweepSphere(c.geom, pose, origin, direction, radius, best, h)) return;
    if (!bestCollider || h.distance < best || (h.distance == best && c.serial < bestCollider->serial)) {
      best = h.distance;
      bestHit = h;
      bestCollider = &c;
    }
  }

  bool process(const btBroadphaseProxy* proxy) override {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (o->getUserIndex() == kKindCollider) {
      auto* c = static_cast<Collider::Impl*>(o->getUserPointer());
      if (!ignore || c->body != ignore) Test(*c, c->pose);
    } else if (o->getUserIndex() == kKindBody) {
      auto* b = static_cast<Rigidbody::Impl*>(o->getUserPointer());
      if (b == ignore || !b->hasSolid) return true;
      for (Collider::Impl* c : b->colliders) {
        if (!c->placedTrigger) Test(*c, Compose(b->pose, c->local));
      }
    }
    return true;
  }
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// The index of static colliders for the casts

namespace {

constexpr float kIndexLimit = 1e7f;  // |z| beyond this goes to the wide list

bool Indexable(float z0, float z1) {
  return std::isfinite(z0) && std::isfinite(z1) && std::abs(z0) < kIndexLimit && std::abs(z1) < kIndexLimit;
}

}  // namespace

int StaticCastIndex::CellOf(float z) { return static_cast<int>(std::floor(z / kCell)); }

void StaticCastIndex::Insert(Collider::Impl& c, float z0, float z1) {
  c.indexed = true;
  c.indexedWide = !Indexable(z0, z1) || CellOf(z1) - CellOf(z0) >= kWideCells;
  if (c.indexedWide) {
    wide.push_back(&c);
    return;
  }
  c.cellLo = CellOf(z0);
  c.cellHi = CellOf(z1);
  for (int k = c.cellLo; k <= c.cellHi; ++k) cells[k].push_back(&c);
}

void StaticCastIndex::Remove(Collider::Impl& c) {
  if (!c.indexed) return;
  c.indexed = false;
  if (c.indexedWide) {
    std::erase(wide, &c);
    return;
  }
  for (int k = c.cellLo; k <= c.cellHi; ++k) {
    auto it = cells.find(k);
    if (it == cells.end()) continue;
    std::erase(it->second, &c);
    if (it->second.empty()) cells.erase(it);
  }
}

// ---------------------------------------------------------------------------------------------
// Casts

bool PhysicsWorld::State::Cast(const Vector3& origin, float radius, const Vector3& direction,
                               float maxDistance, const QueryFilter& f, RaycastHit& hit) {
  Flush();
  if (!Finite(origin) || !Finite(direction) || !std::isfinite(radius) || radius < 0.0f ||
      std::isnan(maxDistance)) {
    if (!warnedBadCast) {
      Log::Warning(
          "Physics: a cast with an origin, direction, radius or length that is not a usable number "
          "hits nothing (reported once).");
      warnedBadCast = true;
    }
    return false;
  }
  float len = glm::length(direction);
  if (!(len > 1e-12f) || !(maxDistance > 0.0f)) return false;
  Vector3 d = direction / len;
  // Clip the cast to the bounds of everything in the world.
  btVector3 lo, hi;
  broadphase.getBroadphaseAabb(lo, hi);
  Vector3 pad{radius + 0.1f};
  float tEnter, tExit;
  if (!cast::RayBox(origin, d, FromBt(lo) - pad, FromBt(hi) + pad, tEnter, tExit)) return false;
  float length = std::min(maxDistance, tExit);
  if (tEnter > length) return false;

  CastCallback cb;
  cb.origin = origin;
  cb.direction = d;
  cb.radius = radius;
  cb.best = length;
  cb.mask = f.mask;
  cb.hitTriggers =
      f.triggers == QueryFilter::Triggers::UseGlobal ? hitTriggers : f.triggers == QueryFilter::Triggers::Hit;
  cb.ignore = f.ignoreBody ? &f.ignoreBody->impl() : nullptr;
  for (int k = 0; k < 3; ++k) {
    cb.m_rayDirectionInverse[k] = d[k] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / d[k];
    cb.m_signs[k] = cb.m_rayDirectionInverse[k] < 0.0f;
  }
  cb.m_lambda_max = length;
  const Vector3 end = origin + d * length;
  const btVector3 from = ToBt(origin);
  const btVector3 boxMin = ToBt(Vector3{-radius});
  const btVector3 boxMax = ToBt(Vector3{radius});
  const float reach = radius + StaticCastIndex::kPad;
  const float z0 = std::min(origin.z, end.z) - reach;
  const float z1 = std::max(origin.z, end.z) + reach;
  if (!Indexable(z0, z1) ||
      StaticCastIndex::CellOf(z1) - StaticCastIndex::CellOf(z0) >= StaticCastIndex::kWideCells) {
    broadphase.rayTest(from, ToBt(end), cb, boxMin, boxMax);
  } else {
    // The broad phase's own test of a leaf, asked only of the leaves that can be near: the same
    // candidates as its whole-tree walk (a leaf's ancestors contain it), and the pick among them
    // does not depend on their order.
    auto tryProxy = [&](btBroadphaseProxy* proxy) {
      if (!proxy) return;
      const btDbvtVolume& box = static_cast<const btDbvtProxy*>(proxy)->leaf->volume;
      const btVector3 bounds[2] = {box.Mins() - boxMax, box.Maxs() - boxMin};
      btScalar tmin = 1.0f;
      if (btRayAabb2(from, cb.m_rayDirectionInverse, cb.m_signs, bounds, tmin, 0.0f, cb.m_lambda_max)) {
        cb.process(proxy);
      }
    };
    const std::uint64_t mark = ++castMarks;
    auto tryStatic = [&](Collider::Impl* c) {
      if (c->castMark == mark) return;
      c->castMark = mark;
      tryProxy(c->object->getBroadphaseHandle());
    };
    for (int k = StaticCastIndex::CellOf(z0), last = StaticCastIndex::CellOf(z1); k <= last; ++k) {
      auto it = staticIndex.cells.find(k);
      if (it == staticIndex.cells.end()) continue;
      for (Collider::Impl* c : it->second) tryStatic(c);
    }
    for (Collider::Impl* c : staticIndex.wide) tryStatic(c);
    // A body and its triggers: only where the walk's callback would test something.
    for (Rigidbody::Impl* b : bodies) {
      if (!b->inBullet || b == cb.ignore) continue;
      bool solids = false;
      for (Collider::Impl* c : b->colliders) {
        if (!cb.Wants(*c)) continue;
        if (c->placedTrigger) {
          if (c->object && c->objectInWorld) tryProxy(c->object->getBroadphaseHandle());
        } else {
          solids = true;
        }
      }
      if (solids && b->hasSolid) tryProxy(b->rb->getBroadphaseHandle());
    }
  }
  if (!cb.bestCollider) return false;
  hit.collider = cb.bestCollider->owner;
  hit.point = cb.bestHit.point;
  hit.normal = cb.bestHit.normal;
  hit.distance = cb.bestHit.distance;
  return true;
}

}  // namespace engine
