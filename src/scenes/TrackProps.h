#pragma once
// Ready-made track props for scene builders: each factory builds one prop under `parent` (a root
// when none) with its components wired and its look made of primitives in the look file's
// palette, and returns the prop's root. Positions are world positions; `ground` positions stand
// on the surface below the prop. Each factory builds its tree inside a World::ConstructionScope,
// so the prop's components come to life with their fields wired: at once under a live parent,
// or when the caller's own scope ends, or when an inactive level holding them is activated.
//
// Layers: the parts that are only looked at, and volumes the racers' probes must not read as
// terrain (the level crossing's trigger, the water balls), go on `layer` (the level's decoration
// layer, which the probes ignore). Colliders that the race reads (the "Ball" and "Obstacle"
// tags) stay on the default layer 0.
//
// The crossing, the scrolling textures and the spinners also have an Add... function that puts
// the behaviour on an object the caller built itself.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/EventChannels.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/World.h"
#include "graphics/Color.h"
#include "scenes/Look.h"
#include "graphics/Material.h"

namespace engine {
class AnimatorController;
}  // namespace engine

class AudienceController;
class EGA_Laser;
class Faker;
class MaterialOffSetAnim;
class MeshRotator;
class TrainAnim;

// ---- balloons and breakable obstacles

// A balloon obstacle at `ground`: a balloon ("Ball", a trigger sphere tagged "Ball" on the
// default layer) floating on a string 1.1 above the ground. The root carries the BallonBlast and
// its pop; the blast hides "Ball" (its collider with it), so each balloon stops one racer, and
// leaves a burst of confetti ("BlastEffect") for 2 s. Colour: the look's "Obstacle" unless given.
engine::GameObject& MakeBalloon(engine::World& world, engine::Transform* parent,
                                const engine::Vector3& ground, const scenes::Look& look, int layer = 0,
                                std::optional<engine::Color> color = std::nullopt);

// A breakable obstacle at `ground`: a solid box of `size` tagged "Obstacle" (on the default layer,
// so the tank's hit and the probes find it), built of red and white chunks ("Chunk0" ...). The
// root carries the collider, the BreakableItem and its Animator. Breaking it throws sparks and
// switches its collider off (the tank drives on through it); the chunks fly apart over 0.4 s,
// and the end of that animation calls CleanUp, which shrinks them away.
engine::GameObject& MakeBreakableObstacle(engine::World& world, engine::Transform* parent,
                                          const engine::Vector3& ground, const scenes::Look& look,
                                          int layer = 0, const engine::Vector3& size = {2.0f, 1.4f, 0.7f});
// The break animation MakeBreakableObstacle gives its obstacle: "Idle", and "Break" (on the
// trigger "Break") moving each named chunk from where it rests away from `center`, with the event
// "CleanUp" at its end.
std::shared_ptr<const engine::AnimatorController> MakeBreakAnimation(
    const std::vector<engine::Transform*>& chunks, const engine::Vector3& center);

// ---- level crossing

// Puts the crossing's sounds on `volume`, an object with a trigger collider across the track: two
// children "Whistle" and "Train" with their sources (generated "whistle" once, "train" looping;
// neither plays by itself) and the TrainAnim that plays them while the player passes.
TrainAnim& AddLevelCrossing(engine::GameObject& volume);
// A level crossing across a track of `width` at `ground`: rails and sleepers across the track, a
// post with a light and a raised striped barrier on each side, and its trigger volume (4 high, 3
// deep along the track, on `layer`) with AddLevelCrossing's sounds.
engine::GameObject& MakeLevelCrossing(engine::World& world, engine::Transform* parent,
                                      const engine::Vector3& ground, float width, const scenes::Look& look,
                                      int layer = 0);

// ---- water balls

// A striped ball of `radius` floating on the water whose surface is at `surface`: a body (2 kg,
// some drag, its rotation locked so that its forward axis stays +z and every push sends it down the
// track), a sphere collider, and the WaterBall. On `layer`, so the probes do not take it for
// terrain; racers still collide with it.
engine::GameObject& MakeWaterBall(engine::World& world, engine::Transform* parent,
                                  const engine::Vector3& surface, const scenes::Look& look, int layer = 0,
                                  float radius = 0.45f);

// ---- scrolling textures

// Scrolls `material`'s texture `property` by `speed` units per second along `multiplier`.
MaterialOffSetAnim& AddTextureScroll(engine::GameObject& host, std::shared_ptr<engine::Material> material,
                                     const engine::Vector2& multiplier, float speed,
                                     std::string property = "_MainTex");
// The water's material: "Water" with lighter "WaterStripe" stripes, `repeats` times over the
// surface. A material of its own, so one stretch's scrolling does not move another's.
std::shared_ptr<engine::Material> MakeWaterMaterial(const scenes::Look& look, const engine::Vector2& repeats);
// A thin water surface to look at (no collider), `size` in x and z, its top at `center`'s height,
// its stripes scrolling along the track (+z) at `speed`. Named "WaterSurface".
engine::GameObject& MakeScrollingWater(engine::World& world, engine::Transform* parent,
                                       const engine::Vector3& center, const engine::Vector2& size,
                                       const scenes::Look& look, int layer = 0, float speed = 0.35f);

// ---- spinning props

MeshRotator& AddSpin(engine::GameObject& host, float degreesPerSecond = 30.0f,
                     const engine::Vector3& axis = {0.0f, 0.0f, 1.0f});
// A windmill on the ground at `ground`: a white tower and four red blades turning about the axis
// that faces the track's direction. The blades' hub is the child "Hub" (with the MeshRotator).
engine::GameObject& MakeWindmill(engine::World& world, engine::Transform* parent,
                                 const engine::Vector3& ground, const scenes::Look& look, int layer = 0,
                                 float degreesPerSecond = 45.0f);

// ---- laser gate

// A laser gate across the track: two striped posts just outside `width`, centred on `ground`, and
// a red beam `beamHeight` above the ground from the left post's emitter towards the right post
// (which has a collider on `layer`, so the beam ends there). A racer crossing the beam cuts it
// short; sparks play where it ends. Children: "PostL", "PostR", "Laser" (EGA_Laser, LineRenderer,
// "SpawnPos", "Glow" and "HitEffect" below it).
engine::GameObject& MakeLaserGate(engine::World& world, engine::Transform* parent,
                                  const engine::Vector3& ground, float width, const scenes::Look& look,
                                  int layer = 0, float beamHeight = 1.0f);

// ---- crowd

// One spectator standing at `ground`, turned by `yaw` degrees (0 faces +z; 90 faces +x), playing
// crowd animation `idx` (0 idle, 1 cheer, 2 clap) with `controller` (the crowd's,
// assets/animators/audience.json; none: the spectator stands still). The child "Fan" carries the
// Animator and the AudienceController; its body parts are below it.
engine::GameObject& MakeSpectator(engine::World& world, engine::Transform* parent,
                                  const engine::Vector3& ground, float yaw, int idx,
                                  const engine::Color& shirt,
                                  std::shared_ptr<const engine::AnimatorController> controller,
                                  int layer = 0);
// `count` spectators from `ground` along +z, `spacing` apart, facing `yaw`, with mixed shirts and
// animations (the same build always gives the same crowd). Named "Crowd"; spectators are its
// children.
engine::GameObject& MakeCrowd(engine::World& world, engine::Transform* parent, const engine::Vector3& ground,
                              int count, float spacing, float yaw,
                              std::shared_ptr<const engine::AnimatorController> controller, int layer = 0);

// ---- AI racers' names

// An object "Faker" whose Faker raises one name on each channel every time it is enabled.
Faker& MakeFaker(engine::World& world, engine::Transform* parent,
                 std::vector<engine::Ref<Vorning::StringEventChannelSO>> channels);
