#pragma once
// Module-internal: the Bullet side of bodies, colliders and the physics world. Only the physics
// module's own sources include this (Bullet is a private dependency of the module).
//
// Ownership: each Rigidbody owns its Impl with its btRigidBody; each Collider owns its Impl with
// its btCollisionShape and, when it stands alone in the world (static, or a trigger riding on a
// body), its btCollisionObject. The physics world owns the Bullet world and lists the live ones.
// While a body is in the Bullet world its compound shape holds only shapes of colliders in its
// `colliders` list: a collider leaving takes the body out of the Bullet world first (its shape
// becomes the placeholder), and the next flush refills the compound and puts the body back.

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/GameObject.h"
#include "physics/CastGeometry.h"
#include "physics/Collider.h"
#include "physics/PhysicsWorld.h"
#include "physics/Rigidbody.h"
#include "physics/WheelCollider.h"

namespace engine {

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(const cast::Pose& p) { return btTransform(ToBt(p.rotation), ToBt(p.position)); }
inline cast::Pose FromBt(const btTransform& t) { return {FromBt(t.getOrigin()), FromBt(t.getRotation())}; }
inline cast::Pose Compose(const cast::Pose& parent, const cast::Pose& local) {
  return {parent.position + parent.rotation * local.position, parent.rotation * local.rotation};
}

// What a btCollisionObject's user index says its user pointer is.
enum ObjectKind : int { kKindNone = 0, kKindCollider = 1, kKindBody = 2 };

// No NaN or infinity in any axis.
inline bool Finite(const Vector3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
// Margin around a static collider within which bodies are woken when it appears, moves or goes.
inline constexpr float kWakeMargin = 0.02f;

std::uint64_t NextPhysicsSerial();
// Changes whenever a rigid body enters or leaves any physics world (never 0), so what was found by
// looking for live bodies can be remembered until then.
std::uint64_t BodyEpoch();
void BodiesChanged();
// Called by a physics world as it goes, so the static Physics calls never reach it again.
void ForgetPhysics(const PhysicsWorld& physics);

struct Collider::Impl {
  Collider* owner = nullptr;
  PhysicsWorld* world = nullptr;  // set while live
  std::uint64_t serial = NextPhysicsSerial();
  bool live = false;                // between OnBecameLive and OnStoppedLive
  bool pending = false;             // queued for (re)placement at the next flush
  bool shapeDirty = true;           // size changed since the shape was built
  Rigidbody::Impl* body = nullptr;  // the body it is placed on, or nullptr
  bool placedTrigger = false;       // the trigger flag as placed
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // static collider or trigger on a body
  bool objectInWorld = false;
  cast::Shape geom;         // the shape with scale applied, for casts
  Vector3 scale{1.0f};      // the lossy scale the shape was built for
  cast::Pose local;         // relative to the body, when on one
  cast::Pose pose;          // world pose of `object`
  std::uint64_t chain = 0;  // transform chain stamp (see ChainStamp)
  int staticIndex = -1;     // in the world's list of static colliders
  // Its cells in the world's index of static colliders for the casts (see StaticCastIndex).
  bool indexed = false;
  bool indexedWide = false;
  int cellLo = 0, cellHi = 0;
  std::uint64_t castMark = 0;  // the last cast that looked at it
};

struct Rigidbody::Impl {
  Rigidbody* owner = nullptr;
  PhysicsWorld* world = nullptr;  // set while live
  std::uint64_t serial = NextPhysicsSerial();
  bool live = false;      // between OnBecameLive and OnStoppedLive
  bool inBullet = false;  // rb is in the Bullet world
  bool pending = false;   // queued for the next flush (entering or rebuilding)
  bool entering = false;  // take the pose from the transform at the next flush
  RigidbodySettings settings;
  std::unique_ptr<btSphereShape> placeholder;  // shape while it has no solid collider
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> rb;
  std::vector<Collider::Impl*> colliders;  // attached colliders, solids and triggers, by serial
  bool hasSolid = false;
  cast::Pose pose;  // world pose of rb
  std::uint64_t chain = 0;
  Vector3 stepVelocity{0.0f};  // linear velocity at the start of the last step
  int bodyIndex = -1;          // in the world's list of bodies
};

// The static colliders by the stretch of world z their broad-phase boxes cover, so a cast asks
// Bullet's exact box test only of those near it. Long stretches are kept aside and tried by every
// cast. The index only narrows the candidates: what a cast hits is decided as before.
struct StaticCastIndex {
  static constexpr float kCell = 4.0f;   // metres of z per cell
  static constexpr int kWideCells = 64;  // more cells than this: kept aside
  static constexpr float kPad = 0.25f;   // around boxes and casts, far above any rounding
  std::unordered_map<int, std::vector<Collider::Impl*>> cells;
  std::vector<Collider::Impl*> wide;

  static int CellOf(float z);
  void Insert(Collider::Impl& c, float z0, float z1);
  void Remove(Collider::Impl& c);
};

struct ContactPair {
  Collider::Impl* a = nullptr;  // the side created first
  Collider::Impl* b = nullptr;
  bool trigger = false;
  bool announced = false;  // enter delivered (so an exit is owed)
  // Objects told besides the colliders' own: the bodies' objects when they differ, as at enter.
  Ref<GameObject> bodyObjectA, bodyObjectB;
};

// One contact point of the last step, its pair ordered as in ContactPair.
struct FoundContact {
  Collider::Impl* a;
  Collider::Impl* b;
  bool trigger;
  ContactPoint point;
};

// Which pairs Bullet's broad phase keeps: at least one side must be on a body, never two parts of
// one body, and a solid pair needs a dynamic body.
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

struct PhysicsWorld::State {
  explicit State(PhysicsWorld& owner);
  ~State();

  PhysicsWorld& self;
  PairFilter filter;  // outlives the broad phase that calls it
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld dynamics;

  std::vector<Rigidbody::Impl*> bodies;  // live bodies
  std::vector<Collider::Impl*> statics;  // static colliders in the Bullet world
  StaticCastIndex staticIndex;
  std::uint64_t castMarks = 0;
  std::vector<Collider::Impl*> pendingColliders;
  std::vector<Rigidbody::Impl*> pendingBodies;
  std::vector<WheelCollider*> wheels;
  std::vector<Rigidbody::Impl*> flushBodies, flushAffected, flushTargets;  // scratch of Flush
  std::vector<Collider::Impl*> flushColliders;
  std::vector<WheelCollider*> wheelsNow;    // the wheels told after the current step
  std::vector<FoundContact> foundContacts;  // scratch of GatherAndDispatchContacts
  std::vector<ContactPair> pairs;           // current contacts, sorted by (a, b, trigger)
  PhysicsWorld::Stats stats;
  bool hitTriggers = true;
  Vector3 gravity{0.0f, -9.81f, 0.0f};
  bool warnedBadCast = false;

  // Lifecycle hooks of the components.
  void BodyEntered(Rigidbody::Impl& b);
  void BodyLeft(Rigidbody::Impl& b);
  void BodyRebuild(Rigidbody::Impl& b);
  void ColliderEntered(Collider::Impl& c);
  void ColliderLeft(Collider::Impl& c, bool sendExits);
  void ColliderChanged(Collider::Impl& c);
  void WheelEntered(WheelCollider& w);
  void WheelLeft(WheelCollider& w);

  // Brings placements up to date; runs before every step and cast.
  void Flush();
  void SyncTransforms();
  void Step(float interval);
  void DropStale();

  bool Cast(const Vector3& origin, float radius, const Vector3& direction, float maxDistance,
            const QueryFilter& filter, RaycastHit& hit);

  // Helpers.
  void MarkPending(Collider::Impl& c);
  void MarkPending(Rigidbody::Impl& b);
  Rigidbody::Impl* NearestBody(const Collider::Impl& c) const;
  void Unplace(Collider::Impl& c);
  void Place(Collider::Impl& c, Rigidbody::Impl* body);
  void DetachFromBullet(Rigidbody::Impl& b);
  void AttachToBullet(Rigidbody::Impl& b);
  void ApplyMass(Rigidbody::Impl& b);
  void ApplyGravity(Rigidbody::Impl& b);
  void ApplyConstraints(Rigidbody::Impl& b);
  void PlaceBodyTriggers(Rigidbody::Impl& b);
  void TeleportBody(Rigidbody::Impl& b);
  bool RefreshLocal(Collider::Impl& c);
  void WakeBodiesNear(const btCollisionObject& object);
  void AddObject(Collider::Impl& c);
  void RemoveObject(Collider::Impl& c);
  void MoveStatic(Collider::Impl& c);
  void IndexStatic(Collider::Impl& c);
  void GatherAndDispatchContacts();
  void Deliver(ContactPair pair, bool enter, const std::vector<ContactPoint>* pointsForA);
  void RemovePairsOf(const Collider::Impl& c, std::vector<ContactPair>& owed);
};

}  // namespace engine
