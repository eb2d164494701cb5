// The physics world's contacts: after each step, the touching pairs Bullet found are compared with
// the pairs of the step before, and the begins and ends are delivered to the components of both
// sides (OnTriggerEnter/Exit, OnCollisionEnter/Exit). Body placement is in PhysicsWorld.cpp.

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

// The order of the pair list: lower serial, higher serial, then the trigger flag. Because the flag
// is part of the key, a touching pair that turns from solid to trigger, (3, 7, false) to (3, 7,
// true), ends as a collision and begins as a trigger contact.
std::tuple<std::uint64_t, std::uint64_t, bool> Key(const ContactPair& p) {
  return {p.a->serial, p.b->serial, p.trigger};
}

// The collider behind one side of a Bullet contact.
Collider::Impl* ColliderOf(const btCollisionObject* o, int childIndex) {
  // A body made of one plain shape carries its collider on that shape, and the child index is
  // ignored. With a compound shape the index picks the child, so it is checked against the child
  // count first.
  switch (o->getUserIndex()) {
    case kKindCollider: return static_cast<Collider::Impl*>(o->getUserPointer());
    case kKindBody: {
      const btCollisionShape* shape = o->getCollisionShape();
      if (shape->isCompound()) {
        auto* compound = static_cast<const btCompoundShape*>(shape);
        if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) return nullptr;
        return static_cast<Collider::Impl*>(compound->getChildShape(childIndex)->getUserPointer());
      }
      return static_cast<Collider::Impl*>(shape->getUserPointer());
    }
    default: return nullptr;
  }
}

// Asked again before each callback, because an earlier listener may have destroyed or disabled
// this component or its object.
bool Hears(Component& c) {
  return !c.IsPendingDestroy() && c.isActiveAndEnabled() && c.gameObject().activeInHierarchy();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Contacts

void PhysicsWorld::State::RemovePairsOf(const Collider::Impl& c, std::vector<ContactPair>& owed) {
  // Moves the collider's pairs into `owed`, so the caller still has what it needs to deliver their
  // ends. Erasing in place keeps the rest sorted, which the binary search in
  // GatherAndDispatchContacts relies on.
  for (auto it = pairs.begin(); it != pairs.end();) {
    if (it->a == &c || it->b == &c) {
      owed.push_back(std::move(*it));
      it = pairs.erase(it);
    } else {
      ++it;
    }
  }
}

void PhysicsWorld::State::GatherAndDispatchContacts() {
  using Found = FoundContact;
  std::vector<Found>& found = foundContacts;
  found.clear();
  const int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int n = m->getNumContacts();
    // A manifold can outlive its contact points while the bounding boxes still overlap; without
    // points it is no touch.
    if (n == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    for (int j = 0; j < n; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      Collider::Impl* c0 = ColliderOf(o0, pt.m_index0);
      Collider::Impl* c1 = ColliderOf(o1, pt.m_index1);
      if (!c0 || !c1 || c0 == c1 || !c0->live || !c1->live) continue;
      if (c0->owner->IsPendingDestroy() || c1->owner->IsPendingDestroy()) continue;
      // The lower serial becomes `a`, whichever side Bullet lists first, so a pair has the same
      // key in every step. With serials 9 and 4, the collider with 4 is `a`, and the normal, which
      // Bullet points towards its first body, is negated to point towards `a`.
      bool swap = c0->serial > c1->serial;
      Found f;
      f.a = swap ? c1 : c0;
      f.b = swap ? c0 : c1;
      f.trigger = c0->placedTrigger || c1->placedTrigger;
      btVector3 normal = swap ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB;  // towards a
      f.point.normal = FromBt(normal);
      f.point.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
      f.point.separation = pt.getDistance();
      found.push_back(f);
    }
  }
  // Brings points of the same pair together even when they come from different manifolds, and puts
  // the pairs in Key order for the merge below. Being stable, it keeps the points of one pair in
  // the order found.
  std::stable_sort(found.begin(), found.end(), [](const Found& x, const Found& y) {
    return std::tie(x.a->serial, x.b->serial, x.trigger) < std::tie(y.a->serial, y.b->serial, y.trigger);
  });
  if (found.empty() && pairs.empty()) return;
  std::vector<ContactPair> now;
  std::vector<std::vector<ContactPoint>> points;
  now.reserve(pairs.size() + 2);
  points.reserve(pairs.size() + 2);
  for (const Found& f : found) {
    // A change of key starts a new pair; `points` grows along with `now`, so the same index serves
    // both.
    if (now.empty() || now.back().a != f.a || now.back().b != f.b || now.back().trigger != f.trigger) {
      ContactPair p;
      p.a = f.a;
      p.b = f.b;
      p.trigger = f.trigger;
      now.push_back(std::move(p));
      points.emplace_back();
    }
    points.back().push_back(f.point);
  }
  // Compare with the contacts of the previous step.
  std::vector<ContactPair> ended;
  std::vector<std::size_t> begun;
  std::size_t i = 0, j = 0;
  // Merges two sorted lists. With old keys (1,2), (1,5) and new keys (1,5), (3,4), the pair (1,2)
  // ends, (1,5) carries on and (3,4) begins.
  while (i < pairs.size() || j < now.size()) {
    if (j == now.size() || (i < pairs.size() && Key(pairs[i]) < Key(now[j]))) {
      ended.push_back(std::move(pairs[i]));
      ++i;
    } else if (i == pairs.size() || Key(now[j]) < Key(pairs[i])) {
      ContactPair& p = now[j];
      GameObject* bodyA = p.a->body ? &p.a->body->owner->gameObject() : nullptr;
      GameObject* bodyB = p.b->body ? &p.b->body->owner->gameObject() : nullptr;
      // The body's object is noted only when it differs from the collider's own, otherwise Deliver
      // would notify one object twice.
      if (bodyA != &p.a->owner->gameObject()) p.bodyObjectA = bodyA;
      if (bodyB != &p.b->owner->gameObject()) p.bodyObjectB = bodyB;
      begun.push_back(j);
      ++j;
    } else {
      // A continuing pair keeps its announced flag, so its begin is not repeated, and the body
      // objects noted at the start, so the end reaches the same objects.
      now[j].announced = pairs[i].announced;
      now[j].bodyObjectA = pairs[i].bodyObjectA;
      now[j].bodyObjectB = pairs[i].bodyObjectB;
      ++i;
      ++j;
    }
  }
  // Keys are copied because callbacks may remove entries from `pairs`, after which the indices in
  // `begun` no longer fit it; they stay valid for `points`.
  std::vector<std::tuple<std::uint64_t, std::uint64_t, bool>> begunKeys;
  for (std::size_t k : begun) begunKeys.push_back(Key(now[k]));
  // The new list is in place before the first callback runs, so a callback that removes a collider
  // acts on the current contacts.
  pairs = std::move(now);
  for (ContactPair& p : ended) {
    // A pair whose begin was never delivered gets no end either.
    if (p.announced) Deliver(p, false, nullptr);
  }
  for (std::size_t k = 0; k < begun.size(); ++k) {
    // Callbacks may have ended contacts meanwhile; find this one again.
    auto it = std::lower_bound(pairs.begin(), pairs.end(), begunKeys[k],
                               [](const ContactPair& p, const auto& key) { return Key(p) < key; });
    if (it == pairs.end() || Key(*it) != begunKeys[k] || it->announced) continue;
    // Set before the call, so that a callback which ends this very contact finds it marked as
    // announced. `it` must not be used after Deliver, as the list may have changed.
    it->announced = true;
    Deliver(*it, true, &points[begun[k]]);
  }
}

// Takes the pair by value, since a callback may erase the list entry it came from.
void PhysicsWorld::State::Deliver(ContactPair pair, bool enter, const std::vector<ContactPoint>* pointsForA) {
  auto side = [&](Collider::Impl& mine, Collider::Impl& other, GameObject* bodyObject, bool isA) {
    // Checked per side, because the callbacks of the first side may have taken a collider out of
    // the world. Ends skip this check, as a collider that has left still owes its exit.
    if (enter && (!mine.live || !other.live)) return;
    GameObject* objects[2] = {&mine.owner->gameObject(), bodyObject};
    Collision collision;
    if (!pair.trigger) {
      collision.collider = other.owner;
      collision.rigidbody = other.body ? other.body->owner : nullptr;
      Vector3 vs = mine.body ? mine.body->stepVelocity : Vector3{0.0f};
      Vector3 vo = other.body ? other.body->stepVelocity : Vector3{0.0f};
      collision.relativeVelocity = vs - vo;
      if (enter && pointsForA) {
        collision.contacts = *pointsForA;
        if (!isA) {
          // Stored normals point towards `a`, so `b` gets them reversed: (0, 1, 0) becomes (0, -1,
          // 0).
          for (ContactPoint& cp : collision.contacts) cp.normal = -cp.normal;
        }
      }
    }
    for (GameObject* go : objects) {
      if (!go) continue;
      // Iterates over a copy, since a callback that adds a component could reallocate the object's
      // own list. Components added meanwhile do not hear this event.
      std::vector<Component*> listeners;
      listeners.reserve(go->components().size());
      for (const auto& comp : go->components()) listeners.push_back(comp.get());
      for (Component* comp : listeners) {
        if (!Hears(*comp)) continue;
        if (pair.trigger) {
          if (enter) {
            comp->OnTriggerEnter(*other.owner);
          } else {
            comp->OnTriggerExit(*other.owner);
          }
        } else if (enter) {
          comp->OnCollisionEnter(collision);
        } else {
          comp->OnCollisionExit(collision);
        }
      }
    }
  };
  side(*pair.a, *pair.b, pair.bodyObjectA.Get(), true);
  side(*pair.b, *pair.a, pair.bodyObjectB.Get(), false);
}

}  // namespace engine
