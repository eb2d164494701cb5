#pragma once
// The racers: one template for the player's racer and one per computer racer colour. A racer's
// root carries PlayerController or AIController and one shape object per catalogue entry (children
// named after the shape, on the tuning's racer layer), each with its rigid body and collider, its
// motion controller (the tuning's speed; the scooter, snow bus, quad bike and heavy bike the
// controller the tuning names), an animator whose controller has the "ReverseTransition" clip and
// trigger (the runner's also "IsClimb" and "Fall"), its effects, wheels, and a model of primitives
// in the racer's colour under a child named "Model" (what the animators move). The human shape is
// active, the others inactive, all at the racer's start.
//
// Also the race camera, placed behind and above a start by the tuning's camera values.

#include "core/EventChannels.h"
#include "core/VoidEventChannelSO.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/World.h"
#include "race/Shapes.h"
#include "scenes/GameData.h"

class CameraController;
class PlayerController;

namespace scenes {

enum class RacerKind { Player, Blue, Green, Red };
// "Player", "Blue", "Green", "Red".
const char* RacerName(RacerKind kind);

struct RacerWiring {
  // The racer's shape-change channel.
  engine::Ref<Vorning::TransformEventChannelSO> shapeChannel;
  // The player's racer: the race camera.
  engine::Ref<CameraController> camera;
  // A computer racer: the player's controller (read for its progress).
  engine::Ref<PlayerController> player;
};

// Builds the racer at `start` (the root's position; every shape stands there). Built inside a
// construction scope, so the racer comes to life as a whole.
engine::GameObject& BuildRacer(engine::World& world, const GameData& data, RacerKind kind,
                               const RacerWiring& wiring, const engine::Vector3& start,
                               engine::Transform* parent = nullptr);
// The same as a template (instantiated at the template's position).
engine::Template RacerTemplate(const GameData& data, RacerKind kind, RacerWiring wiring);
// The model of one shape in racer `kind`'s colours, as the racer's shape object shows it, alone: an
// object named after the shape (ShapeName) with its "Model" child, nothing that moves or collides
// (a preview of the shape on a screen).
engine::GameObject& BuildShapeModel(engine::World& world, const GameData& data, RacerKind kind, Shapes shape,
                                    engine::Transform* parent = nullptr);
// The start of racer `kind` on every level: its lane (tuning) on the start line.
engine::Vector3 RacerStart(const GameData& data, RacerKind kind);

// The main camera with the race camera's controller, standing behind and above `target` by the
// tuning (the controller measures its follow offsets from there when created) and following it.
engine::GameObject& BuildRaceCamera(engine::World& world, const GameData& data, engine::Transform& target,
                                    Vorning::VoidEventChannelSO* levelComplete);

// Racer kinds in lane order of the tuning: lane i holds this kind.
RacerKind RacerInLane(const GameData& data, int lane);

}  // namespace scenes
