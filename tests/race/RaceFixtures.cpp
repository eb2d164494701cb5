/*
 * Builds the race tests' scenes in code: track pieces, racers and the base fixture's starting
 * state. Track pieces other than the balloon go through one box helper, and a counter shared by
 * them all keeps their names apart. A racer is a root with a controller, plus one child object for
 * each catalogue entry that has a field; the child's pointer is stored through that field, which
 * is how the tests reach it later. Obstacles and shapes take their animator controllers from one
 * cache keyed by clip length.
 */
#include "RaceFixtures.h"

#include <cmath>
#include <map>

#include "race/AIController.h"
#include "race/BallonBlast.h"
#include "race/BoatController.h"
#include "race/BreakableItem.h"
#include "race/CarController.h"
#include "race/GliderController.h"
#include "race/HotBallonController.h"
#include "race/ShapeController.h"
#include "race/TankController.h"
#include "race/ZombieTruckController.h"
#include "scenes/GameSounds.h"

using namespace engine;

namespace race_test {

// Equal lengths share one controller, which is const because several animators hold it at once.
// The cache is static, so it outlives each test's world.
std::shared_ptr<const AnimatorController> ShapeAnimatorController(float reverseLength) {
  static std::map<float, std::shared_ptr<const AnimatorController>> cache;
  // Creates an empty entry for a new length. The reference stays valid in a std::map, so the
  // finished controller can be stored through it at the end.
  auto& slot = cache[reverseLength];
  if (slot) return slot;
  auto c = std::make_shared<AnimatorController>();
  c->name = "Shape";
  // A parameter without a transition: setting it leaves this controller in its current state.
  AnimatorParameter climb{"IsClimb", AnimatorParameterType::Bool};
  c->parameters = {AnimatorParameter{"ReverseTransition"}, AnimatorParameter{"Fall"},
                   AnimatorParameter{"Break"}, climb};
  AnimationClip idle;
  idle.name = "Idle";
  idle.length = 1.0f;
  idle.loop = true;
  c->clips = {idle};
  c->transitions = {};
  // One clip and one any-state transition per trigger, each returning to idle when it ends.
  for (const char* name : {"ReverseTransition", "Fall", "Break"}) {
    AnimationClip clip;
    clip.name = name;
    // The string_view makes this a comparison of text, not of pointers. Only the reverse clip
    // follows the argument; the other two last 0.5 s.
    clip.length = std::string_view(name) == "ReverseTransition" ? reverseLength : 0.5f;
    clip.next = "Idle";
    c->clips.push_back(clip);
    AnimatorTransition to;
    to.to = name;
    to.conditions = {AnimatorCondition{name}};
    c->transitions.push_back(to);
  }
  c->defaultState = "Idle";
  slot = c;
  return slot;
}

// ---------------------------------------------------------------------------------------------
// Track

GameObject& Track::Box(std::string name, std::string_view tag, const Vector3& center, const Vector3& size,
                       bool trigger) {
  // The suffix makes names unique within a track, e.g. "StripRoad_0" for a first strip tagged
  // "Road", so a lookup by the bare name finds nothing.
  GameObject& go = m_World.CreateObject(std::move(name) + "_" + std::to_string(m_Count++));
  go.SetTag(std::string(tag));
  go.transform().SetPosition(center);
  auto& box = go.AddComponent<BoxCollider>(size);
  box.SetTrigger(trigger);
  return go;
}

GameObject& Track::Strip(std::string_view tag, float z0, float z1, float top) {
  // The box is 1 thick, so its centre sits 0.5 below the requested surface.
  return Box("Strip" + std::string(tag), tag, {0.0f, top - 0.5f, (z0 + z1) / 2.0f},
             {kTrackWidth, 1.0f, z1 - z0});
}

// Lays a box along the slope and sinks it half its thickness along the surface normal, so the top
// face, not the centre line, joins the two points. From (z 0, y 0) to (z 4, y 3) the length is 5,
// the pitch about -36.9 degrees and the normal (0, 0.8, -0.6), which moves the centre from (0,
// 1.5, 2) to (0, 1.1, 2.3). Needs z0 < z1; otherwise the normal points down and the box ends up
// above the line.
GameObject& Track::Ramp(std::string_view tag, float z0, float z1, float y0, float y1) {
  const float dz = z1 - z0, dy = y1 - y0;
  const float length = std::sqrt(dz * dz + dy * dy);
  const float pitch = -std::atan2(dy, dz) * Mathf::Rad2Deg;  // nose up
  const Quaternion rotation = QuatFromEuler({pitch, 0.0f, 0.0f});
  const Vector3 normal = rotation * Vec3::up;
  const Vector3 topMiddle{0.0f, (y0 + y1) / 2.0f, (z0 + z1) / 2.0f};
  GameObject& go =
      Box("Ramp" + std::string(tag), tag, topMiddle - normal * 0.5f, {kTrackWidth, 1.0f, length});
  // Turning the box afterwards is fine because it pivots about its own centre, which was already
  // worked out for the tilted pose.
  go.transform().SetRotation(rotation);
  return go;
}

GameObject& Track::Block(std::string_view tag, float z0, float z1, float base, float height) {
  return Box("Block" + std::string(tag), tag, {0.0f, base + height / 2.0f, (z0 + z1) / 2.0f},
             {kTrackWidth, height, z1 - z0});
}

GameObject& Track::Water(float z0, float z1, float level) {
  return Box("Water", "Water", {0.0f, level, (z0 + z1) / 2.0f}, {kTrackWidth, 0.2f, z1 - z0});
}

GameObject& Track::Finish(float z, float base) {
  // The gate reaches from the base to 8 above it, so shapes in the air can enter it as well.
  GameObject& go = Box("Finish", "FinishA", {0.0f, base + 4.0f, z}, {kTrackWidth, 8.0f, 1.0f}, true);
  go.AddComponent<EntryCounter>();
  return go;
}

GameObject& Track::Balloon(float z, float base) {
  World::ConstructionScope scope(m_World);
  GameObject& go = m_World.CreateObject("Balloon_" + std::to_string(m_Count++));
  go.SetTag("Ball");
  // With a radius of 0.7 the sphere's lowest point hangs 0.1 above the base.
  go.transform().SetPosition({0.0f, base + 0.8f, z});
  go.AddComponent<SphereCollider>(0.7f).SetTrigger(true);
  auto& pop = go.AddComponent<AudioSource>();
  // Keeps the source silent until a blast, so isPlaying tells a test that the pop was really
  // started.
  pop.playOnAwake = false;
  pop.SetClip(scenes::GameSounds::Make("pop"));
  GameObject& mesh = m_World.CreateObject("BalloonMesh", &go.transform());
  auto& blast = go.AddComponent<BallonBlast>();
  // Captures nothing, so it stays valid however long the component keeps it. The caller decides
  // the parent.
  blast.blastEffect = [](World& w, Transform* parent) -> GameObject& {
    GameObject& effect = w.CreateObject("BlastEffect", parent);
    effect.SetActive(false);  // the template is stored inactive; Blast activates each copy
    return effect;
  };
  blast.audioSource = &pop;
  blast.meshes = {&mesh};
  return go;
}

GameObject& Track::Obstacle(float z, float base) {
  World::ConstructionScope scope(m_World);
  GameObject& go = Box("Obstacle", "Obstacle", {0.0f, base + 0.5f, z}, {kTrackWidth, 1.0f, 0.5f});
  auto& item = go.AddComponent<BreakableItem>();
  for (int i = 0; i < 2; ++i) {
    GameObject& chunk = m_World.CreateObject("Chunk" + std::to_string(i), &go.transform());
    // The chunks are children of the obstacle, and CleanUp's effect is read from their local
    // scale.
    item.chunks.push_back(&chunk.transform());
  }
  go.AddComponent<Animator>().SetController(ShapeAnimatorController(0.5f));
  return go;
}

GameObject& Track::Bucket(float z, float base) {
  // Only 0.6 wide, unlike the full-width pieces, so a racer meets it only near x = 0.
  return Box("Bucket", "Bucket", {0.0f, base + 0.3f, z}, {0.6f, 0.6f, 0.6f});
}

// ---------------------------------------------------------------------------------------------
// Racers

namespace {

enum class Kind { Runner, Car, Tank, Truck, Glider, Balloon, Boat };

// Picks the motion controller and body for a shape. A shape without a case of its own is silently
// built as a car.
Kind KindOf(Shapes s) {
  switch (s) {
    case Shapes::Human: return Kind::Runner;
    case Shapes::Boat: return Kind::Boat;
    case Shapes::ZombieTruck: return Kind::Truck;
    case Shapes::Tank: return Kind::Tank;
    case Shapes::Parachute: return Kind::Glider;
    case Shapes::AirPlane: return Kind::Balloon;
    default: return Kind::Car;  // the jeep and the other ground vehicles
  }
}

// Builds one shape under the racer's root: the body and collider first, then the controller with
// its speed and probe mask, then the animator and the velocity log.
GameObject& BuildShape(World& world, Shapes shape, Transform& parent, const RacerOptions& o) {
  GameObject& go = world.CreateObject(std::string(ShapeName(shape)), &parent);
  go.SetLayer(kRacerLayer);
  // This is a world position, so the start is not added a second time to that of the root, which
  // stands there too.
  go.transform().SetPosition(o.start);
  switch (KindOf(shape)) {
    case Kind::Runner: {
      go.AddComponent<Rigidbody>(RigidbodySettings{.constraints = kFreezeRotation});
      // Half the height equals the centre's y, so the feet are at the object's origin. The
      // capsule's front lies 0.05 behind the origin in z.
      go.AddComponent<CapsuleCollider>(0.25f, 1.6f, CapsuleCollider::Y, Vector3{0.0f, 0.8f, -0.3f});
      auto& run = go.AddComponent<AudioSource>();
      run.playOnAwake = false;
      run.SetLoop(true);
      run.SetClip(scenes::GameSounds::Make("engine"));
      auto& c = go.AddComponent<ShapeController>();
      c.speed = o.runnerSpeed;
      c.IgnoreMe = kIgnoreRacers;
      break;
    }
    case Kind::Car: {
      // Rotation about X stays free so the car can pitch with a ramp, while yaw and roll are
      // locked.
      go.AddComponent<Rigidbody>(RigidbodySettings{.constraints = kFreezeRotationY | kFreezeRotationZ});
      go.AddComponent<BoxCollider>(Vector3{1.0f, 0.8f, 1.4f}, Vector3{0.0f, 0.4f, -0.3f});
      auto& c = go.AddComponent<CarController>();
      c.speed = o.carSpeed;
      c.IgnoreMe = kIgnoreRacers;
      break;
    }
    case Kind::Tank: {
      go.AddComponent<Rigidbody>(
          RigidbodySettings{.mass = 5.0f, .constraints = kFreezeRotationY | kFreezeRotationZ});
      go.AddComponent<BoxCollider>(Vector3{1.2f, 0.8f, 1.4f}, Vector3{0.0f, 0.4f, -0.3f});
      // A sibling of the tank rather than its child, so switching the tank off does not switch the
      // effect off with it.
      GameObject& paint = world.CreateObject("PaintEffect", &parent);
      paint.SetActive(false);
      auto& c = go.AddComponent<TankController>();
      c.speed = o.tankSpeed;
      c.IgnoreMe = kIgnoreRacers;
      c.PaintEffect = &paint;
      break;
    }
    case Kind::Truck: {
      go.AddComponent<Rigidbody>(RigidbodySettings{.constraints = kFreezeRotationY | kFreezeRotationZ});
      go.AddComponent<BoxCollider>(Vector3{1.0f, 0.8f, 1.4f}, Vector3{0.0f, 0.4f, -0.3f});
      GameObject& effect = world.CreateObject("TruckEffect", &parent);
      effect.SetActive(false);
      auto& c = go.AddComponent<ZombieTruckController>();
      c.speed = o.truckSpeed;
      c.IgnoreMe = kIgnoreRacers;
      c.particleEffect = &effect;
      break;
    }
    case Kind::Glider: {
      go.AddComponent<Rigidbody>(RigidbodySettings{.constraints = kFreezeRotation});
      go.AddComponent<CapsuleCollider>(0.25f, 1.0f, CapsuleCollider::Z, Vector3{0.0f, 0.3f, -0.3f});
      auto& c = go.AddComponent<GliderController>();
      c.speed = o.gliderSpeed;
      c.IgnoreMe = kIgnoreRacers;
      break;
    }
    case Kind::Balloon: {
      go.AddComponent<Rigidbody>(RigidbodySettings{.constraints = kFreezeRotation});
      go.AddComponent<SphereCollider>(0.6f, Vector3{0.0f, 0.6f, -0.5f});
      auto& c = go.AddComponent<HotBallonController>();
      c.speed = o.balloonSpeed;
      c.IgnoreMe = kIgnoreRacers;
      break;
    }
    case Kind::Boat: {
      go.AddComponent<Rigidbody>(RigidbodySettings{.constraints = kFreezeRotation});
      go.AddComponent<CapsuleCollider>(0.4f, 2.0f, CapsuleCollider::Z, Vector3{0.0f, 0.4f, -0.6f});
      // Unlike the tank's and truck's effects this one is a child of the boat, so it moves and
      // disappears with it.
      GameObject& bubbles = world.CreateObject("Bubbles", &go.transform());
      bubbles.SetActive(false);
      auto& c = go.AddComponent<BoatController>();
      c.speed = o.boatSpeed;
      c.IgnoreMe = kIgnoreRacers;
      c.waterBubblesParticle = &bubbles;
      break;
    }
  }
  go.AddComponent<Animator>().SetController(ShapeAnimatorController(o.reverseLength));
  // Has to come after the switch that adds the controller, or the log would record velocities
  // before the controller has set them.
  go.AddComponent<VelocityLog>();
  go.SetActive(shape == Shapes::Human);
  return go;
}

}  // namespace

// Builds the root at the start position, then its shapes. For an AI racer `player` stays null and
// the event channel, camera and animation speeds are ignored; `shapes` is set for both kinds.
Racer BuildRacer(World& world, const RacerOptions& o) {
  World::ConstructionScope scope(world);
  Racer racer;
  racer.root = &world.CreateObject(o.ai ? "AIRacer" : "PlayerRacer");
  racer.root->transform().SetPosition(o.start);
  if (o.ai) {
    racer.shapes = &racer.root->AddComponent<AIController>();
  } else {
    racer.player = &racer.root->AddComponent<PlayerController>();
    racer.player->onPlayerShapeChangeEventSO = o.channel;
    racer.player->camController = o.camera;
    racer.player->animSpeeds = o.animSpeeds;
    racer.shapes = racer.player;
  }
  for (const ShapeCatalogueEntry& e : ShapeCatalogue()) {
    // Entries without a member to hold them get no object.
    if (!e.field) continue;
    racer.shapes->*(e.field) = &BuildShape(world, e.shape, racer.root->transform(), o);
  }
  return racer;
}

// ---------------------------------------------------------------------------------------------
// Base

RaceTest::RaceTest() {
  // Resets state that is shared between tests. The fixed seed makes random choices repeat from run
  // to run.
  Assets::Clear();
  Random::Seed(12345);
  Log::SetConsoleLevel(LogLevel::Warning);
}

RaceTest::~RaceTest() = default;

// The condition is tested after each frame, not before the first. It is asked once more on
// timeout, so it can run twice for the same frame and should have no side effects. With zero or
// negative seconds no frame runs and only that last check counts. The deadline uses unscaled time,
// so a time scale of 0 cannot stall the loop.
bool RaceTest::RunUntil(const std::function<bool()>& done, float seconds) {
  const double end = world.time().unscaledTime + seconds;
  while (world.time().unscaledTime < end) {
    world.Frame();
    if (done()) return true;
  }
  return done();
}

void RaceTest::Place(GameObject& shape, const Vector3& position) {
  shape.transform().SetPositionAndRotation(position, kIdentity);
  if (auto* body = shape.GetComponent<Rigidbody>()) {
    // Speed left from earlier motion would otherwise carry the shape away from its new pose on the
    // next step.
    body->SetVelocity(Vec3::zero);
    body->SetAngularVelocity(Vec3::zero);
  }
  // Hands the new pose to physics now, so a cast made before the next step does not hit the old
  // one.
  Physics::SyncTransforms();
}

}  // namespace race_test
