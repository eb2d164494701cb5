/*
 * Assembles racers, bare shape models and the race camera from primitive meshes and engine
 * components. The free functions at the end each make a short-lived factory, which holds the
 * world, the tuning, the materials and the racer's root. Build creates the root with a player or
 * AI controller, then hangs one child on it for each catalogue entry that has a field, with body,
 * collider, controller and model. ModelOnly runs the same model methods without the physics. Paint
 * has to run before a model method, because those read the current colour from the members.
 */
#include "scenes/RacerBuilder.h"

#include "animation/Animator.h"
#include "audio/AudioSource.h"
#include "graphics/Camera.h"
#include "graphics/MeshRenderer.h"
#include "graphics/ParticleSystem.h"
#include "physics/Collider.h"
#include "physics/Rigidbody.h"
#include "physics/WheelCollider.h"
#include "race/AIController.h"
#include "race/AlignWheelMesh.h"
#include "race/BoatController.h"
#include "race/CameraController.h"
#include "race/CarController.h"
#include "race/GliderController.h"
#include "race/HotBallonController.h"
#include "race/PlayerController.h"
#include "race/ShapeCatalogue.h"
#include "race/ShapeController.h"
#include "race/TankController.h"
#include "race/ZombieTruckController.h"
#include "scenes/GameSounds.h"
#include "scenes/Kit.h"
#include "scenes/Skins.h"

namespace scenes {

using namespace engine;

namespace {

// The kinds of physical build a shape can have. Several shapes may share one, so the look of a
// vehicle is chosen separately, by its shape, in VehicleModel.
enum class Body { Runner, Car, Tank, Truck, Glider, Balloon, Boat };

// Seven shapes have a fixed build. The others, such as the scooter, take theirs from the
// controller named in the tuning, so a scooter tuned to the tank controller gets the tank's mass
// and effect but still looks like a scooter. A controller value outside the listed ones counts as
// a car.
Body BodyOf(Shapes s, const Tuning& t) {
  switch (s) {
    case Shapes::Human: return Body::Runner;
    case Shapes::Boat: return Body::Boat;
    case Shapes::ZombieTruck: return Body::Truck;
    case Shapes::Tank: return Body::Tank;
    case Shapes::Parachute: return Body::Glider;
    case Shapes::AirPlane: return Body::Balloon;
    case Shapes::Car: return Body::Car;
    default:
      switch (t.shape(s).controller) {
        case VehicleController::Tank: return Body::Tank;
        case VehicleController::ZombieTruck: return Body::Truck;
        case VehicleController::Car: return Body::Car;
      }
  }
  return Body::Car;
}

// Palette keys, which differ from the names RacerName gives: the blue racer is "RacerBlue" here
// and "Blue" there.
const char* PaletteName(RacerKind kind) {
  switch (kind) {
    case RacerKind::Player: return "Player";
    case RacerKind::Blue: return "RacerBlue";
    case RacerKind::Green: return "RacerGreen";
    case RacerKind::Red: return "RacerRed";
  }
  return "Player";
}

// Meant for a single Build or a single ModelOnly call. ModelOnly sets m_ModelOnly and nothing
// clears it, so a racer built afterwards with the same factory would have wheels without
// colliders.
class RacerFactory {
 public:
  RacerFactory(World& world, const GameData& data, RacerKind kind)
      : m_World(world), m_Data(data), m_Tuning(data.tuning), m_Palette(data.look), m_Kind(kind) {
    // Starting values only: Paint sets the colour and its material again for each shape. The
    // accent, dark and glass materials stay the same for all of them.
    m_Colour = m_Palette.material(PaletteName(kind));
    m_BodyColour = m_Palette.color(PaletteName(kind));
    m_Accent = m_Palette.material(Colors::white);
    m_Dark = m_Palette.material(Color::FromHex("#2B2B33"));
    m_Glass = m_Palette.material(Color::FromHex("#9FDCFF"));
  }

  GameObject& Build(const RacerWiring& wiring, const Vector3& start, Transform* parent) {
    World::ConstructionScope scope(m_World);
    GameObject& root = m_World.CreateObject(std::string("Racer_") + RacerName(m_Kind), parent);
    root.transform().SetPosition(start);
    RacerShapes* shapes = nullptr;
    if (m_Kind == RacerKind::Player) {
      auto& player = root.AddComponent<PlayerController>();
      player.onPlayerShapeChangeEventSO = wiring.shapeChannel;
      player.camController = wiring.camera;
      player.animSpeeds = m_Tuning.animSpeeds();
      shapes = &player;
    } else {
      auto& ai = root.AddComponent<AIController>();
      ai.m_OnAiShapeChangeEventSO = wiring.shapeChannel;
      ai.player = wiring.player;
      ai.IgnoreMe = m_Tuning.probeIgnore;
      ai.actualTimeToSwitchShape = {m_Tuning.reactionMin, m_Tuning.reactionMax};
      shapes = &ai;
    }
    // Has to be set before the loop, since Shape and Effect parent their objects to it.
    m_Root = &root.transform();
    for (const ShapeCatalogueEntry& e : ShapeCatalogue()) {
      // An entry without a field has no place in RacerShapes to be stored, so no object is built
      // for it.
      if (!e.field) continue;
      // The field is a pointer to a member of RacerShapes, the base that both controllers share,
      // which lets one loop fill either of them.
      shapes->*(e.field) = &Shape(e.shape);
    }
    return root;
  }

 private:
  int Deco() const { return m_Tuning.decorationLayer; }

 public:
  // The model of `shape` alone, under an object named after the shape: no body, collider,
  // controller, sound or effect.
  GameObject& ModelOnly(Shapes shape, Transform* parent) {
    World::ConstructionScope scope(m_World);
    // Has to be set before the model is built, because Wheel reads it to leave out the wheel
    // colliders.
    m_ModelOnly = true;
    Paint(shape);
    GameObject& go = m_World.CreateObject(std::string(ShapeName(shape)), parent);
    // The whole model is decoration here, whereas Shape puts its object on the racer layer.
    go.SetLayer(Deco());
    Transform& model = m_World.CreateObject("Model", &go.transform()).transform();
    switch (BodyOf(shape, m_Tuning)) {
      case Body::Runner: RunnerModel(model); break;
      case Body::Car:
      case Body::Tank:
      case Body::Truck: VehicleModel(shape, go, model); break;
      case Body::Glider: GliderModel(model); break;
      case Body::Balloon: BalloonModel(model); break;
      case Body::Boat: BoatModel(model); break;
    }
    Shadow(model, shape == Shapes::AirPlane ? 1.4f : 1.0f);
    return go;
  }

 private:

  // The body colour of `shape`'s model: the racer's own, or for the player a skin won on the
  // results.
  void Paint(Shapes shape) {
    const std::optional<Color> skin = m_Kind == RacerKind::Player ? OwnedSkinColour(shape) : std::nullopt;
    // The colour and the material are set as a pair from the same source. The balloon draws its
    // stripes from the plain colour and the other parts use the material, so changing one alone
    // would give a two-coloured balloon. Without an owned skin both fall back to the palette.
    m_BodyColour = skin ? *skin : m_Palette.color(PaletteName(m_Kind));
    m_Colour = skin ? m_Palette.material(*skin) : m_Palette.material(PaletteName(m_Kind));
  }

  // Builds one raceable shape under the root. The switch picks the physics and the controller by
  // build, and each case then adds its own model and sounds or effects; the shadow, the animator
  // and the active state are common to all shapes and follow after it.
  GameObject& Shape(Shapes shape) {
    Paint(shape);
    GameObject& go = m_World.CreateObject(std::string(ShapeName(shape)), m_Root);
    go.SetLayer(m_Tuning.racerLayer);
    Transform& model = m_World.CreateObject("Model", &go.transform()).transform();
    const float speed = m_Tuning.shape(shape).speed;
    const LayerMask ignore = m_Tuning.probeIgnore;
    switch (BodyOf(shape, m_Tuning)) {
      case Body::Runner: {
        go.AddComponent<Rigidbody>(RigidbodySettings{.constraints = kFreezeRotation});
        // The centre height of 0.8 is half the length of 1.6, so the capsule stands on the level
        // of the object's origin.
        go.AddComponent<CapsuleCollider>(0.25f, 1.6f, CapsuleCollider::Y, Vector3{0.0f, 0.8f, -0.3f});
        auto& run = go.AddComponent<AudioSource>();
        // Unlike the vehicles' hum, the footstep loop does not start by itself; it waits to be
        // played.
        run.playOnAwake = false;
        run.SetLoop(true);
        run.SetVolume(0.25f);
        run.SetClip(GameSounds::Make("tick"));
        auto& c = go.AddComponent<ShapeController>();
        c.speed = speed;
        c.IgnoreMe = ignore;
        RunnerModel(model);
        Dust(model);
        break;
      }
      case Body::Car: {
        // Rotation about X stays free, so the car can pitch with slopes but cannot turn or roll
        // over. The tank and the truck do the same, while the other shapes freeze all rotation.
        go.AddComponent<Rigidbody>(RigidbodySettings{.constraints = kFreezeRotationY | kFreezeRotationZ});
        VehicleCollider(go);
        auto& c = go.AddComponent<CarController>();
        c.speed = speed;
        c.IgnoreMe = ignore;
        VehicleModel(shape, go, model);
        Hum(go, "engine");
        break;
      }
      case Body::Tank: {
        go.AddComponent<Rigidbody>(
            RigidbodySettings{.mass = 5.0f, .constraints = kFreezeRotationY | kFreezeRotationZ});
        VehicleCollider(go);
        auto& c = go.AddComponent<TankController>();
        c.speed = speed;
        c.IgnoreMe = ignore;
        c.PaintEffect =
            &Effect("PaintEffect", m_Palette.color("ObstacleAccent"), m_Palette.color("Obstacle"));
        VehicleModel(shape, go, model);
        Hum(go, "engine_heavy");
        break;
      }
      case Body::Truck: {
        go.AddComponent<Rigidbody>(RigidbodySettings{.constraints = kFreezeRotationY | kFreezeRotationZ});
        VehicleCollider(go);
        auto& c = go.AddComponent<ZombieTruckController>();
        c.speed = speed;
        c.IgnoreMe = ignore;
        GameObject& sparks = Effect("TruckEffect", Color::FromHex("#FFD23F"), Color::FromHex("#FF5FA2"));
        c.particleEffect = &sparks;
        VehicleModel(shape, go, model);
        Hum(go, "engine_heavy");
        break;
      }
      case Body::Glider: {
        go.AddComponent<Rigidbody>(RigidbodySettings{.constraints = kFreezeRotation});
        // Lies along Z to match the flying pose: from -0.8 to 0.2 lengthwise, with its underside
        // 0.05 above the origin.
        go.AddComponent<CapsuleCollider>(0.25f, 1.0f, CapsuleCollider::Z, Vector3{0.0f, 0.3f, -0.3f});
        auto& c = go.AddComponent<GliderController>();
        c.speed = speed;
        c.IgnoreMe = ignore;
        GliderModel(model);
        break;
      }
      case Body::Balloon: {
        go.AddComponent<Rigidbody>(RigidbodySettings{.constraints = kFreezeRotation});
        // Spans heights 0 to 1.2, which covers the basket; the envelope, centred at 3.0, lies
        // outside it.
        go.AddComponent<SphereCollider>(0.6f, Vector3{0.0f, 0.6f, -0.5f});
        auto& c = go.AddComponent<HotBallonController>();
        c.speed = speed;
        c.IgnoreMe = ignore;
        BalloonModel(model);
        break;
      }
      case Body::Boat: {
        go.AddComponent<Rigidbody>(RigidbodySettings{.constraints = kFreezeRotation});
        // Reaches from -1.6 to 0.4 along Z, with its underside level with the origin.
        go.AddComponent<CapsuleCollider>(0.4f, 2.0f, CapsuleCollider::Z, Vector3{0.0f, 0.4f, -0.6f});
        auto& c = go.AddComponent<BoatController>();
        c.speed = speed;
        c.IgnoreMe = ignore;
        c.waterBubblesParticle = &Bubbles(go);
        BoatModel(model);
        break;
      }
    }
    Shadow(model, shape == Shapes::AirPlane ? 1.4f : 1.0f);
    // The animator is optional: when the game data has no controller under the name, the shape
    // gets no Animator component.
    if (auto controller = m_Data.animator(shape == Shapes::Human ? "runner" : "shape")) {
      go.AddComponent<Animator>().SetController(controller);
    }
    // All shapes are built up front and only the runner is left active, so a racer starts on foot.
    // The rest stay in place, switched off, until they are activated.
    go.SetActive(shape == Shapes::Human);
    return go;
  }

  // A capsule lying along the vehicle, its front just ahead of the origin (where the front probe
  // reaches): rounded below, it rolls over the joins between track pieces and the lip of the
  // water instead of catching on them.
  void VehicleCollider(GameObject& go) {
    // Centred at -0.3 with a length of 1.5, it reaches from -1.05 to 0.45. The radius equals the
    // centre height, so it touches the ground at the level of the origin.
    go.AddComponent<CapsuleCollider>(0.4f, 1.5f, CapsuleCollider::Z, Vector3{0.0f, 0.4f, -0.3f});
  }

  // Adds one mesh to a model. Parts go on the decoration layer even inside a raceable shape, which
  // keeps them apart from the racer layer of its colliders.
  GameObject& P(Transform& parent, const char* name, std::shared_ptr<const Mesh> mesh,
                const std::shared_ptr<Material>& material, Vector3 position, Vector3 scale,
                Vector3 euler = {}) {
    return Part(m_World, parent, name, std::move(mesh), material, {position, scale, euler}, Deco());
  }

  void Shadow(Transform& model, float size) {
    auto shadow = m_Palette.textured("Shadow", Textures::SoftDot(32, 0.3f), {1.0f, 1.0f});
    shadow->SetColor(m_Palette.color("Shadow"));
    shadow->SetBlendMode(BlendMode::Transparent);
    shadow->SetShading(Shading::Unlit);
    // A cylinder flattened to a disc and lifted 0.02, so that it does not share a plane with
    // ground at the origin's level. With the balloon's size of 1.4 the scale is 1.82 by 2.24.
    P(model, "Shadow", Mesh::Cylinder(), shadow, {0.0f, 0.02f, -0.3f}, {1.3f * size, 0.01f, 1.6f * size});
  }

  void RunnerModel(Transform& m) {
    P(m, "Body", Mesh::Capsule(), m_Colour, {0.0f, 0.95f, -0.3f}, {0.45f, 0.35f, 0.35f});
    P(m, "Head", Mesh::Sphere(), m_Palette.material(Color::FromHex("#F1C27D")), {0.0f, 1.5f, -0.3f},
      {0.34f, 0.34f, 0.34f});
    P(m, "Cap", Mesh::Sphere(), m_Colour, {0.0f, 1.62f, -0.3f}, {0.36f, 0.16f, 0.36f});
    // The sign mirrors the limbs and also sets the stride: on each side the leg tilts 20 degrees
    // one way and the arm 25 the other, as in a running step.
    for (float side : {-1.0f, 1.0f}) {
      P(m, "Leg", Mesh::Capsule(), m_Dark, {side * 0.12f, 0.35f, -0.3f + side * 0.08f}, {0.16f, 0.22f, 0.16f},
        {side * 20.0f, 0.0f, 0.0f});
      P(m, "Arm", Mesh::Capsule(), m_Colour, {side * 0.3f, 1.0f, -0.3f - side * 0.08f}, {0.13f, 0.22f, 0.13f},
        {-side * 25.0f, 0.0f, side * 10.0f});
    }
    // On the runner's back: the body is centred at -0.3, and the race camera looks from behind,
    // where Z is smaller.
    P(m, "Number", Mesh::Box(), m_Accent, {0.0f, 1.0f, -0.47f}, {0.22f, 0.22f, 0.02f});
  }

  void Dust(Transform& m) {
    ParticleSystem::Settings dust;
    // Dust comes with distance covered and not with time, so a runner standing still raises none.
    dust.rateOverTime = 0.0f;
    dust.rateOverDistance = 2.0f;
    // In world space the puffs stay where they were raised and do not travel with the runner.
    dust.simulationSpace = ParticleSystem::Space::World;
    dust.startLifetime = {0.3f, 0.6f};
    dust.startSpeed = {0.2f, 0.6f};
    dust.startSize = {0.15f, 0.3f};
    dust.startColor = m_Palette.color("TrackEdge");
    dust.endSize = 2.0f;
    dust.endColor = m_Palette.color("TrackEdge").WithAlpha(0.0f);
    dust.shape = ParticleSystem::Shape::Hemisphere;
    dust.radius = 0.2f;
    GameObject& go = m_World.CreateObject("Dust", &m);
    go.SetLayer(Deco());
    go.transform().SetLocalPosition({0.0f, 0.05f, -0.6f});
    go.AddComponent<ParticleSystem>(dust);
  }

  // Adds a wheel in one of two ways. A bare model gets just the mesh and its hub. A raceable shape
  // also gets a collider object under the shape itself, while the mesh stays under the model and
  // is tied to the collider by AlignWheelMesh.
  void Wheel(GameObject& shape, Transform& model, const char* name, Vector3 at, float radius, float width) {
    if (m_ModelOnly) {
      // The quarter turn about Z points the cylinder's axis sideways. Its scale takes the diameter
      // and half the width, as for a cylinder two units tall: the jeep's radius 0.28 and width
      // 0.25 give 0.56, 0.125, 0.56.
      GameObject& mesh = P(model, name, Mesh::Cylinder(), m_Dark, at, {radius * 2.0f, width / 2.0f, radius * 2.0f},
                           {0.0f, 0.0f, 90.0f});
      // Scaled relative to the wheel: half its diameter and 1.05 times its width, so the hub shows
      // on both faces.
      P(mesh.transform(), "Hub", Mesh::Cylinder(), m_Accent, {0.0f, 0.0f, 0.0f}, {0.5f, 1.05f, 0.5f});
      return;
    }
    // The wheel collider hangs from above the wheel's centre; the mesh follows its pose.
    GameObject& wheel = m_World.CreateObject(std::string(name) + "Collider", &shape.transform());
    wheel.SetLayer(m_Tuning.racerLayer);
    wheel.transform().SetLocalPosition(at + Vector3{0.0f, 0.1f, 0.0f});
    auto& collider = wheel.AddComponent<WheelCollider>(radius, 0.2f);
    // Takes the layers that the probes ignore out of the ground mask, so a wheel does not treat
    // them as ground to stand on.
    collider.SetGroundMask(kDefaultRaycastLayers & ~m_Tuning.probeIgnore);
    GameObject& mesh = P(model, name, Mesh::Cylinder(), m_Dark, at,
                         {radius * 2.0f, width / 2.0f, radius * 2.0f}, {0.0f, 0.0f, 90.0f});
    P(mesh.transform(), "Hub", Mesh::Cylinder(), m_Accent, {0.0f, 0.0f, 0.0f}, {0.5f, 1.05f, 0.5f});
    wheel.AddComponent<AlignWheelMesh>().m_Mesh = &mesh.transform();
  }

  // The wheel centres sit at a height equal to the radius, so the tyres meet the origin's level
  // whatever their size. The half track is the distance of each wheel from the centre line.
  void FourWheels(GameObject& shape, Transform& m, float halfTrack, float front, float back, float radius,
                  float width) {
    Wheel(shape, m, "WheelFL", {-halfTrack, radius, front}, radius, width);
    Wheel(shape, m, "WheelFR", {halfTrack, radius, front}, radius, width);
    Wheel(shape, m, "WheelBL", {-halfTrack, radius, back}, radius, width);
    Wheel(shape, m, "WheelBR", {halfTrack, radius, back}, radius, width);
  }

  // Both parts are placed from the seat height: the scooter's 0.35 puts the body at 0.70 and the
  // head at 1.10.
  void Rider(Transform& m, float z, float seat) {
    P(m, "RiderBody", Mesh::Capsule(), m_Colour, {0.0f, seat + 0.35f, z}, {0.35f, 0.25f, 0.3f},
      {-15.0f, 0.0f, 0.0f});
    P(m, "RiderHead", Mesh::Sphere(), m_Accent, {0.0f, seat + 0.75f, z + 0.05f}, {0.3f, 0.3f, 0.3f});
  }

  // Chooses the parts by shape, not by build, so the look holds whichever controller the tuning
  // assigns. The shape's object is passed along with the model because the wheel colliders hang
  // from it.
  void VehicleModel(Shapes shape, GameObject& go, Transform& m) {
    switch (shape) {
      case Shapes::Car:  // the jeep
        P(m, "Body", Mesh::Box(), m_Colour, {0.0f, 0.55f, -0.3f}, {1.1f, 0.45f, 1.7f});
        P(m, "Cabin", Mesh::Box(), m_Colour, {0.0f, 0.95f, -0.55f}, {1.0f, 0.4f, 0.8f});
        P(m, "Windscreen", Mesh::Box(), m_Glass, {0.0f, 0.95f, -0.13f}, {0.9f, 0.32f, 0.05f},
          {-15.0f, 0.0f, 0.0f});
        P(m, "Bumper", Mesh::Box(), m_Accent, {0.0f, 0.45f, 0.57f}, {1.15f, 0.15f, 0.08f});
        P(m, "Spare", Mesh::Cylinder(), m_Dark, {0.0f, 0.7f, -1.2f}, {0.5f, 0.08f, 0.5f},
          {90.0f, 0.0f, 0.0f});
        FourWheels(go, m, 0.58f, 0.25f, -0.85f, 0.28f, 0.25f);
        break;
      case Shapes::ZombieTruck:
        P(m, "Body", Mesh::Box(), m_Colour, {0.0f, 0.95f, -0.3f}, {1.2f, 0.7f, 1.9f});
        P(m, "Cabin", Mesh::Box(), m_Dark, {0.0f, 1.45f, -0.1f}, {1.0f, 0.35f, 0.8f});
        P(m, "Grille", Mesh::Box(), m_Dark, {0.0f, 0.9f, 0.66f}, {1.1f, 0.5f, 0.06f});
        for (int k = 0; k < 4; ++k) {
          // The four spikes stand at X -0.45, -0.15, 0.15 and 0.45, and the quarter turn about X
          // tips the cones forward.
          P(m, "Spike", Mesh::Cone(), m_Accent, {-0.45f + 0.3f * static_cast<float>(k), 0.9f, 0.8f},
            {0.18f, 0.3f, 0.18f}, {90.0f, 0.0f, 0.0f});
        }
        FourWheels(go, m, 0.65f, 0.3f, -0.9f, 0.42f, 0.35f);
        break;
      case Shapes::Tank:
        P(m, "Hull", Mesh::Box(), m_Colour, {0.0f, 0.45f, -0.3f}, {1.2f, 0.45f, 1.7f});
        P(m, "Turret", Mesh::Cylinder(), m_Colour, {0.0f, 0.85f, -0.4f}, {0.8f, 0.17f, 0.8f});
        P(m, "Barrel", Mesh::Cylinder(), m_Dark, {0.0f, 0.88f, 0.25f}, {0.14f, 0.5f, 0.14f},
          {90.0f, 0.0f, 0.0f});
        // The tracks are plain boxes: the tank has no wheels, and so no wheel colliders.
        for (float side : {-1.0f, 1.0f}) {
          P(m, "Track", Mesh::Box(), m_Dark, {side * 0.68f, 0.28f, -0.3f}, {0.28f, 0.5f, 1.9f});
        }
        break;
      case Shapes::Scooter:
        P(m, "Deck", Mesh::Box(), m_Colour, {0.0f, 0.3f, -0.3f}, {0.35f, 0.12f, 1.2f});
        P(m, "Stem", Mesh::Cylinder(), m_Accent, {0.0f, 0.75f, 0.25f}, {0.08f, 0.45f, 0.08f},
          {-10.0f, 0.0f, 0.0f});
        P(m, "Bar", Mesh::Cylinder(), m_Accent, {0.0f, 1.18f, 0.3f}, {0.06f, 0.35f, 0.06f},
          {0.0f, 0.0f, 90.0f});
        // Two wheels on the centre line, so nothing but the frozen Z rotation keeps it upright.
        // The heavy bike is built the same way.
        Wheel(go, m, "WheelF", {0.0f, 0.2f, 0.3f}, 0.2f, 0.12f);
        Wheel(go, m, "WheelB", {0.0f, 0.2f, -0.85f}, 0.2f, 0.12f);
        Rider(m, -0.35f, 0.35f);
        break;
      case Shapes::SnowBus:
        P(m, "Body", Mesh::Box(), m_Colour, {0.0f, 0.85f, -0.3f}, {1.1f, 0.9f, 2.1f});
        P(m, "Roof", Mesh::Box(), m_Accent, {0.0f, 1.35f, -0.3f}, {1.1f, 0.1f, 2.1f});
        for (float side : {-1.0f, 1.0f}) {
          // The body's side is at 0.55, so a pane 0.02 thick centred at 0.56 sits on its surface
          // and is not buried in it.
          P(m, "Windows", Mesh::Box(), m_Glass, {side * 0.56f, 1.0f, -0.3f}, {0.02f, 0.3f, 1.8f});
          P(m, "Ski", Mesh::Box(), m_Accent, {side * 0.45f, 0.12f, -0.3f}, {0.25f, 0.06f, 2.3f});
        }
        P(m, "Windscreen", Mesh::Box(), m_Glass, {0.0f, 1.0f, 0.76f}, {0.9f, 0.4f, 0.02f});
        FourWheels(go, m, 0.5f, 0.35f, -0.95f, 0.25f, 0.2f);
        break;
      case Shapes::QuadBike:
        P(m, "Body", Mesh::Box(), m_Colour, {0.0f, 0.55f, -0.3f}, {0.7f, 0.35f, 1.2f});
        P(m, "Seat", Mesh::Box(), m_Dark, {0.0f, 0.78f, -0.45f}, {0.45f, 0.12f, 0.6f});
        P(m, "Bar", Mesh::Cylinder(), m_Accent, {0.0f, 0.95f, 0.1f}, {0.06f, 0.45f, 0.06f},
          {0.0f, 0.0f, 90.0f});
        FourWheels(go, m, 0.5f, 0.2f, -0.8f, 0.3f, 0.3f);
        Rider(m, -0.4f, 0.75f);
        break;
      case Shapes::HeavyBike:
      // A shape that reaches this method without a model of its own is drawn as the heavy bike.
      default:
        P(m, "Tank", Mesh::Box(), m_Colour, {0.0f, 0.75f, -0.2f}, {0.45f, 0.35f, 0.8f});
        P(m, "Engine", Mesh::Box(), m_Dark, {0.0f, 0.45f, -0.35f}, {0.4f, 0.35f, 0.6f});
        P(m, "Fork", Mesh::Cylinder(), m_Accent, {0.0f, 0.7f, 0.35f}, {0.07f, 0.35f, 0.07f},
          {-25.0f, 0.0f, 0.0f});
        Wheel(go, m, "WheelF", {0.0f, 0.34f, 0.5f}, 0.34f, 0.18f);
        Wheel(go, m, "WheelB", {0.0f, 0.34f, -1.0f}, 0.34f, 0.22f);
        Rider(m, -0.45f, 0.85f);
        break;
    }
  }

  void GliderModel(Transform& m) {
    P(m, "Body", Mesh::Capsule(), m_Colour, {0.0f, 0.35f, -0.3f}, {0.35f, 0.55f, 0.3f}, {90.0f, 0.0f, 0.0f});
    P(m, "Head", Mesh::Sphere(), m_Palette.material(Color::FromHex("#F1C27D")), {0.0f, 0.4f, 0.3f},
      {0.3f, 0.3f, 0.3f});
    // The wings are mirrored, with opposite tilts of 8 degrees, so both tips droop a little.
    P(m, "WingL", Mesh::Box(), m_Colour, {-0.7f, 0.35f, -0.3f}, {1.1f, 0.05f, 0.7f}, {0.0f, 0.0f, 8.0f});
    P(m, "WingR", Mesh::Box(), m_Colour, {0.7f, 0.35f, -0.3f}, {1.1f, 0.05f, 0.7f}, {0.0f, 0.0f, -8.0f});
    P(m, "Stripe", Mesh::Box(), m_Accent, {0.0f, 0.39f, -0.3f}, {2.6f, 0.02f, 0.12f});
  }

  void BalloonModel(Transform& m) {
    // The stripes are baked into a texture, which needs the plain colour and not the material.
    // Paint has already put an owned skin's colour there.
    auto stripes = m_Palette.textured(
        "Envelope", Textures::Stripes(64, 6, 0.5f, m_BodyColour, Colors::white),
        {1.0f, 1.0f});
    // The turn about X comes after the scaling, so the 2.7 runs along the track and the envelope
    // is 2.4 high.
    P(m, "Envelope", Mesh::Sphere(), stripes, {0.0f, 3.0f, -0.5f}, {2.4f, 2.7f, 2.4f}, {90.0f, 0.0f, 0.0f});
    // Turned upside down, so the cone narrows towards the basket.
    P(m, "Skirt", Mesh::Cone(), m_Colour, {0.0f, 1.55f, -0.5f}, {1.0f, 0.6f, 1.0f}, {180.0f, 0.0f, 0.0f});
    P(m, "Basket", Mesh::Box(), m_Palette.material("Bridge"), {0.0f, 0.35f, -0.5f}, {0.7f, 0.55f, 0.7f});
    for (float x : {-0.3f, 0.3f}) {
      P(m, "Rope", Mesh::Cylinder(), m_Dark, {x, 0.95f, -0.5f}, {0.03f, 0.45f, 0.03f});
    }
  }

  void BoatModel(Transform& m) {
    P(m, "Hull", Mesh::Box(), m_Colour, {0.0f, 0.3f, -0.6f}, {1.0f, 0.45f, 1.8f});
    // Placed at Z 0.3, where the hull ends (-0.6 plus half of 1.8). The negative Z scale mirrors
    // the wedge front to back.
    P(m, "Bow", WedgeMesh(), m_Colour, {0.0f, 0.08f, 0.3f}, {1.0f, 0.45f, -0.6f}, {0.0f, 0.0f, 0.0f});
    // Larger than the hull by 0.02 in width and length, so the stripe stands 0.01 proud on each
    // side and the faces do not coincide.
    P(m, "Stripe", Mesh::Box(), m_Accent, {0.0f, 0.45f, -0.6f}, {1.02f, 0.08f, 1.82f});
    P(m, "Cabin", Mesh::Box(), m_Accent, {0.0f, 0.75f, -0.85f}, {0.7f, 0.45f, 0.7f});
    P(m, "Window", Mesh::Box(), m_Glass, {0.0f, 0.8f, -0.49f}, {0.6f, 0.2f, 0.02f});
  }

  void Hum(GameObject& go, const char* clip) {
    auto& hum = go.AddComponent<AudioSource>();
    hum.SetClip(GameSounds::Make(clip));
    hum.SetLoop(true);
    hum.SetVolume(0.2f);
    hum.playOnAwake = true;
  }

  // Settings for a single puff: with no looping and a rate of zero, the one burst entry is the
  // only source of particles. The two colours are the start colours they are given.
  ParticleSystem::Settings Burst(const Color& a, const Color& b) {
    ParticleSystem::Settings s;
    s.looping = false;
    s.duration = 0.5f;
    s.rateOverTime = 0.0f;
    s.bursts = {{0.0f, 30, 1, 0.05f}};
    s.shape = ParticleSystem::Shape::Hemisphere;
    s.radius = 0.5f;
    s.startSpeed = {2.0f, 5.0f};
    s.startLifetime = {0.4f, 0.9f};
    s.startSize = {0.12f, 0.28f};
    s.startColors = {a, b};
    s.gravityModifier = 0.8f;
    return s;
  }

  // An effect the vehicle moves to where it struck and activates; it plays each time it is.
  GameObject& Effect(const char* name, const Color& a, const Color& b) {
    // Hangs from the racer's root and not from the vehicle, so an effect is not switched off with
    // the shape that set it off.
    GameObject& go = m_World.CreateObject(name, m_Root);
    go.SetLayer(Deco());
    go.AddComponent<ParticleSystem>(Burst(a, b));
    go.SetActive(false);
    return go;
  }

  // The wake of the boat. It is a child of the boat, so it goes wherever the boat goes, but its
  // particles live in world space and trail behind. It starts inactive and is handed to the boat's
  // controller.
  GameObject& Bubbles(GameObject& boat) {
    ParticleSystem::Settings s;
    s.rateOverTime = 25.0f;
    s.simulationSpace = ParticleSystem::Space::World;
    s.startLifetime = {0.4f, 0.8f};
    s.startSpeed = {0.5f, 1.2f};
    s.startSize = {0.12f, 0.25f};
    s.startColor = Colors::white;
    s.endColor = Colors::white.WithAlpha(0.0f);
    s.shape = ParticleSystem::Shape::Hemisphere;
    s.radius = 0.4f;
    GameObject& go = m_World.CreateObject("Bubbles", &boat.transform());
    go.SetLayer(Deco());
    // Z -1.6 is the rear end of the boat's capsule collider.
    go.transform().SetLocalPosition({0.0f, 0.05f, -1.6f});
    go.AddComponent<ParticleSystem>(s);
    go.SetActive(false);
    return go;
  }

  World& m_World;
  // The world, the data and the tuning are held by reference, and the tuning is part of the data,
  // so both must outlive the factory.
  const GameData& m_Data;
  const Tuning& m_Tuning;
  Palette m_Palette;
  RacerKind m_Kind;
  // Stays null when only a model is built, so ModelOnly must not use Shape or Effect, which parent
  // to it.
  Transform* m_Root = nullptr;
  bool m_ModelOnly = false;
  std::shared_ptr<Material> m_Colour, m_Accent, m_Dark, m_Glass;
  Color m_BodyColour;
};

}  // namespace

const char* RacerName(RacerKind kind) {
  switch (kind) {
    case RacerKind::Player: return "Player";
    case RacerKind::Blue: return "Blue";
    case RacerKind::Green: return "Green";
    case RacerKind::Red: return "Red";
  }
  return "Player";
}

// The player has the tuned lane and the opponents fill the others from the left in a fixed order.
// With the player in lane 1, lane 0 is blue, lane 2 becomes opponent 1, green, and lane 3 becomes
// opponent 2, red. The lane is not checked: any higher one also gives red.
RacerKind RacerInLane(const GameData& data, int lane) {
  const int player = data.tuning.playerLane;
  if (lane == player) return RacerKind::Player;
  const int ai = lane < player ? lane : lane - 1;
  return ai == 0 ? RacerKind::Blue : ai == 1 ? RacerKind::Green : RacerKind::Red;
}

// Searches the four lanes through RacerInLane, so the start positions follow its order without
// repeating it. A racer found in no lane, such as the player when the tuned lane is outside 0 to
// 3, starts at the origin.
Vector3 RacerStart(const GameData& data, RacerKind kind) {
  for (int lane = 0; lane < 4; ++lane) {
    if (RacerInLane(data, lane) == kind)
      return {data.tuning.lanes[static_cast<std::size_t>(lane)], 0.0f, 0.0f};
  }
  return Vec3::zero;
}

GameObject& BuildRacer(World& world, const GameData& data, RacerKind kind, const RacerWiring& wiring,
                       const Vector3& start, Transform* parent) {
  return RacerFactory(world, data, kind).Build(wiring, start, parent);
}

// The template keeps a reference to the data but its own copies of the kind and the wiring, so the
// data must outlive it. Each call builds a new racer at the origin, and the caller has to move it
// to its lane.
Template RacerTemplate(const GameData& data, RacerKind kind, RacerWiring wiring) {
  return [&data, kind, wiring](World& world, Transform* parent) -> GameObject& {
    return RacerFactory(world, data, kind).Build(wiring, Vec3::zero, parent);
  };
}

// The kind decides only the colours here, and for the player whether an owned skin replaces them.
GameObject& BuildShapeModel(World& world, const GameData& data, RacerKind kind, Shapes shape,
                            Transform* parent) {
  return RacerFactory(world, data, kind).ModelOnly(shape, parent);
}

GameObject& BuildRaceCamera(World& world, const GameData& data, Transform& target,
                            Vorning::VoidEventChannelSO* levelComplete) {
  const CameraTuning& t = data.tuning.camera;
  World::ConstructionScope scope(world);
  GameObject& go = world.CreateObject("RaceCamera");
  go.SetTag("MainCamera");
  const Vector3 at = target.position();
  // Starts behind and above the target, so the view is right before the follow controller first
  // moves it. A target at the origin with height 5 and distance 8 would put the camera at 0, 5,
  // -8.
  go.transform().SetPosition({at.x, at.y + t.height, at.z - t.distance});
  go.transform().SetEulerAngles({t.pitch, 0.0f, 0.0f});
  auto& camera = go.AddComponent<Camera>();
  camera.SetFieldOfView(t.fieldOfView);
  camera.SetFarClipPlane(400.0f);
  auto& follow = go.AddComponent<CameraController>();
  follow.m_Target = &target;
  follow.smooth = t.smooth;
  follow.ySmooth = t.ySmooth;
  follow.m_ZZoomOutDis = t.zoomOutDistance;
  follow.m_OnLevelComplete = levelComplete;
  return go;
}

}  // namespace scenes
