#pragma once
// Turns a level file into the level's scene object: the track's colliders with their terrain
// tags, the water objects (their origin is the water surface, where boats ride), the finish gate
// (a "FinishA" trigger volume with FinishPoint and WinPoint), the props, and meshes and materials
// that show what each stretch is (water, sand, ice, stairs, cliffs, bridges look like themselves).
//
// The level's root carries the Level component (offered shapes, its index) and stands at the
// world's origin: the start line is z = 0 at height 0, the track runs along +z, racers start in
// the tuning's lanes. The game scene builds the level played alone, when Demo_LevelManager picks
// it, and the manager activates it, so BuildLevel builds the object inactive unless told
// otherwise; it builds inside a construction scope, so the level's components come to life
// together when it is activated.
//
// Layers: track colliders on layer 0 (the probes see them), everything only to look at on the
// tuning's decoration layer without colliders.

#include <string>
#include <vector>

#include "core/EventChannels.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/World.h"
#include "scenes/GameData.h"

class VornButtons;

namespace scenes {

// What the level's components point at in the rest of the game scene.
struct LevelWiring {
  // Level.vornButtons: the race screen's shape buttons.
  engine::Ref<VornButtons> buttons;
  // FinishPoint.m_PlayerPosTxt: the player's place text.
  engine::Ref<Vorning::StringEventChannelSO> placeText;
  // WinPoint: the shape-change and progress channel of racer i (the same order in both).
  std::vector<engine::Ref<Vorning::TransformEventChannelSO>> shapeChannels;
  std::vector<engine::Ref<Vorning::FloatEventChannelSO>> progressChannels;
};

struct BuildOptions {
  bool active = false;
  engine::Transform* parent = nullptr;
};

// Builds level `index` of `data`; the root is named "Level_" + the level file's name without folder
// and extension.
engine::GameObject& BuildLevel(engine::World& world, const GameData& data, std::size_t index,
                               const LevelWiring& wiring, const BuildOptions& options = {});

// Names of the parts tests and tools look for under the level's root.
inline constexpr const char* kFinishGateName = "FinishGate";
inline constexpr const char* kTrackName = "Track";
inline constexpr const char* kPropsName = "Props";

}  // namespace scenes
