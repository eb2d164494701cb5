// The physics world: bodies and colliders entering and leaving Bullet, their placement (shapes,
// poses, mass, teleports, the transforms synced each step) and the step itself. The contacts of a
// step are in PhysicsContacts.cpp, the casts and their index of static colliders in PhysicsCasts.cpp.

#include "physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "physics/PhysicsInternal.h"

namespace engine {

namespace {

// A stamp of a transform and its parents up to (not including) `stop`: it changes whenever any of
// them is moved, rotated, scaled or re-parented by code.
std::uint64_t ChainStamp(const Transform* t, const Transform* stop) {
  // Folds each transform's address and version into a running hash, so the order of the parents
  // counts as well. With a null `stop` the walk reaches the root; when `t` is already `stop` the
  // result is just this starting value.
  std::uint64_t h = 1469598103934665603ull;
  for (; t && t != stop; t = t->parent()) {
    // The address goes in beside the version so that swapping one parent for another with the same
    // version number still changes the stamp.
    h ^= reinterpret_cast<std::uintptr_t>(t);
    h *= 1099511628211ull;
    h ^= t->version();
    h *= 1099511628211ull;
  }
  return h;
}

// Exact comparison with no tolerance: the smallest difference counts as a move. Step uses it to
// leave resting bodies' transforms untouched, RefreshLocal to report whether a collider's layout
// changed.
bool SamePose(const cast::Pose& a, const cast::Pose& b) {
  return a.position == b.position && a.rotation == b.rotation;
}

// Also exact. The negated quaternion means the same rotation but does not pass; AttachToBullet
// then takes the compound path, which gives the same placement.
bool IsIdentity(const cast::Pose& p) {
  return p.position == Vector3{0.0f} && p.rotation == Quaternion(1.0f, 0.0f, 0.0f, 0.0f);
}

// The scale affects where the centre lands but is not part of the pose; the size it gives is built
// into the shape by BuildShape.
cast::Pose WorldPoseOf(const Collider& c) {
  const Transform& t = c.transform();
  return {t.TransformPoint(c.center()), t.rotation()};
}

// Replaces the collider's shape and frees the old one, so nothing in the Bullet world may still
// use it. Place calls this after Flush has detached the bodies concerned and Unplace has dropped
// the collider's object.
void BuildShape(Collider::Impl& c) {
  Collider& owner = *c.owner;
  Vector3 s = owner.transform().lossyScale();
  // Kept with its signs, because Place and SyncTransforms compare it with the current lossy scale
  // to decide whether the shape is out of date. The sizes below use the absolute values, so a
  // mirrored object still gets positive ones.
  c.scale = s;
  Vector3 a = glm::abs(s);
  constexpr float kMin = 1e-4f;
  cast::Shape g;
  std::unique_ptr<btCollisionShape> shape;
  if (auto* box = dynamic_cast<BoxCollider*>(&owner)) {
    g.kind = cast::ShapeKind::Box;
    // A size of 2 under a scale of -3 gives a half extent of 2 * 3 * 0.5 = 3. The lower limit
    // keeps a flat or zero-sized box from having no thickness.
    g.halfExtents = glm::max(box->size() * a * 0.5f, Vector3{kMin});
    auto bt = std::make_unique<btBoxShape>(ToBt(g.halfExtents));
    float smallest = std::min({g.halfExtents.x, g.halfExtents.y, g.halfExtents.z});
    // The margin shrinks with thin boxes: a smallest half extent of 0.05 gives 0.01, and from 0.2
    // upwards it stays at 0.04.
    bt->setMargin(std::min(0.04f, smallest * 0.2f));
    shape = std::move(bt);
  } else if (auto* sphere = dynamic_cast<SphereCollider*>(&owner)) {
    g.kind = cast::ShapeKind::Sphere;
    // A sphere cannot be stretched, so the largest axis wins: radius 0.5 under scale (1, 2, 3)
    // becomes 1.5.
    g.radius = std::max(sphere->radius() * std::max({a.x, a.y, a.z}), kMin);
    shape = std::make_unique<btSphereShape>(g.radius);
  } else if (auto* capsule = dynamic_cast<CapsuleCollider*>(&owner)) {
    g.kind = cast::ShapeKind::Capsule;
    int axis = static_cast<int>(capsule->direction());
    // The two axes across the capsule, found by wrapping round: for axis 1 they are 2 and 0. The
    // larger scale sets the radius, while the height follows the scale along the axis alone.
    float across = std::max(a[(axis + 1) % 3], a[(axis + 2) % 3]);
    g.axis = axis;
    g.radius = std::max(capsule->radius() * across, kMin);
    // Half the distance between the centres of the two caps. Height 2 and radius 0.5 at scale 1
    // give 1 - 0.5 = 0.5; a height no more than twice the radius gives 0, which is a sphere.
    g.halfSegment = std::max(0.0f, capsule->height() * a[axis] * 0.5f - g.radius);
    // Bullet's capsule height leaves out the caps, so it gets the segment's length and not the
    // collider's full height.
    float h = 2.0f * g.halfSegment;
    if (axis == 0) {
      shape = std::make_unique<btCapsuleShapeX>(g.radius, h);
    } else if (axis == 2) {
      shape = std::make_unique<btCapsuleShapeZ>(g.radius, h);
    } else {
      shape = std::make_unique<btCapsuleShape>(g.radius, h);
    }
  } else {
    // Not one of ours: a tiny sphere, so the collider still has a place in the world.
    g.kind = cast::ShapeKind::Sphere;
    g.radius = kMin;
    shape = std::make_unique<btSphereShape>(kMin);
  }
  // A solid on a body has no collision object of its own, so the shape is what leads back from
  // Bullet to its collider.
  shape->setUserPointer(&c);
  c.geom = g;
  c.shape = std::move(shape);
  c.shapeDirty = false;
}

// Ignores null and keeps the order of first appearance. The search is linear, which suits the
// short lists of one flush.
template <class T>
void AddUnique(std::vector<T*>& list, T* item) {
  if (item && std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

// Run for each broad-phase box that overlaps the tested one. Kinematic bodies are passed over
// because AttachToBullet never lets them sleep; returning true carries the search on to the next
// box.
struct WakeCallback : btBroadphaseAabbCallback {
  bool process(const btBroadphaseProxy* proxy) override {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (o->getUserIndex() == kKindBody) {
      auto* b = static_cast<Rigidbody::Impl*>(o->getUserPointer());
      if (!b->settings.isKinematic) b->rb->activate(true);
    }
    return true;
  }
};

// A component the world regards as live right now.
bool Active(const Component& c) { return c.enabled() && c.gameObject().activeInHierarchy(); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Pair filter

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  struct Side {
    const Rigidbody::Impl* body = nullptr;
    bool trigger = false;
    bool dynamic = false;
    bool usable = false;
  };
  auto classify = [](btBroadphaseProxy* p) {
    Side s;
    auto* o = static_cast<btCollisionObject*>(p->m_clientObject);
    if (o->getUserIndex() == kKindBody) {
      auto* b = static_cast<const Rigidbody::Impl*>(o->getUserPointer());
      s.body = b;
      s.dynamic = !b->settings.isKinematic;
      // A body without solid colliders is in the world with only its placeholder shape, which must
      // not touch anything. AttachToBullet therefore sets `hasSolid` before it adds the body.
      s.usable = b->hasSolid;
    } else if (o->getUserIndex() == kKindCollider) {
      auto* c = static_cast<const Collider::Impl*>(o->getUserPointer());
      s.body = c->body;
      s.trigger = c->placedTrigger;
      s.usable = true;
    }
    return s;
  };
  Side a = classify(p0), b = classify(p1);
  if (!a.usable || !b.usable) return false;
  // The order of the tests matters: two static colliders both have a null body, and once they are
  // rejected here, equal bodies below can only mean two parts of the same body.
  if (!a.body && !b.body) return false;
  if (a.body == b.body) return false;
  // A kinematic body against a solid static collider, or against another kinematic body, is
  // dropped here. With a trigger on either side the pair is kept, so a kinematic body can still
  // set off triggers.
  if (!a.trigger && !b.trigger && !a.dynamic && !b.dynamic) return false;
  return true;
}

// ---------------------------------------------------------------------------------------------
// State: construction and teardown

PhysicsWorld::State::State(PhysicsWorld& owner)
    : self(owner), dispatcher(&config), dynamics(&dispatcher, &broadphase, &solver, &config) {
  // Set in the constructor's body because `gravity` is declared after `dynamics` and has its value
  // only once all members are initialised.
  dynamics.setGravity(ToBt(gravity));
  dynamics.setForceUpdateAllAabbs(false);  // static colliders are updated when they move
  broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
}

PhysicsWorld::State::~State() {
  BodiesChanged();
  // The components outlive the world's systems: cut every tie so their destructors leave Bullet
  // alone.
  for (Rigidbody::Impl* b : bodies) {
    // Must come before the colliders' objects are freed below: it walks the body's list to take
    // its triggers out of the Bullet world.
    DetachFromBullet(*b);
    for (Collider::Impl* c : b->colliders) {
      c->body = nullptr;
      c->object.reset();
      c->world = nullptr;
      c->live = false;
    }
    b->colliders.clear();
    b->world = nullptr;
    b->live = false;
  }
  for (Collider::Impl* c : statics) {
    RemoveObject(*c);
    c->indexed = false;
    c->object.reset();
    c->staticIndex = -1;
    c->world = nullptr;
    c->live = false;
  }
  // Colliders that entered but were never flushed are in neither of the lists above, so they still
  // need their ties cut.
  for (Collider::Impl* c : pendingColliders) {
    c->world = nullptr;
    c->live = false;
  }
  for (Rigidbody::Impl* b : pendingBodies) {
    b->world = nullptr;
    b->live = false;
  }
}

// ---------------------------------------------------------------------------------------------
// Lifecycle hooks

void PhysicsWorld::State::BodyEntered(Rigidbody::Impl& b) {
  // Only records and queues the body. It reaches Bullet in the next Flush, where `entering` makes
  // AttachToBullet read the pose from the transform and makes Flush look for colliders below it.
  BodiesChanged();
  b.live = true;
  b.entering = true;
  b.bodyIndex = static_cast<int>(bodies.size());
  bodies.push_back(&b);
  MarkPending(b);
}

void PhysicsWorld::State::BodyLeft(Rigidbody::Impl& b) {
  BodiesChanged();
  // The queue holds plain pointers, so a departing body must not stay in it for the next flush.
  if (b.pending) {
    std::erase(pendingBodies, &b);
    b.pending = false;
  }
  // Done while `colliders` is still filled, since the list tells which trigger objects have to
  // leave the Bullet world before they are freed.
  DetachFromBullet(b);
  // Its colliders find another body, or become static, at the next flush.
  for (Collider::Impl* c : b.colliders) {
    c->body = nullptr;
    c->object.reset();
    c->objectInWorld = false;
    if (c->live) MarkPending(*c);
  }
  b.colliders.clear();
  b.hasSolid = false;
  // Fills the gap with the last body, so removal takes constant time but changes the order of the
  // list. When this body is itself the last, the index written to it is overwritten by the -1 at
  // the end.
  if (b.bodyIndex >= 0) {
    Rigidbody::Impl* last = bodies.back();
    bodies[static_cast<std::size_t>(b.bodyIndex)] = last;
    last->bodyIndex = b.bodyIndex;
    bodies.pop_back();
    b.bodyIndex = -1;
  }
  // The Bullet body outlives its stay in the world; without this it would come back with its old
  // motion and forces.
  b.rb->setLinearVelocity(btVector3(0, 0, 0));
  b.rb->setAngularVelocity(btVector3(0, 0, 0));
  b.rb->clearForces();
  b.live = false;
  b.entering = false;
}

void PhysicsWorld::State::BodyRebuild(Rigidbody::Impl& b) {
  // `entering` is left as it is, so a body already placed keeps its Bullet pose and velocity
  // through the rebuild instead of taking them afresh.
  if (!b.live) return;
  DetachFromBullet(b);
  MarkPending(b);
}

void PhysicsWorld::State::ColliderEntered(Collider::Impl& c) {
  c.live = true;
  MarkPending(c);
}

// A collider that is not live needs no queueing: ColliderEntered does that when it comes in, and
// Place then checks the shape.
void PhysicsWorld::State::ColliderChanged(Collider::Impl& c) {
  if (c.live) MarkPending(c);
}

void PhysicsWorld::State::ColliderLeft(Collider::Impl& c, bool sendExits) {
  std::vector<ContactPair> owed;
  // Taken out first because the pairs hold plain pointers to this collider. They are kept aside in
  // `owed`, so the exits can be sent once the collider is gone from every list.
  RemovePairsOf(c, owed);
  if (c.pending) {
    std::erase(pendingColliders, &c);
    c.pending = false;
  }
  // The body leaves Bullet before Unplace touches its collider list, and is queued so that the
  // next flush rebuilds it from the colliders that remain.
  if (c.body) {
    Rigidbody::Impl* b = c.body;
    DetachFromBullet(*b);
    MarkPending(*b);
  }
  Unplace(c);
  c.live = false;
  if (!sendExits) return;
  for (ContactPair& p : owed) {
    // A pair whose enter was never delivered gets no exit, so the two stay matched for whoever is
    // told.
    if (p.announced) Deliver(p, false, nullptr);
  }
}

void PhysicsWorld::State::WheelEntered(WheelCollider& w) { wheels.push_back(&w); }
void PhysicsWorld::State::WheelLeft(WheelCollider& w) { std::erase(wheels, &w); }

void PhysicsWorld::State::MarkPending(Collider::Impl& c) {
  // The flag mirrors membership of the queue: a collider is queued once however many changes it
  // sees, and leaving searches the queue only when the flag is set.
  if (c.pending) return;
  c.pending = true;
  pendingColliders.push_back(&c);
}

void PhysicsWorld::State::MarkPending(Rigidbody::Impl& b) {
  if (b.pending) return;
  b.pending = true;
  pendingBodies.push_back(&b);
}

// ---------------------------------------------------------------------------------------------
// Placement

Rigidbody::Impl* PhysicsWorld::State::NearestBody(const Collider::Impl& c) const {
  // Starts at the collider's own object and climbs to the root. Bodies that are not live are
  // skipped, so with a disabled body on the object and a live one on its parent, the parent's is
  // returned.
  for (const Transform* t = &c.owner->transform(); t; t = t->parent()) {
    for (const auto& comp : t->gameObject().components()) {
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get())) {
        if (rb->impl().live) return &rb->impl();
      }
    }
  }
  return nullptr;
}

void PhysicsWorld::State::Flush() {
  // The order is the heart of this: gather every body that loses or gains a collider, take them
  // all out of Bullet, move the colliders, then put the bodies back. No shape is replaced while a
  // body in the world uses it, and a body touched by several changes is rebuilt once.
  if (pendingBodies.empty() && pendingColliders.empty()) return;
  // Scratch lists kept between flushes (nothing in here flushes again).
  std::vector<Rigidbody::Impl*>& bodiesNow = flushBodies;
  bodiesNow.clear();
  bodiesNow.swap(pendingBodies);
  for (Rigidbody::Impl* b : bodiesNow) b->pending = false;
  // A body coming in takes the colliders below it that have no nearer body.
  for (Rigidbody::Impl* b : bodiesNow) {
    // A body that is only being rebuilt already has its colliders, so the walk is made just for
    // those coming in.
    if (!b->live || !b->entering) continue;
    b->owner->transform().Walk([&](Transform& t) {
      for (const auto& comp : t.gameObject().components()) {
        if (auto* col = dynamic_cast<Collider*>(comp.get())) {
          // Colliders below a nearer body are queued too; NearestBody then hands them back to that
          // body.
          if (col->impl().live && col->impl().body != b) MarkPending(col->impl());
        }
      }
    });
  }
  std::vector<Collider::Impl*>& collidersNow = flushColliders;
  collidersNow.clear();
  // Taken only now because the walk above may have added to the queue.
  collidersNow.swap(pendingColliders);
  std::vector<Rigidbody::Impl*>& affected = flushAffected;
  affected.assign(bodiesNow.begin(), bodiesNow.end());
  std::vector<Rigidbody::Impl*>& targets = flushTargets;
  // Parallel to `collidersNow`. Null stands for a collider that becomes static, or one no longer
  // live, which is unplaced and not placed again.
  targets.assign(collidersNow.size(), nullptr);
  for (std::size_t i = 0; i < collidersNow.size(); ++i) {
    Collider::Impl* c = collidersNow[i];
    c->pending = false;
    // Both the body it leaves and the one it joins are rebuilt: a collider going from A to B puts
    // both into `affected`.
    AddUnique(affected, c->body);
    if (c->live) targets[i] = NearestBody(*c);
    AddUnique(affected, targets[i]);
  }
  for (Rigidbody::Impl* b : affected) DetachFromBullet(*b);
  for (std::size_t i = 0; i < collidersNow.size(); ++i) {
    Collider::Impl* c = collidersNow[i];
    Unplace(*c);
    if (c->live) Place(*c, targets[i]);
  }
  for (Rigidbody::Impl* b : affected) {
    if (b->live) AttachToBullet(*b);
  }
}

void PhysicsWorld::State::AddObject(Collider::Impl& c) {
  if (!c.object || c.objectInWorld) return;
  dynamics.addCollisionObject(c.object.get());
  c.objectInWorld = true;
}

void PhysicsWorld::State::RemoveObject(Collider::Impl& c) {
  if (!c.object || !c.objectInWorld) return;
  dynamics.removeCollisionObject(c.object.get());
  c.objectInWorld = false;
}

void PhysicsWorld::State::WakeBodiesNear(const btCollisionObject& object) {
  btVector3 lo, hi;
  // Uses the transform the object has at this moment, so a caller moving it has to ask once before
  // and once after to cover both places.
  object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
  btVector3 pad(kWakeMargin, kWakeMargin, kWakeMargin);
  WakeCallback wake;
  broadphase.aabbTest(lo - pad, hi + pad, wake);
}

void PhysicsWorld::State::Unplace(Collider::Impl& c) {
  if (c.object) {
    // Bodies resting on a static collider may be asleep and would stay hanging where it was. This
    // runs while the object still has its shape and pose; a trigger riding on a body wakes
    // nothing.
    if (c.objectInWorld && !c.body) WakeBodiesNear(*c.object);
    RemoveObject(c);
    c.object.reset();
  }
  staticIndex.Remove(c);
  // Same swap with the last entry as for bodies: `statics` has no stable order, and loops that
  // remove from it must look at the same index again.
  if (c.staticIndex >= 0) {
    Collider::Impl* last = statics.back();
    statics[static_cast<std::size_t>(c.staticIndex)] = last;
    last->staticIndex = c.staticIndex;
    statics.pop_back();
    c.staticIndex = -1;
  }
  if (c.body) {
    std::erase(c.body->colliders, &c);
    c.body = nullptr;
  }
}

bool PhysicsWorld::State::RefreshLocal(Collider::Impl& c) {
  // The collider's place in the body's frame (the body's pose, without scale): its centre carried
  // up the local transforms from its object to the body's object, then scaled by the body's own
  // scale. Only what lies between the two and the scales count, never the world pose of the
  // body's object, so moving or turning that object leaves the layout exactly as it was.
  const Transform& bt = c.body->owner->transform();
  // Needs `c.body` to be set. If the collider sits on the body's own object the loop does not run,
  // leaving the centre with an identity rotation; with a zero centre AttachToBullet can then use
  // the shape without a compound.
  Vector3 p = c.owner->center();
  Quaternion r(1.0f, 0.0f, 0.0f, 0.0f);
  for (const Transform* t = &c.owner->transform(); t && t != &bt; t = t->parent()) {
    // One level up: centre 0.5 on x, local scale 2 and local position 1 give 2 * 0.5 + 1 = 2. A
    // lossy scale of 3 on the body then puts it at 6 in the body's frame.
    p = t->localRotation() * (t->localScale() * p) + t->localPosition();
    r = t->localRotation() * r;
  }
  cast::Pose l{bt.lossyScale() * p, glm::normalize(r)};
  bool changed = !SamePose(l, c.local);
  c.local = l;
  return changed;
}

void PhysicsWorld::State::Place(Collider::Impl& c, Rigidbody::Impl* body) {
  Transform& t = c.owner->transform();
  // The shape survives a placement that changes neither size nor scale, such as a move to another
  // body.
  if (c.shapeDirty || !c.shape || t.lossyScale() != c.scale) BuildShape(c);
  c.placedTrigger = c.owner->isTrigger();
  if (body) {
    c.body = body;
    // Sorted by serial, so the layout of a body does not depend on the order in which its
    // colliders were queued.
    auto at = std::lower_bound(
        body->colliders.begin(), body->colliders.end(), &c,
        [](const Collider::Impl* x, const Collider::Impl* y) { return x->serial < y->serial; });
    body->colliders.insert(at, &c);
    // Stops short of the body's object, so moving the body does not mark its colliders as changed.
    c.chain = ChainStamp(&t, &body->owner->transform());
    RefreshLocal(c);
    if (c.placedTrigger) {
      // A trigger rides on the body as an object of its own; AttachToBullet puts it in place.
      c.object = std::make_unique<btCollisionObject>();
      c.object->setCollisionShape(c.shape.get());
      c.object->setUserPointer(&c);
      c.object->setUserIndex(kKindCollider);
      // Kinematic because code moves it along with the body, and without contact response so that
      // it reports overlaps but pushes nothing.
      c.object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
      c.object->forceActivationState(DISABLE_DEACTIVATION);
    }
    // A solid gets no object here: its shape joins the body when AttachToBullet runs at the end of
    // the flush.
    return;
  }
  c.chain = ChainStamp(&t, nullptr);
  c.pose = WorldPoseOf(*c.owner);
  c.object = std::make_unique<btCollisionObject>();
  c.object->setCollisionShape(c.shape.get());
  c.object->setUserPointer(&c);
  c.object->setUserIndex(kKindCollider);
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  if (c.placedTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  c.object->setCollisionFlags(flags);
  c.object->setFriction(0.6f);
  c.object->setWorldTransform(ToBt(c.pose));
  // Comes before IndexStatic, which reads the broad-phase box that exists only once the object is
  // in the world.
  AddObject(c);
  IndexStatic(c);
  c.object->forceActivationState(ISLAND_SLEEPING);
  c.staticIndex = static_cast<int>(statics.size());
  statics.push_back(&c);
  // A new static collider may appear under or inside sleeping bodies, which have to wake to react
  // to it.
  WakeBodiesNear(*c.object);
}

void PhysicsWorld::State::MoveStatic(Collider::Impl& c) {
  // Once here for bodies resting at the old place, and again at the end for those near the new
  // one.
  WakeBodiesNear(*c.object);
  c.pose = WorldPoseOf(*c.owner);
  c.object->setWorldTransform(ToBt(c.pose));
  // Refreshes the broad-phase box after the new transform is set; IndexStatic reads that box, so
  // the three lines must stay in this order.
  dynamics.updateSingleAabb(c.object.get());
  IndexStatic(c);
  WakeBodiesNear(*c.object);
}

void PhysicsWorld::State::IndexStatic(Collider::Impl& c) {
  // Removing first lets this serve both a new collider and one that has moved. Without a
  // broad-phase box the collider simply stays out of the index.
  staticIndex.Remove(c);
  btBroadphaseProxy* proxy = c.object ? c.object->getBroadphaseHandle() : nullptr;
  if (!proxy) return;
  // The box Bullet's broad phase keeps for it, which a cast's candidates are tested against.
  const btDbvtVolume& box = static_cast<const btDbvtProxy*>(proxy)->leaf->volume;
  // A box from z 3 to 5 is entered as 2.75 to 5.25.
  staticIndex.Insert(c, box.Mins().z() - StaticCastIndex::kPad, box.Maxs().z() + StaticCastIndex::kPad);
}

void PhysicsWorld::State::DetachFromBullet(Rigidbody::Impl& b) {
  // May be called on a body already out, as when BodyRebuild detached it before the flush does so
  // again.
  if (b.inBullet) {
    dynamics.removeRigidBody(b.rb.get());
    b.inBullet = false;
  }
  for (Collider::Impl* c : b.colliders) RemoveObject(*c);
  // The compound is kept for the next AttachToBullet, which refills it; until then nothing reads
  // its children (their shapes may go meanwhile).
  b.rb->setCollisionShape(b.placeholder.get());
}

void PhysicsWorld::State::ApplyMass(Rigidbody::Impl& b) {
  btRigidBody& rb = *b.rb;
  // Needs the final collision shape in place, because the inertia is worked out from it. A
  // kinematic body gets mass 0, which Bullet treats as immovable by forces.
  if (b.settings.isKinematic) {
    rb.setMassProps(0.0f, btVector3(0, 0, 0));
  } else {
    btVector3 inertia(0, 0, 0);
    rb.getCollisionShape()->calculateLocalInertia(b.settings.mass, inertia);
    rb.setMassProps(b.settings.mass, inertia);
  }
  // Comes after setMassProps, which marks a body of zero mass as static; that mark is cleared so
  // that a kinematic body is only kinematic.
  int flags = rb.getCollisionFlags() &
              ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
  if (b.settings.isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  rb.setCollisionFlags(flags);
  rb.updateInertiaTensor();
}

// Runs after ApplyMass, since Bullet turns the acceleration into a force using the mass, and
// before addRigidBody, which would give the body the world's gravity unless the flag forbids it.
void PhysicsWorld::State::ApplyGravity(Rigidbody::Impl& b) {
  btRigidBody& rb = *b.rb;
  if (b.settings.useGravity) {
    rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(ToBt(gravity));
  } else {
    rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(btVector3(0, 0, 0));
  }
}

void PhysicsWorld::State::PlaceBodyTriggers(Rigidbody::Impl& b) {
  for (Collider::Impl* c : b.colliders) {
    // Only triggers have an object; solids move with the body's own shape. `b.pose` must be up to
    // date before this is called.
    if (!c->object) continue;
    c->pose = Compose(b.pose, c->local);
    c->object->setWorldTransform(ToBt(c->pose));
    if (c->objectInWorld) {
      dynamics.updateSingleAabb(c->object.get());
    } else {
      AddObject(*c);
    }
  }
}

void PhysicsWorld::State::AttachToBullet(Rigidbody::Impl& b) {
  btRigidBody& rb = *b.rb;
  std::vector<Collider::Impl*> solids;
  for (Collider::Impl* c : b.colliders) {
    if (!c->placedTrigger) solids.push_back(c);
  }
  btCollisionShape* shape = b.placeholder.get();
  // A lone solid with no offset is used directly, which spares the compound and its extra layer.
  if (solids.size() == 1 && IsIdentity(solids[0]->local)) {
    shape = solids[0]->shape.get();
  } else if (!solids.empty()) {
    if (b.compound) {
      // Goes from the last child to the first, so that the indices still to be visited stay valid.
      for (int i = b.compound->getNumChildShapes() - 1; i >= 0; --i) b.compound->removeChildShapeByIndex(i);
    } else {
      b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(solids.size()));
    }
    for (Collider::Impl* c : solids) b.compound->addChildShape(ToBt(c->local), c->shape.get());
    b.compound->recalculateLocalAabb();  // adding only widens the bounds of the old children
    shape = b.compound.get();
  }
  b.hasSolid = !solids.empty();
  rb.setCollisionShape(shape);
  Transform& t = b.owner->transform();
  if (!b.entering) ++stats.bodyRebuilds;
  // Only a body coming in reads its transform. A rebuilt one keeps the pose Bullet has, and a
  // transform changed meanwhile is noticed by its stamp in SyncTransforms.
  if (b.entering) {
    b.pose = {t.position(), t.rotation()};
    rb.setWorldTransform(ToBt(b.pose));
    // Without this Bullet would take the jump from the old pose as motion.
    rb.setInterpolationWorldTransform(rb.getWorldTransform());
    b.chain = ChainStamp(&t, nullptr);
    b.entering = false;
  }
  ApplyMass(b);
  ApplyGravity(b);
  if (b.settings.isKinematic) {
    rb.forceActivationState(DISABLE_DEACTIVATION);
  } else if (rb.getActivationState() == DISABLE_DEACTIVATION) {
    // Forced, because an ordinary activation leaves DISABLE_DEACTIVATION in place and a body that
    // was kinematic could never sleep again.
    rb.forceActivationState(ACTIVE_TAG);
  }
  // Mass, flags and shape are settled by now: Bullet chooses the collision group from the flags,
  // and the pair filter reads `hasSolid`.
  dynamics.addRigidBody(&rb);
  b.inBullet = true;
  if (!b.settings.isKinematic) rb.activate(true);
  PlaceBodyTriggers(b);
}

void PhysicsWorld::State::TeleportBody(Rigidbody::Impl& b) {
  btRigidBody& rb = *b.rb;
  Transform& t = b.owner->transform();
  b.pose = {t.position(), t.rotation()};
  rb.setWorldTransform(ToBt(b.pose));
  if (!b.settings.isKinematic) {
    // A kinematic body keeps its previous interpolation pose so Bullet reads its motion as velocity.
    rb.setInterpolationWorldTransform(rb.getWorldTransform());
    rb.activate(true);
  }
  b.chain = ChainStamp(&t, nullptr);
  // A move or turn of the body's object only carries the colliders along; a new scale of it (or of
  // a parent) resizes them and changes where they sit on the body.
  for (Collider::Impl* c : b.colliders) {
    // Already queued, so Place will work out its shape and position anyway.
    if (c->pending) continue;
    if (c->owner->transform().lossyScale() != c->scale || RefreshLocal(*c)) MarkPending(*c);
  }
  PlaceBodyTriggers(b);
  // Bullet is told not to refresh the boxes of inactive objects by itself, so a moved body has its
  // own updated here.
  dynamics.updateSingleAabb(&rb);
}

void PhysicsWorld::State::SyncTransforms() {
  // Places whatever is waiting so the stamps compared below are current. The second Flush at the
  // end carries out the changes found by the loops.
  Flush();
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    Rigidbody::Impl& b = *bodies[i];
    if (!b.inBullet) continue;
    Transform& t = b.owner->transform();
    if (ChainStamp(&t, nullptr) != b.chain) TeleportBody(b);
    for (Collider::Impl* c : b.colliders) {
      Transform& ct = c->owner->transform();
      // On the body's own object the stamp is always the bare starting value, and TeleportBody has
      // already checked such colliders.
      if (&ct == &t) continue;
      std::uint64_t stamp = ChainStamp(&ct, &t);
      if (stamp == c->chain) continue;
      c->chain = stamp;
      // The nearest body is checked because re-parenting may have put the collider under another
      // one. A plain move within the body is caught by RefreshLocal, which also stores the new
      // place.
      if (NearestBody(*c) != &b || ct.lossyScale() != c->scale || RefreshLocal(*c)) MarkPending(*c);
    }
  }
  for (std::size_t i = 0; i < statics.size(); ++i) {
    Collider::Impl& c = *statics[i];
    Transform& t = c.owner->transform();
    std::uint64_t stamp = ChainStamp(&t, nullptr);
    if (stamp == c.chain) continue;
    c.chain = stamp;
    if (c.pending) continue;
    // A static collider now below a live body, or with a new scale, needs placing afresh; any
    // other change is just a move.
    if (NearestBody(c) != nullptr || t.lossyScale() != c.scale) {
      MarkPending(c);
    } else {
      MoveStatic(c);
    }
  }
  Flush();
}

// ---------------------------------------------------------------------------------------------
// The step

void PhysicsWorld::State::DropStale() {
  // The engine calls OnBecameLive on every platform component of an object before the object's
  // Awake and OnEnable callbacks; if one of those deactivates the object again, the components
  // after it never became live and get no OnStoppedLive. Nothing is in the middle of activating
  // at the start of a step, so anything inactive here left without a word.
  for (std::size_t i = 0; i < bodies.size();) {
    Rigidbody::Impl& b = *bodies[i];
    if (!Active(*b.owner)) {
      // The last body now fills slot `i`, so the index stays put.
      BodyLeft(b);  // takes it out of `bodies`
      continue;
    }
    if (std::any_of(b.colliders.begin(), b.colliders.end(),
                    [](const Collider::Impl* c) { return !Active(*c->owner); })) {
      // A copy, because ColliderLeft erases from the body's own list.
      std::vector<Collider::Impl*> attached = b.colliders;
      for (Collider::Impl* c : attached) {
        if (!Active(*c->owner)) ColliderLeft(*c, true);
      }
    }
    ++i;
  }
  for (std::size_t i = 0; i < statics.size();) {
    Collider::Impl& c = *statics[i];
    if (!Active(*c.owner)) {
      ColliderLeft(c, true);  // takes it out of `statics`
      continue;
    }
    ++i;
  }
  if (pendingColliders.empty()) return;
  // Copied for the same reason: ColliderLeft erases from the queue.
  std::vector<Collider::Impl*> waiting = pendingColliders;
  for (Collider::Impl* c : waiting) {
    if (c->live && !Active(*c->owner)) ColliderLeft(*c, true);
  }
}

void PhysicsWorld::State::Step(float interval) {
  DropStale();
  SyncTransforms();
  for (Rigidbody::Impl* b : bodies) {
    if (!b->inBullet) continue;
    btRigidBody& rb = *b->rb;
    // Read before drag and the solver change it.
    b->stepVelocity = FromBt(rb.getLinearVelocity());
    if (b->settings.isKinematic || !rb.isActive()) continue;
    // Dividing rather than subtracting means drag can slow a body but never turn it round, however
    // large it is. A speed of 10 with drag 1 and an interval of 0.02 becomes 10 / 1.02, about 9.8.
    if (b->settings.drag > 0.0f)
      rb.setLinearVelocity(rb.getLinearVelocity() / (1.0f + b->settings.drag * interval));
    if (b->settings.angularDrag > 0.0f) {
      rb.setAngularVelocity(rb.getAngularVelocity() / (1.0f + b->settings.angularDrag * interval));
    }
  }
  // With 0 substeps Bullet advances once by the whole interval instead of saving up time and
  // interpolating.
  dynamics.stepSimulation(interval, 0, interval);
  for (Rigidbody::Impl* b : bodies) {
    if (!b->inBullet || b->settings.isKinematic) continue;
    cast::Pose p = FromBt(b->rb->getWorldTransform());
    if (SamePose(p, b->pose)) continue;
    b->pose = p;
    Transform& t = b->owner->transform();
    t.SetPositionAndRotation(p.position, p.rotation);
    // Stamped again after our own write, or the next SyncTransforms would take it for a move by
    // code and teleport the body.
    b->chain = ChainStamp(&t, nullptr);
    PlaceBodyTriggers(*b);
    // The body has moved since Bullet last worked out its box; this lets casts made before the
    // next step find it where it is now.
    dynamics.updateSingleAabb(b->rb.get());
  }
  // Walks a copy, so the loop stays valid if a wheel enters or leaves meanwhile.
  wheelsNow = wheels;
  for (WheelCollider* w : wheelsNow) w->AfterStep(interval);
  // Last, so that whoever is told of a contact sees the transforms of this step already written.
  GatherAndDispatchContacts();
}

// ---------------------------------------------------------------------------------------------
// PhysicsWorld

PhysicsWorld::PhysicsWorld(World& world) : m_World(world), m_State(std::make_unique<State>(*this)) {}
PhysicsWorld::~PhysicsWorld() {
  ForgetPhysics(*this);
  // Wheels keep a pointer to the world itself, so it is cleared here; ~State, which runs
  // afterwards, cuts the ties of bodies and colliders.
  for (WheelCollider* w : m_State->wheels) w->m_Physics = nullptr;
}

void PhysicsWorld::PhysicsStep(float interval) {
  // Written as a negation so that NaN is turned away along with zero and negative intervals.
  if (!(interval > 0.0f) || !std::isfinite(interval)) return;
  m_State->Step(interval);
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                           float maxDistance, const QueryFilter& filter) {
  // A ray is a sphere cast of radius 0, so both share one path.
  return m_State->Cast(origin, 0.0f, direction, maxDistance, filter, hit);
}

bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                              float maxDistance, const QueryFilter& filter) {
  return m_State->Cast(origin, radius, direction, maxDistance, filter, hit);
}

bool PhysicsWorld::queriesHitTriggers() const { return m_State->hitTriggers; }
void PhysicsWorld::SetQueriesHitTriggers(bool on) { m_State->hitTriggers = on; }
Vector3 PhysicsWorld::gravity() const { return m_State->gravity; }

void PhysicsWorld::SetGravity(const Vector3& g) {
  // A single NaN or infinity would spread into the velocity of every body that uses gravity, so
  // the old value is kept instead.
  if (!Finite(g)) return;
  m_State->gravity = g;
  m_State->dynamics.setGravity(ToBt(g));
  // Goes over all live bodies, those waiting outside Bullet included; ApplyGravity leaves the ones
  // with gravity switched off at zero.
  for (Rigidbody::Impl* b : m_State->bodies) m_State->ApplyGravity(*b);
}

void PhysicsWorld::SyncTransforms() { m_State->SyncTransforms(); }

const PhysicsWorld::Stats& PhysicsWorld::stats() const { return m_State->stats; }

int PhysicsWorld::bodyCount() const {
  // Brings placements up to date first, so bodies that entered since the last step are counted
  // too.
  m_State->Flush();
  int n = 0;
  for (Rigidbody::Impl* b : m_State->bodies) n += b->inBullet ? 1 : 0;
  return n;
}

int PhysicsWorld::colliderCount() const {
  m_State->Flush();
  int n = static_cast<int>(m_State->statics.size());
  // Colliders on a body are never in `statics`, so adding the two counts none twice.
  for (Rigidbody::Impl* b : m_State->bodies) n += static_cast<int>(b->colliders.size());
  return n;
}

}  // namespace engine
