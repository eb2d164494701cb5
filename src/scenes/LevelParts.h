#pragma once
// The parts of one level's build (scenes::BuildLevel), a file each: the terrain (the start pad and
// each stretch's ground: flat, ramps, steps, cliffs, water with its boat stoppers, bridges, gaps),
// the props on the stretches and the decoration, and the finish (the run-out, the gate with its
// FinishPoint and WinPoint, the scenery around the track). They share one LevelSite: the world,
// the data, the palette, the level's groups and its base height. Used inside the scenes library
// only; everything they build goes under the level's root, in the order BuildLevel calls them.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "graphics/Material.h"
#include "graphics/Mesh.h"
#include "scenes/GameData.h"
#include "scenes/Kit.h"
#include "scenes/LevelData.h"
#include "scenes/TrackBuilder.h"
#include "scenes/Tuning.h"

namespace scenes::level_parts {

// The finish volume reaches this high, so a balloon flying 13 above the ground is counted.
inline constexpr float kFinishHeight = 30.0f;
// Thickness of the water object's collider below its surface.
inline constexpr float kWaterThickness = 1.0f;
// How far behind the start line the start pad reaches (the camera looks at it).
inline constexpr float kStartPad = 14.0f;
// The boat stopper at the end of open water: its depth along z, and its height above the water.
inline constexpr float kStopperDepth = 1.5f;
inline constexpr float kStopperHeight = 6.0f;

inline std::string LevelObjectName(const LevelData& level) {
  return "Level_" + std::filesystem::path(level.source).stem().string();
}
// Two digits at least ("S03_Water").
inline std::string Index(std::size_t i) {
  std::string s = std::to_string(i);
  return s.size() < 2 ? "0" + s : s;
}
// The ground level after a stretch (water ends at the level before it).
inline float LevelAfter(const StretchData& s) { return s.terrain == Terrain::Water ? s.levelBefore : s.y1; }
// A stretch's group name ("S03_Water"); its props are named after it.
inline std::string StretchName(const LevelData& level, std::size_t i) {
  return "S" + Index(i) + "_" + std::string(TerrainName(level.track[i].terrain));
}

// What the parts of one level's build share.
struct LevelSite {
  LevelSite(engine::World& w, const GameData& d, const LevelData& l, const LevelWiring& wr)
      : world(w), data(d), level(l), tuning(d.tuning), palette(d.look), wiring(wr) {}

  engine::World& world;
  const GameData& data;
  const LevelData& level;
  const Tuning& tuning;
  Palette palette;
  const LevelWiring& wiring;
  engine::GameObject* root = nullptr;
  engine::Transform* track = nullptr;    // "Track": the terrain
  engine::Transform* props = nullptr;    // "Props"
  engine::Transform* scenery = nullptr;  // "Scenery"
  float base = -3.0f;                    // the bottom of every solid block
  int count = 0;                         // colours handed out in turn (balloons, flowers)
};

// The helpers every part uses, and the site under the names the parts read.
class LevelPart {
 public:
  explicit LevelPart(LevelSite& site)
      : m_Site(site),
        m_World(site.world),
        m_Data(site.data),
        m_Level(site.level),
        m_Tuning(site.tuning),
        m_Palette(site.palette),
        m_Wiring(site.wiring),
        m_Root(site.root),
        m_Track(site.track),
        m_Props(site.props),
        m_Scenery(site.scenery),
        m_Base(site.base),
        m_Count(site.count) {}

 protected:
  int Deco() const { return m_Tuning.decorationLayer; }
  engine::Transform& NewGroup(engine::Transform& parent, std::string name) {
    return m_World.CreateObject(std::move(name), &parent).transform();
  }
  // A visual box between two corners (world, relative to the root at the origin).
  engine::GameObject& VisualBox(engine::Transform& parent, std::string name, const engine::Vector3& min,
                                const engine::Vector3& max, std::shared_ptr<engine::Material> material) {
    const engine::Vector3 center = (min + max) * 0.5f;
    return Part(m_World, parent, std::move(name), engine::Mesh::Box(), std::move(material),
                {parent.InverseTransformPoint(center), max - min, {}}, Deco());
  }
  // A solid box between two corners.
  engine::GameObject& ColliderBox(engine::Transform& parent, std::string name, std::string_view tag,
                                  const engine::Vector3& min, const engine::Vector3& max,
                                  bool trigger = false) {
    return SolidBox(m_World, parent, std::move(name), tag, (min + max) * 0.5f, max - min, engine::kIdentity,
                    trigger);
  }
  float HalfWidth(const StretchData& s) const { return s.width / 2.0f; }

  LevelSite& m_Site;
  engine::World& m_World;
  const GameData& m_Data;
  const LevelData& m_Level;
  const Tuning& m_Tuning;
  Palette& m_Palette;
  const LevelWiring& m_Wiring;
  engine::GameObject*& m_Root;
  engine::Transform*& m_Track;
  engine::Transform*& m_Props;
  engine::Transform*& m_Scenery;
  float& m_Base;
  int& m_Count;
};

// Terrain (LevelTerrain.cpp): the start pad behind the line, and stretch i's ground under "Track".
void BuildStartPad(LevelSite& site);
void BuildStretchGround(LevelSite& site, std::size_t i);
// A "BoatStopper" wall across the water at z (also a prop of its own).
void BuildBoatStopper(LevelSite& site, engine::Transform& parent, const std::string& name, float z,
                      float surface, float width);

// Props (LevelProps.cpp): the props of stretch i under "Props"; one decoration under "Scenery".
void BuildStretchProps(LevelSite& site, std::size_t i);
void BuildDecoration(LevelSite& site, const std::string& name, const std::string& kind,
                     const engine::Vector3& at);

// Finish (LevelFinish.cpp): the run-out, its end wall and the finish gate; the grass and trees.
void BuildFinish(LevelSite& site);
void BuildScenery(LevelSite& site);

}  // namespace scenes::level_parts
