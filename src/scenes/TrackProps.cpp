/*
 * Builds the track's props out of primitive meshes, colliders, particle systems and behaviour
 * components. The factories share one pattern: open a construction scope, create a root at a world
 * position, hang parts under it at local poses, then add the behaviour and fill in its fields. The
 * scope is what makes that order work, since components are added first and wired afterwards.
 * Scopes nest, as when a crowd builds its spectators. Objects handed to a behaviour, such as
 * sounds, chunks or effects, are created before the fields that point at them are set.
 */
#include "scenes/TrackProps.h"

#include <array>
#include <utility>

#include "animation/Animator.h"
#include "animation/AnimatorController.h"
#include "audio/AudioSource.h"
#include "engine/Transform.h"
#include "graphics/LineRenderer.h"
#include "graphics/Mesh.h"
#include "graphics/MeshRenderer.h"
#include "graphics/ParticleSystem.h"
#include "graphics/Texture.h"
#include "physics/Collider.h"
#include "physics/Rigidbody.h"
#include "race/AudienceController.h"
#include "race/BallonBlast.h"
#include "race/BreakableItem.h"
#include "race/EGA_Laser.h"
#include "race/Faker.h"
#include "race/MaterialOffSetAnim.h"
#include "race/MeshRotator.h"
#include "race/TerrainTags.h"
#include "race/TrainAnim.h"
#include "race/WaterBall.h"
#include "scenes/GameSounds.h"

using engine::Color;
using engine::GameObject;
using scenes::Look;
using engine::Material;
using engine::Mesh;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;
using engine::World;

namespace {

// A part to look at: a child with a mesh renderer at a local pose, on `layer`, no collider.
GameObject& Part(World& world, Transform& parent, std::string name, std::shared_ptr<const Mesh> mesh,
                 std::shared_ptr<Material> material, const Vector3& position, const Vector3& scale, int layer,
                 const Vector3& euler = Vector3{0.0f}) {
  // The pose is local to the parent. The parents used in this code have no scale of their own, so
  // a part's scale reads directly as its size for meshes one unit across.
  GameObject& go = world.CreateObject(std::move(name), &parent);
  go.SetLayer(layer);
  go.transform().SetLocalPosition(position);
  go.transform().SetLocalEulerAngles(euler);
  go.transform().SetLocalScale(scale);
  go.AddComponent<engine::MeshRenderer>(std::move(mesh), std::move(material));
  return go;
}

// The position is set in world space after parenting, so it holds wherever the parent stands.
// MakeCrowd relies on this: it passes each spectator a full world position although the crowd's
// root already stands at the row's start.
GameObject& Root(World& world, Transform* parent, std::string name, const Vector3& position, int layer) {
  GameObject& go = world.CreateObject(std::move(name), parent);
  go.SetLayer(layer);
  go.transform().SetPosition(position);
  return go;
}

std::shared_ptr<Material> Plain(const Color& color) { return Material::Create(color); }

// `base` serves twice, as the palette key of the ground colour and as the material's name. The
// material's own colour is white so that the two palette colours come from the texture untinted.
std::shared_ptr<Material> Striped(const Look& look, std::string_view base, std::string_view stripe, int count,
                                  const Vector2& repeats) {
  auto mat = Material::Create(Color{1.0f, 1.0f, 1.0f}, std::string(base));
  mat->SetMainTexture(engine::Textures::Stripes(32, count, 0.5f, look.color(base), look.color(stripe)));
  mat->SetMainTextureScale(repeats);
  return mat;
}

}  // namespace

// ---- balloons and breakable obstacles

GameObject& MakeBalloon(World& world, Transform* parent, const Vector3& ground, const Look& look, int layer,
                        std::optional<Color> color) {
  constexpr float kFloat = 1.1f;  // the balloon's centre above the ground
  World::ConstructionScope scope(world);
  const Color tint = color.value_or(look.color("Obstacle"));
  GameObject& root = Root(world, parent, "Balloon", ground, layer);
  auto& pop = root.AddComponent<engine::AudioSource>();
  // The source stays silent when the balloon comes to life; it is handed to the blast below as its
  // pop.
  pop.playOnAwake = false;
  pop.SetClip(scenes::GameSounds::Make("pop"));

  GameObject& ball = world.CreateObject("Ball", &root.transform());
  ball.SetTag(std::string(TerrainTag::Ball));
  ball.transform().SetLocalPosition({0.0f, kFloat, 0.0f});
  // With its centre at 1.1 and a radius of 0.65 the trigger covers heights from 0.45 to 1.75 above
  // the ground. That matches the model's height of 1.3; sideways the trigger is slightly wider
  // than the model, 0.65 against 0.55.
  ball.AddComponent<engine::SphereCollider>(0.65f).SetTrigger(true);
  const auto skin = Plain(tint);
  Part(world, ball.transform(), "Model", Mesh::Sphere(), skin, Vector3{0.0f}, {1.1f, 1.3f, 1.1f}, layer);
  Part(world, ball.transform(), "Knot", Mesh::Cone(), skin, {0.0f, -0.7f, 0.0f}, {0.2f, 0.15f, 0.2f}, layer,
       {180.0f, 0.0f, 0.0f});
  Part(world, ball.transform(), "Shine", Mesh::Sphere(), Plain(look.color("ObstacleAccent")),
       {-0.2f, 0.3f, -0.42f}, {0.22f, 0.3f, 0.1f}, layer);
  // The string hangs on the root and not on the ball, so it is not part of what the blast is given
  // in `meshes`.
  Part(world, root.transform(), "String", Mesh::Cylinder(), Plain(engine::Colors::white), {0.0f, 0.2f, 0.0f},
       {0.03f, 0.2f, 0.03f}, layer);

  auto& blast = root.AddComponent<BallonBlast>();
  blast.audioSource = &pop;
  blast.meshes = {&ball};
  // This runs long after MakeBalloon has returned, so the colour and the layer are captured by
  // value and the palette is not touched again. The effect's root is returned to the blast, with
  // the confetti below it.
  blast.blastEffect = [tint, layer](World& w, Transform* at) -> GameObject& {
    GameObject& effect = w.CreateObject("BlastEffect", at);
    effect.SetLayer(layer);
    GameObject& confetti = w.CreateObject("Confetti", &effect.transform());
    confetti.SetLayer(layer);
    // Raised by the same height as the ball, so when `at` stands at the balloon's ground point the
    // confetti starts from where the ball floated.
    confetti.transform().SetLocalPosition({0.0f, kFloat, 0.0f});
    engine::ParticleSystem::Settings burst;
    burst.looping = false;
    burst.duration = 0.6f;
    // Nothing is emitted over time; the single burst supplies all the confetti.
    burst.rateOverTime = 0.0f;
    burst.bursts = {{0.0f, 24, 1, 0.05f}};
    burst.shape = engine::ParticleSystem::Shape::Sphere;
    burst.radius = 0.4f;
    burst.startSpeed = {2.5f, 5.0f};
    burst.startLifetime = {0.4f, 0.8f};
    burst.startSize = {0.12f, 0.25f};
    burst.startColors = {tint, engine::Colors::white};
    burst.gravityModifier = 0.6f;
    burst.simulationSpace = engine::ParticleSystem::Space::World;
    burst.endSize = 0.3f;
    confetti.AddComponent<engine::ParticleSystem>(burst);
    return effect;
  };
  return root;
}

// The curves are baked from where the chunks stand at the time of the call, so the chunks must
// already be in their rest positions. Moving or resizing them afterwards would make the break
// start with a jump.
std::shared_ptr<const engine::AnimatorController> MakeBreakAnimation(const std::vector<Transform*>& chunks,
                                                                     const Vector3& center) {
  // Both the last keys and the "CleanUp" event use this length, so the chunks have reached their
  // end poses when the event comes.
  constexpr float kLength = 0.4f;
  using Curve = engine::AnimationCurve;
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->name = "Breakable";
  controller->parameters = {engine::AnimatorParameter{"Break", engine::AnimatorParameterType::Trigger}};
  engine::AnimationClip idle;
  idle.name = "Idle";
  idle.length = 1.0f;
  idle.loop = true;
  engine::AnimationClip smash;
  smash.name = "Break";
  smash.length = kLength;
  smash.events = {engine::AnimationEvent{kLength, "CleanUp", {}}};
  for (std::size_t k = 0; k < chunks.size(); ++k) {
    const Transform* chunk = chunks[k];
    // A null chunk gets no curves, but it still uses up its index, so the spin directions of the
    // others do not shift.
    if (!chunk) continue;
    const Vector3 rest = chunk->localPosition();
    Vector3 away = rest - center;
    // The height is dropped so that upper and lower chunks of one column fly equally far outwards;
    // the vertical path has its own curve below.
    away.y = 0.0f;
    // A chunk straight above or below the centre has no sideways direction, and normalizing a zero
    // vector would put NaN into the curves. Such a chunk goes along +z.
    if (glm::dot(away, away) < 1e-6f) away = {0.0f, 0.0f, 1.0f};
    // Every chunk moves 0.9 away from the centre and another 0.6 down the track. For the default
    // obstacle the centre lies 0.7 behind the box, so the chunk resting at x -0.667, z 0 has the
    // direction (-0.69, 0.72) and ends near x -1.29, z 1.25.
    const Vector3 end = rest + glm::normalize(away) * 0.9f + Vector3{0.0f, 0.0f, 0.6f};
    // The bare name is the curve's path, so chunks need distinct names and must be direct children
    // of the object with the Animator.
    const std::string path = chunk->name();
    // Even chunks tumble by 120 degrees about x and odd ones by -120, so neighbours turn in
    // opposite directions.
    const float spin = (k % 2 == 0 ? 1.0f : -1.0f) * 120.0f;
    auto key = [&](engine::AnimatedProperty property, Curve curve) {
      smash.curves.push_back(engine::CurveBinding{path, property, std::move(curve)});
    };
    key(engine::AnimatedProperty::LocalPositionX, Curve::FromPoints({{0.0f, rest.x}, {kLength, end.x}}));
    key(engine::AnimatedProperty::LocalPositionZ, Curve::FromPoints({{0.0f, rest.z}, {kLength, end.z}}));
    // Up and back down a little: thrown.
    key(engine::AnimatedProperty::LocalPositionY,
        Curve::FromPoints({{0.0f, rest.y}, {kLength / 2.0f, rest.y + 0.7f}, {kLength, rest.y + 0.2f}},
                          Curve::Interpolation::Smooth));
    key(engine::AnimatedProperty::LocalEulerX, Curve::FromPoints({{0.0f, 0.0f}, {kLength, spin}}));
  }
  controller->clips = {idle, smash};
  controller->defaultState = "Idle";
  engine::AnimatorTransition toBreak;
  // This is the one transition there is: nothing leads back to "Idle", so a broken obstacle does
  // not put itself together again through its controller.
  toBreak.from = "Idle";
  toBreak.to = "Break";
  toBreak.conditions = {engine::AnimatorCondition{"Break"}};
  controller->transitions = {toBreak};
  return controller;
}

GameObject& MakeBreakableObstacle(World& world, Transform* parent, const Vector3& ground, const Look& look,
                                  int layer, const Vector3& size) {
  constexpr int kColumns = 3;
  constexpr int kRows = 2;
  World::ConstructionScope scope(world);
  GameObject& item = Root(world, parent, "Obstacle", ground, 0);
  item.SetTag(std::string(TerrainTag::Obstacle));
  // The box is lifted by half its height so that its bottom lies at the root's origin, on the
  // ground: a height of 1.4 puts the centre at 0.7.
  auto& box = item.AddComponent<engine::BoxCollider>(size, Vector3{0.0f, size.y / 2.0f, 0.0f});

  auto& breakable = item.AddComponent<BreakableItem>();
  // The two materials are shared by all chunks; the sum of row and column picks one, which gives a
  // checkerboard.
  const auto red = Plain(look.color("Obstacle"));
  const auto white = Plain(look.color("ObstacleAccent"));
  const Vector3 cell{size.x / kColumns, size.y / kRows, size.z};
  std::vector<Transform*> pieces;
  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < kColumns; ++col) {
      // Cell centres, counted from the left edge and from the ground. A 2.0 by 1.4 box has cells
      // of 0.667 by 0.7, so the columns stand at -0.667, 0 and 0.667 and the rows at 0.35 and
      // 1.05.
      const Vector3 at{-size.x / 2.0f + cell.x * (static_cast<float>(col) + 0.5f),
                       cell.y * (static_cast<float>(row) + 0.5f), 0.0f};
      // The running number keeps the names unique, from "Chunk0" to "Chunk5", which the break
      // animation needs to address each piece. The factor 0.97 leaves a thin seam between the
      // cells, so the block reads as separate pieces.
      GameObject& chunk = Part(world, item.transform(), "Chunk" + std::to_string(row * kColumns + col),
                               Mesh::Box(), (row + col) % 2 == 0 ? red : white, at, cell * 0.97f, layer);
      breakable.chunks.emplace_back(&chunk.transform());
      pieces.push_back(&chunk.transform());
    }
  }

  engine::ParticleSystem::Settings sparks;
  sparks.looping = false;
  // The system must not fire when the obstacle appears; the OnBreak listener below starts it.
  sparks.playOnAwake = false;
  sparks.duration = 0.5f;
  sparks.rateOverTime = 0.0f;
  sparks.bursts = {{0.0f, 30, 1, 0.05f}};
  sparks.shape = engine::ParticleSystem::Shape::Hemisphere;
  sparks.radius = 0.3f;
  sparks.startSpeed = {3.0f, 6.0f};
  sparks.startLifetime = {0.3f, 0.6f};
  sparks.startSize = {0.08f, 0.16f};
  sparks.startColors = {Color::FromHex("#FFD23F"), engine::Colors::white, look.color("Obstacle")};
  sparks.gravityModifier = 1.0f;
  sparks.simulationSpace = engine::ParticleSystem::Space::World;
  sparks.endSize = 0.2f;
  GameObject& sparkObject = world.CreateObject("Sparks", &item.transform());
  sparkObject.SetLayer(layer);
  sparkObject.transform().SetLocalPosition({0.0f, size.y / 2.0f, 0.0f});
  auto& burst = sparkObject.AddComponent<engine::ParticleSystem>(sparks);

  // Breaking opens the way at once and throws the sparks; the pieces fly while the tank drives on.
  breakable.OnBreak.AddListener(
      [collider = engine::Ref<engine::BoxCollider>(box), ps = engine::Ref<engine::ParticleSystem>(burst)] {
        // Both targets are held as Refs and looked up at the moment of breaking, so one that no
        // longer exists is skipped.
        if (engine::BoxCollider* c = collider.Get()) c->SetEnabled(false);
        if (engine::ParticleSystem* p = ps.Get()) p->Play();
      });
  // The pieces are only seen (the item's own box is what the racers meet): a cosmetic animator.
  item.AddComponent<engine::Animator>(MakeBreakAnimation(pieces, {0.0f, size.y / 2.0f, -size.z}))
      .SetCosmetic(true);
  return item;
}

// ---- level crossing

TrainAnim& AddLevelCrossing(GameObject& volume) {
  World& world = volume.world();
  World::ConstructionScope scope(world);
  // Each sound gets its own child because the two loop differently. The child takes over the
  // volume's layer, so the volume's layer has to be set before this function is called.
  auto source = [&](const char* name, const char* clip, bool loop) -> engine::AudioSource& {
    GameObject& go = world.CreateObject(name, &volume.transform());
    go.SetLayer(volume.layer());
    auto& s = go.AddComponent<engine::AudioSource>();
    s.playOnAwake = false;
    s.SetLoop(loop);
    s.SetClip(scenes::GameSounds::Make(clip));
    return s;
  };
  engine::AudioSource& whistle = source("Whistle", "whistle", false);
  engine::AudioSource& train = source("Train", "train", true);
  auto& crossing = volume.AddComponent<TrainAnim>();
  crossing.whistleSound = &whistle;
  crossing.trainSound = &train;
  return crossing;
}

GameObject& MakeLevelCrossing(World& world, Transform* parent, const Vector3& ground, float width,
                              const Look& look, int layer) {
  // Only y and z are used from here; the x extent comes from `width`, so the trigger covers the
  // whole track.
  constexpr Vector3 kVolume{0.0f, 4.0f, 3.0f};
  World::ConstructionScope scope(world);
  GameObject& crossing = Root(world, parent, "LevelCrossing", ground, layer);
  Transform& t = crossing.transform();
  crossing
      .AddComponent<engine::BoxCollider>(Vector3{width, kVolume.y, kVolume.z},
                                         Vector3{0.0f, kVolume.y / 2.0f, 0.0f})
      .SetTrigger(true);

  const float half = width / 2.0f;
  const auto dark = Plain(look.color("TrainStripe"));
  const auto wood = Plain(look.color("Bridge") * 0.7f);
  // The rails run 3 units past the track on each side.
  const float railLength = width + 6.0f;
  for (float dz : {-0.7f, 0.7f}) {
    Part(world, t, "Rail", Mesh::Box(), dark, {0.0f, 0.04f, dz}, {railLength, 0.08f, 0.12f}, layer);
  }
  // Sleepers lie 1.2 apart, starting 0.3 in from the rail's left end. For a width of 6 the rails
  // are 12 long, and x runs from -5.7 to 5.1, ten sleepers; the next, at 6.3, would be past the
  // end.
  for (float x = -railLength / 2.0f + 0.3f; x < railLength / 2.0f; x += 1.2f) {
    Part(world, t, "Sleeper", Mesh::Box(), wood, {x, 0.02f, 0.0f}, {0.4f, 0.04f, 2.0f}, layer);
  }
  const auto barrier = Striped(look, "TrainBlocker", "TrainStripe", 6, {1.0f, 1.0f});
  const auto light = Plain(Color::FromHex("#FF3B30"));
  for (float side : {-1.0f, 1.0f}) {
    // Posts, lights and barriers stand 0.6 outside the track's edge, at x -3.6 and 3.6 for a width
    // of 6, so they leave the way free. They are parts to look at and have no colliders.
    const float x = side * (half + 0.6f);
    const char* suffix = side < 0 ? "L" : "R";
    Part(world, t, std::string("Post") + suffix, Mesh::Cylinder(), dark, {x, 1.2f, -1.4f}, {0.2f, 1.2f, 0.2f},
         layer);
    Part(world, t, std::string("Light") + suffix, Mesh::Sphere(), light, {x, 2.5f, -1.4f},
         {0.35f, 0.35f, 0.35f}, layer);
    // The barrier stands raised beside the track.
    Part(world, t, std::string("Barrier") + suffix, Mesh::Box(), barrier, {x, 2.4f, -1.2f},
         {0.15f, 3.0f, 0.15f}, layer);
  }
  AddLevelCrossing(crossing);
  return crossing;
}

// ---- water balls

GameObject& MakeWaterBall(World& world, Transform* parent, const Vector3& surface, const Look& look,
                          int layer, float radius) {
  World::ConstructionScope scope(world);
  // The root is the ball's centre, so it is raised by one radius to make the ball touch the
  // surface from above.
  GameObject& ball = Root(world, parent, "WaterBall", surface + Vector3{0.0f, radius, 0.0f}, layer);
  ball.AddComponent<engine::Rigidbody>(engine::RigidbodySettings{
      .mass = 2.0f, .drag = 1.5f, .angularDrag = 0.5f, .constraints = engine::kFreezeRotation});
  // The collider sits on the unscaled root, so its radius is in world units. The sphere mesh is
  // one unit across, which is why the model child below is scaled by the diameter: 0.9 for a
  // radius of 0.45.
  ball.AddComponent<engine::SphereCollider>(radius);
  ball.AddComponent<WaterBall>();
  auto stripes = Striped(look, "ObstacleAccent", "Obstacle", 4, {1.0f, 1.0f});
  Part(world, ball.transform(), "Model", Mesh::Sphere(), stripes, Vector3{0.0f}, Vector3{2.0f * radius},
       layer);
  return ball;
}

// ---- scrolling textures

MaterialOffSetAnim& AddTextureScroll(GameObject& host, std::shared_ptr<Material> material,
                                     const Vector2& multiplier, float speed, std::string property) {
  // The component keeps the material it is given, so the scrolling shows on whatever is drawn with
  // that same material. No scope is opened here; MakeScrollingWater calls this inside its own.
  auto& scroll = host.AddComponent<MaterialOffSetAnim>();
  scroll.m_Mat = std::move(material);
  scroll.m_Multiplier = multiplier;
  scroll.m_Speed = speed;
  scroll.m_PropertyName = std::move(property);
  return scroll;
}

std::shared_ptr<Material> MakeWaterMaterial(const Look& look, const Vector2& repeats) {
  auto mat = Material::Create(Color{1.0f, 1.0f, 1.0f}, "Water");
  mat->SetMainTexture(
      engine::Textures::Stripes(32, 3, 0.25f, look.color("Water"), look.color("WaterStripe")));
  mat->SetMainTextureScale(repeats);
  return mat;
}

GameObject& MakeScrollingWater(World& world, Transform* parent, const Vector3& center, const Vector2& size,
                               const Look& look, int layer, float speed) {
  World::ConstructionScope scope(world);
  constexpr float kThickness = 0.1f;
  // One stripe period about every 4 units along the track, one repeat across it.
  auto mat = MakeWaterMaterial(look, {1.0f, size.y / 4.0f});
  // The slab is lowered by half its thickness so that its top, not its middle, lies at the
  // requested height: for a height of 0 the centre is at -0.05.
  GameObject& water =
      Root(world, parent, "WaterSurface", center - Vector3{0.0f, kThickness / 2.0f, 0.0f}, layer);
  // `size.y` is the extent along z. The scale sits on the root itself, so anything parented to the
  // water would be stretched with it.
  water.transform().SetLocalScale({size.x, kThickness, size.y});
  // The renderer and the scroller below share this one material; with separate ones the visible
  // stripes would stand still.
  water.AddComponent<engine::MeshRenderer>(Mesh::Box(), mat);
  // The box's top face runs v along +z; a falling v offset carries the stripes forward.
  AddTextureScroll(water, mat, {0.0f, -1.0f}, speed);
  return water;
}

// ---- spinning props

MeshRotator& AddSpin(GameObject& host, float degreesPerSecond, const Vector3& axis) {
  // As with the texture scroll, no scope is opened here, so a caller that needs the fields set
  // before the component wakes has to hold one, as MakeWindmill does.
  auto& spin = host.AddComponent<MeshRotator>();
  spin.rotationSpeed = degreesPerSecond;
  spin.rotationDir = axis;
  return spin;
}

GameObject& MakeWindmill(World& world, Transform* parent, const Vector3& ground, const Look& look, int layer,
                         float degreesPerSecond) {
  World::ConstructionScope scope(world);
  GameObject& mill = Root(world, parent, "Windmill", ground, layer);
  Transform& t = mill.transform();
  Part(world, t, "Tower", Mesh::Cylinder(), Plain(engine::Colors::white), {0.0f, 3.0f, 0.0f},
       {1.2f, 3.0f, 1.2f}, layer);
  Part(world, t, "Roof", Mesh::Cone(), Plain(look.color("Obstacle")), {0.0f, 6.5f, 0.0f}, {1.6f, 1.0f, 1.6f},
       layer);
  // The hub is an object of its own so that the spin turns the blades and the cap while the tower
  // and the roof stand still. It sits 0.8 towards -z, in front of the tower, so the blades pass
  // clear of it.
  GameObject& hub = world.CreateObject("Hub", &t);
  hub.SetLayer(layer);
  hub.transform().SetLocalPosition({0.0f, 5.8f, -0.8f});
  auto blade = Plain(look.color("Obstacle"));
  // The blades are boxes 5 long centred on the hub and turned to 45, 135, 225 and 315 degrees.
  // With the hub at 5.8, a blade pointing straight down reaches to about 3.3 above the ground.
  for (int k = 0; k < 4; ++k) {
    Part(world, hub.transform(), "Blade" + std::to_string(k), Mesh::Box(), blade, {0.0f, 0.0f, 0.0f},
         {0.45f, 5.0f, 0.08f}, layer, {0.0f, 0.0f, 45.0f + 90.0f * static_cast<float>(k)});
  }
  Part(world, hub.transform(), "Cap", Mesh::Sphere(), Plain(look.color("ObstacleAccent")),
       {0.0f, 0.0f, -0.1f}, {0.5f, 0.5f, 0.5f}, layer);
  AddSpin(hub, degreesPerSecond, {0.0f, 0.0f, 1.0f});
  return mill;
}

// ---- laser gate

GameObject& MakeLaserGate(World& world, Transform* parent, const Vector3& ground, float width,
                          const Look& look, int layer, float beamHeight) {
  World::ConstructionScope scope(world);
  constexpr float kPostGap = 0.6f;  // between the track's edge and a post's centre
  // Half the distance between the post centres: a width of 6 gives 3.6. The posts, the emitter and
  // the beam's longest reach are all derived from it, so they stay in step when the width changes.
  const float half = width / 2.0f + kPostGap;
  const Color beamColor = look.color("Obstacle");
  GameObject& gate = Root(world, parent, "LaserGate", ground, layer);
  Transform& t = gate.transform();

  // The posts rise 0.6 above the beam, so they follow `beamHeight`: a beam at 1.0 gets posts of
  // 1.6.
  const float postHeight = beamHeight + 0.6f;
  auto stripes = Striped(look, "TrainBlocker", "TrainStripe", 4, {1.0f, 1.0f});
  Part(world, t, "PostL", Mesh::Box(), stripes, {-half, postHeight / 2.0f, 0.0f}, {0.3f, postHeight, 0.3f},
       layer);
  GameObject& right = Part(world, t, "PostR", Mesh::Box(), stripes, {half, postHeight / 2.0f, 0.0f},
                           {0.3f, postHeight, 0.3f}, layer);
  // The far post stops the beam (unit box, scaled with the post).
  right.AddComponent<engine::BoxCollider>(Vector3{1.0f});

  // The emitter sits on the near post's inner face and looks across the track (+x).
  GameObject& laser = world.CreateObject("Laser", &t);
  laser.SetLayer(layer);
  // For a width of 6 this is x -3.4, just clear of the left post, whose inner face is at -3.45.
  laser.transform().SetLocalPosition({-half + 0.2f, beamHeight, 0.0f});
  laser.transform().SetLocalRotation(engine::LookRotation(engine::Vec3::right));
  Part(world, laser.transform(), "Emitter", Mesh::Sphere(), Plain(beamColor), Vector3{0.0f},
       {0.22f, 0.22f, 0.22f}, layer);
  GameObject& spawn = world.CreateObject("SpawnPos", &laser.transform());
  spawn.SetLayer(layer);

  auto& line = laser.AddComponent<engine::LineRenderer>();
  // Two points, the beam's start and its end. They are in world space, so the laser's own position
  // and rotation are not applied to them a second time.
  line.SetPositionCount(2);
  line.SetUseWorldSpace(true);
  line.SetWidth(0.08f);
  line.SetColors(beamColor, beamColor);
  auto beam = Material::Create(beamColor, "Laser");
  // Unlit and additive, the beam keeps its brightness whatever the scene's light and brightens
  // what lies behind it.
  beam->SetShading(engine::Shading::Unlit);
  beam->SetBlendMode(engine::BlendMode::Additive);
  beam->SetMainTexture(engine::Textures::Stripes(16, 2, 0.7f, engine::Colors::white, beamColor));
  beam->SetTexture(EGA_Laser::kNoiseTex,
                   engine::Textures::Speckles(32, 40, engine::Colors::white, beamColor, 7));
  line.SetMaterial(beam);
  // Switched on by the laser's first update, once its end is known.
  line.SetEnabled(false);

  // A glow at the emitter and sparks where the beam ends; both wait for the beam to hit.
  engine::ParticleSystem::Settings glow;
  glow.playOnAwake = false;
  glow.shape = engine::ParticleSystem::Shape::Sphere;
  glow.radius = 0.05f;
  glow.startSpeed = 0.1f;
  glow.startLifetime = {0.2f, 0.35f};
  glow.startSize = {0.25f, 0.4f};
  glow.startColor = beamColor;
  glow.rateOverTime = 12.0f;
  glow.endSize = 0.5f;
  // The same colour with zero alpha, so the glow fades out without changing its hue.
  glow.endColor = beamColor.WithAlpha(0.0f);
  GameObject& glowObject = world.CreateObject("Glow", &laser.transform());
  glowObject.SetLayer(layer);
  glowObject.AddComponent<engine::ParticleSystem>(glow);

  engine::ParticleSystem::Settings sparks;
  sparks.playOnAwake = false;
  sparks.shape = engine::ParticleSystem::Shape::Hemisphere;
  sparks.radius = 0.05f;
  sparks.startSpeed = {1.0f, 2.5f};
  sparks.startLifetime = {0.15f, 0.35f};
  sparks.startSize = {0.05f, 0.12f};
  sparks.startColors = {beamColor, engine::Colors::white};
  sparks.gravityModifier = 0.5f;
  sparks.rateOverTime = 40.0f;
  // In world space, sparks already thrown keep flying from where they started when the beam's end
  // moves, for example as a racer cuts it.
  sparks.simulationSpace = engine::ParticleSystem::Space::World;
  sparks.endSize = 0.2f;
  GameObject& hit = world.CreateObject("HitEffect", &laser.transform());
  hit.SetLayer(layer);
  hit.AddComponent<engine::ParticleSystem>(sparks);

  auto& ega = laser.AddComponent<EGA_Laser>();
  ega.HitEffect = &hit;
  ega.HitOffset = 0.05f;
  // The distance between the post centres. For a width of 6 that is 7.2, while the right post's
  // inner face is only 6.85 from the emitter, so an uncut beam reaches the post's collider before
  // it runs out.
  ega.MaxLength = 2.0f * half;
  ega.MainTextureLength = 1.0f;
  ega.NoiseTextureLength = 0.5f;
  ega.spawnPos = &spawn.transform();
  return gate;
}

// ---- crowd

GameObject& MakeSpectator(World& world, Transform* parent, const Vector3& ground, float yaw, int idx,
                          const Color& shirt, std::shared_ptr<const engine::AnimatorController> controller,
                          int layer) {
  World::ConstructionScope scope(world);
  static constexpr std::array<const char*, 4> kSkins = {"#F1C27D", "#C68642", "#8D5524", "#FFDBAC"};
  GameObject& spectator = Root(world, parent, "Spectator", ground, layer);
  // The turn is put on the outer object, where the crowd's clips do not overwrite it.
  spectator.transform().SetEulerAngles({0.0f, yaw, 0.0f});
  // The crowd's clips key the fan's own local pose, so the fan stands at the spectator's origin.
  GameObject& fan = world.CreateObject("Fan", &spectator.transform());
  fan.SetLayer(layer);
  Transform& f = fan.transform();
  const auto cloth = Plain(shirt);
  // A negative index is mirrored and then wrapped to the four skins: -5 becomes 5 and picks entry
  // 1. The crowd passes 0 to 2, so it uses the first three.
  const auto skin =
      Plain(Color::FromHex(kSkins[static_cast<std::size_t>(idx < 0 ? -idx : idx) % kSkins.size()]));
  Part(world, f, "Body", Mesh::Capsule(), cloth, {0.0f, 0.55f, 0.0f}, {0.45f, 0.3f, 0.35f}, layer);
  Part(world, f, "Head", Mesh::Sphere(), skin, {0.0f, 1.05f, 0.0f}, {0.32f, 0.32f, 0.32f}, layer);
  // Tilting each arm by 150 degrees towards its own side mirrors the pair.
  for (float side : {-1.0f, 1.0f}) {
    Part(world, f, side < 0 ? "ArmL" : "ArmR", Mesh::Capsule(), cloth, {side * 0.27f, 0.95f, 0.0f},
         {0.12f, 0.22f, 0.12f}, layer, {0.0f, 0.0f, side * 150.0f});
  }
  // The fan is only seen: its animator writes no pose in a world nobody draws.
  if (controller) fan.AddComponent<engine::Animator>(std::move(controller)).SetCosmetic(true);
  // The index is handed on as it came, without the wrapping used for the skin. The component is
  // added even when there is no controller and so no Animator.
  fan.AddComponent<AudienceController>().idx = idx;
  return spectator;
}

GameObject& MakeCrowd(World& world, Transform* parent, const Vector3& ground, int count, float spacing,
                      float yaw, std::shared_ptr<const engine::AnimatorController> controller, int layer) {
  World::ConstructionScope scope(world);
  static constexpr std::array<const char*, 6> kShirts = {"#FF6B6B", "#4D96FF", "#FFD93D",
                                                         "#6BCB77", "#B983FF", "#FF9F45"};
  GameObject& crowd = Root(world, parent, "Crowd", ground, layer);
  // The mix depends on k alone, with no random numbers. The animation index runs 0, 2, 1, 1, 0, 2,
  // 2, 1, 0 for the first nine spectators. A count of zero or less leaves an empty "Crowd" object.
  for (int k = 0; k < count; ++k) {
    // A fixed mix: neighbours differ in shirt and animation, the rows do not repeat too plainly.
    const int idx = (k * 2 + k / 3) % 3;
    // The first six spectators get shirts 0, 5, 5, 4, 4 and 3; the integer division is what shifts
    // the pattern along the row.
    const Color shirt = Color::FromHex(kShirts[static_cast<std::size_t>(k * 5 + k / 2) % kShirts.size()]);
    // The row always runs along world +z; `yaw` turns each spectator on the spot and not the row.
    const Vector3 at = ground + Vector3{0.0f, 0.0f, spacing * static_cast<float>(k)};
    MakeSpectator(world, &crowd.transform(), at, yaw, idx, shirt, controller, layer);
  }
  return crowd;
}

// ---- AI racers' names

Faker& MakeFaker(World& world, Transform* parent,
                 std::vector<engine::Ref<Vorning::StringEventChannelSO>> channels) {
  // Faker raises its names on being enabled, so under a live parent the scope has to hold that
  // back until the channels are set; otherwise the first round of names would find no channels.
  World::ConstructionScope scope(world);
  GameObject& go = world.CreateObject("Faker", parent);
  auto& faker = go.AddComponent<Faker>();
  faker.m_StringEventChannelSOs = std::move(channels);
  return faker;
}
