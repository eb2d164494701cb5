#include "scenes/TrackBuilder.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "animation/AnimatorController.h"
#include "engine/Log.h"
#include "graphics/MeshRenderer.h"
#include "physics/Collider.h"
#include "race/FinishPoint.h"
#include "race/Level.h"
#include "race/TerrainTags.h"
#include "race/WinPoint.h"
#include "scenes/Kit.h"
#include "scenes/TrackProps.h"

namespace scenes {

using namespace engine;

namespace {

// The finish volume reaches this high, so a balloon flying 13 above the ground is counted.
constexpr float kFinishHeight = 30.0f;
// Thickness of the water object's collider below its surface.
constexpr float kWaterThickness = 1.0f;
// How far behind the start line the start pad reaches (the camera looks at it).
constexpr float kStartPad = 14.0f;
// The boat stopper at the end of open water: its depth along z, and its height above the water.
constexpr float kStopperDepth = 1.5f;
constexpr float kStopperHeight = 6.0f;

std::string LevelObjectName(const LevelData& level) {
  return "Level_" + std::filesystem::path(level.source).stem().string();
}

std::string Index(std::size_t i) {
  std::string s = std::to_string(i);
  return s.size() < 2 ? "0" + s : s;
}

float LevelAfter(const StretchData& s) { return s.terrain == Terrain::Water ? s.levelBefore : s.y1; }

class LevelBuilder {
 public:
  LevelBuilder(World& world, const GameData& data, const LevelData& level, const LevelWiring& wiring)
      : m_World(world),
        m_Data(data),
        m_Level(level),
        m_Tuning(data.tuning),
        m_Palette(data.look),
        m_Wiring(wiring) {}

  GameObject& Build(const BuildOptions& options) {
    World::ConstructionScope scope(m_World);
    m_Root = &m_World.CreateObject(LevelObjectName(m_Level), options.parent);
    m_Root->SetActive(options.active);
    auto& levelComponent = m_Root->AddComponent<Level>();
    levelComponent.vornButtons = m_Wiring.buttons;
    levelComponent.Shape1Index = m_Level.shapes[0];
    levelComponent.Shape2Index = m_Level.shapes.size() > 1 ? m_Level.shapes[1] : Shapes::None;
    levelComponent.Shape3Index = m_Level.shapes.size() > 2 ? m_Level.shapes[2] : Shapes::None;

    m_Track = &m_World.CreateObject(kTrackName, &m_Root->transform()).transform();
    m_Props = &m_World.CreateObject(kPropsName, &m_Root->transform()).transform();
    m_Scenery = &m_World.CreateObject("Scenery", &m_Root->transform()).transform();

    m_Base = 0.0f;
    for (const StretchData& s : m_Level.track) {
      m_Base = std::min({m_Base, s.y0, s.y1, s.terrain == Terrain::Gap ? s.levelBefore - s.depth : s.y0});
    }
    m_Base -= 3.0f;

    StartPad();
    for (std::size_t i = 0; i < m_Level.track.size(); ++i) Stretch(i);
    Finish();
    Scenery();
    return *m_Root;
  }

 private:
  int Deco() const { return m_Tuning.decorationLayer; }
  Transform& NewGroup(Transform& parent, std::string name) {
    return m_World.CreateObject(std::move(name), &parent).transform();
  }
  // A visual box between two corners (world, relative to the root at the origin).
  GameObject& VisualBox(Transform& parent, std::string name, const Vector3& min, const Vector3& max,
                        std::shared_ptr<Material> material) {
    const Vector3 center = (min + max) * 0.5f;
    return Part(m_World, parent, std::move(name), Mesh::Box(), std::move(material),
                {parent.InverseTransformPoint(center), max - min, {}}, Deco());
  }
  // A solid box between two corners.
  GameObject& ColliderBox(Transform& parent, std::string name, std::string_view tag, const Vector3& min,
                          const Vector3& max, bool trigger = false) {
    return SolidBox(m_World, parent, std::move(name), tag, (min + max) * 0.5f, max - min, kIdentity, trigger);
  }
  float HalfWidth(const StretchData& s) const { return s.width / 2.0f; }

  std::shared_ptr<Material> Surface(Terrain t, float length, float width) {
    switch (t) {
      case Terrain::Sand:
        return m_Palette.textured(
            "Sand", Textures::Speckles(64, 90, m_Palette.color("Sand"), m_Palette.color("SandSpeckle"), 7),
            {width / 4.0f, length / 4.0f});
      case Terrain::Ice:
        return m_Palette.textured(
            "Ice", Textures::Stripes(64, 3, 0.15f, m_Palette.color("Ice"), m_Palette.color("IceSheen")),
            {1.0f, length / 6.0f});
      case Terrain::StairSlope: return m_Palette.material("StairSlope");
      case Terrain::Cliff: return m_Palette.material("Cliff");
      case Terrain::Bridge: return m_Palette.material("Bridge");
      case Terrain::BoatPusher: return m_Palette.material("Bridge");
      default: return m_Palette.material("Track");
    }
  }

  // Thin darker strips along both edges of a flat surface.
  void Edges(Transform& parent, const StretchData& s, float top, const std::string& name) {
    const float hw = HalfWidth(s);
    for (float side : {-1.0f, 1.0f}) {
      const float x0 = side < 0 ? -hw : hw - 0.25f;
      VisualBox(parent, name + (side < 0 ? "_EdgeL" : "_EdgeR"), {x0, top, s.z0},
                {x0 + 0.25f, top + 0.03f, s.z1}, m_Palette.material("TrackEdge"));
    }
  }

  void StartPad() {
    const StretchData& first = m_Level.track.front();
    const float hw = first.width / 2.0f;
    Transform& g = NewGroup(*m_Track, "Start");
    ColliderBox(g, "StartPad", TerrainTag::Untagged, {-hw, m_Base, -kStartPad}, {hw, 0.0f, 0.0f});
    VisualBox(g, "StartPadModel", {-hw, m_Base, -kStartPad}, {hw, 0.0f, 0.0f}, m_Palette.material("Track"));
    VisualBox(g, "StartLine", {-hw, 0.0f, -0.6f}, {hw, 0.03f, -0.2f}, m_Palette.material(Colors::white));
  }

  void Stretch(std::size_t i) {
    const StretchData& s = m_Level.track[i];
    const std::string name = "S" + Index(i) + "_" + std::string(TerrainName(s.terrain));
    Transform& g = NewGroup(*m_Track, name);
    const std::string tag(TerrainName(s.terrain));
    const float hw = HalfWidth(s);
    switch (s.terrain) {
      case Terrain::Untagged:
      case Terrain::Sand:
      case Terrain::Ice:
      case Terrain::BoatPusher:
        if (s.rise == 0.0f) {
          ColliderBox(g, name, tag, {-hw, m_Base, s.z0}, {hw, s.y0, s.z1});
          VisualBox(g, name + "_Model", {-hw, m_Base, s.z0}, {hw, s.y0, s.z1},
                    Surface(s.terrain, s.length, s.width));
          Edges(g, s, s.y0, name);
        } else {
          Ramp(g, name, tag, s, Surface(s.terrain, s.length, s.width));
        }
        break;
      case Terrain::StairSlope:
        Ramp(g, name, tag, s, nullptr);
        Steps(g, name, s);
        break;
      case Terrain::Cliff:
        ColliderBox(g, name, tag, {-hw, m_Base, s.z0}, {hw, s.y0, s.z1});
        VisualBox(g, name + "_Model", {-hw, m_Base, s.z0}, {hw, s.y0 - 0.3f, s.z1},
                  m_Palette.material("Cliff"));
        VisualBox(g, name + "_Top", {-hw, s.y0 - 0.3f, s.z0}, {hw, s.y0, s.z1},
                  m_Palette.material("CliffTop"));
        CliffRocks(g, name, s);
        break;
      case Terrain::Water: Water(g, name, s, i); break;
      case Terrain::Bridge: Bridge(g, name, s); break;
      case Terrain::Gap: Gap(g, name, s); break;
    }
    for (std::size_t j = 0; j < s.props.size(); ++j) Prop(s, s.props[j], name + "_P" + Index(j));
  }

  // A slope from (z0, y0) to (z1, y1): a tilted solid slab whose top is the slope, and under it a
  // wedge and a block down to the base so it looks solid.
  void Ramp(Transform& g, const std::string& name, std::string_view tag, const StretchData& s,
            std::shared_ptr<Material> material) {
    const float hw = HalfWidth(s);
    const float dz = s.z1 - s.z0, dy = s.y1 - s.y0;
    Slab(g, name, tag, s.width, {s.z0, s.y0}, {s.z1, s.y1}, 1.0f);
    if (!material) return;  // the caller draws it
    const float low = std::min(s.y0, s.y1), high = std::max(s.y0, s.y1);
    VisualBox(g, name + "_Under", {-hw, m_Base, s.z0}, {hw, low, s.z1}, material);
    // The wedge rises towards +z in its own axes; a downhill ramp mirrors it about z.
    const bool uphill = dy > 0.0f;
    Part(m_World, g, name + "_Model", WedgeMesh(), material,
         {{0.0f, low, uphill ? s.z0 : s.z1}, {s.width, high - low, uphill ? dz : -dz}, {}}, Deco());
  }

  // A solid slab whose top runs straight from `from` to `to` ((z, y) pairs), `thickness` deep.
  GameObject& Slab(Transform& g, const std::string& name, std::string_view tag, float width, Vector2 from,
                   Vector2 to, float thickness) {
    const float dz = to.x - from.x, dy = to.y - from.y;
    const float length = std::sqrt(dz * dz + dy * dy);
    const Quaternion rotation = QuatFromEuler({-std::atan2(dy, dz) * Mathf::Rad2Deg, 0.0f, 0.0f});
    const Vector3 normal = rotation * Vec3::up;
    const Vector3 topMiddle{0.0f, (from.y + to.y) / 2.0f, (from.x + to.x) / 2.0f};
    return SolidBox(m_World, g, name, tag, topMiddle - normal * (thickness / 2.0f),
                    {width, thickness, length}, rotation);
  }

  // Visible steps of about 0.35 each under the stairs' slope.
  void Steps(Transform& g, const std::string& name, const StretchData& s) {
    const float hw = HalfWidth(s);
    const int count = std::max(2, static_cast<int>(std::round(s.rise / 0.35f)));
    const float stepZ = s.length / static_cast<float>(count);
    const float stepY = s.rise / static_cast<float>(count);
    for (int k = 0; k < count; ++k) {
      const float z0 = s.z0 + stepZ * static_cast<float>(k);
      const float top = s.y0 + stepY * (static_cast<float>(k) + 0.5f);
      auto material = k % 2 == 0 ? m_Palette.material("StairSlope") : m_Palette.material("TrackEdge");
      VisualBox(g, name + "_Step" + Index(static_cast<std::size_t>(k)), {-hw, m_Base, z0},
                {hw, top, z0 + stepZ}, material);
    }
  }

  void CliffRocks(Transform& g, const std::string& name, const StretchData& s) {
    const float hw = HalfWidth(s);
    const float wall = s.wallHeight;
    // A few boulders on the wall's face, clear of the lanes' climb (they only show its rock).
    for (int k = 0; k < 3; ++k) {
      const float x = -hw + 0.6f + static_cast<float>(k) * (hw - 0.6f);
      const float y = s.levelBefore + wall * (0.25f + 0.25f * static_cast<float>(k % 2));
      Part(m_World, g, name + "_Rock" + std::to_string(k), Mesh::Sphere(), m_Palette.material("CliffTop"),
           {{x, y, s.z0 + 0.15f}, {1.2f, 0.8f, 0.3f}, {}}, Deco());
    }
  }

  void Water(Transform& g, const std::string& name, const StretchData& s, std::size_t i) {
    const float hw = HalfWidth(s);
    // The surface lies a hair above the bank: a short, flat ramp leads up to it, so no wheel or box
    // catches on the edge.
    const bool firstWater = i == 0 || m_Level.track[i - 1].terrain != Terrain::Water;
    if (firstWater) {
      const Terrain bank = i == 0 ? Terrain::Untagged : m_Level.track[i - 1].terrain;
      const std::string tag(bank == Terrain::Gap ? TerrainTag::Untagged : TerrainName(bank));
      Slab(g, name + "_Entry", tag, s.width, {s.z0 - 0.6f, s.levelBefore}, {s.z0, s.y0}, 0.3f);
    }
    // The water object: its origin is the surface (boats ride 0.3 above it); its collider lies below.
    GameObject& water = m_World.CreateObject(name, &g);
    water.SetTag(std::string(TerrainTag::Water));
    water.transform().SetPosition({0.0f, s.y0, (s.z0 + s.z1) / 2.0f});
    water.AddComponent<BoxCollider>(Vector3{s.width, kWaterThickness, s.length},
                                    Vector3{0.0f, -kWaterThickness / 2.0f, 0.0f});
    MakeScrollingWater(m_World, &water.transform(), {0.0f, s.y0, (s.z0 + s.z1) / 2.0f}, {s.width, s.length},
                       m_Data.look, Deco());
    // The basin under the water and the ground it is cut into.
    VisualBox(g, name + "_Bed", {-hw, m_Base, s.z0}, {hw, s.y0 - s.depth, s.z1},
              m_Palette.material("CliffTop"));
    for (float side : {-1.0f, 1.0f}) {
      const float x0 = side < 0 ? -hw - 0.4f : hw;
      VisualBox(g, name + (side < 0 ? "_BankL" : "_BankR"), {x0, m_Base, s.z0},
                {x0 + 0.4f, s.levelBefore, s.z1}, m_Palette.material("Track"));
    }
    // Where the open water ends, a boat must stop: a gate across the bank, over dry land only, so
    // a racer wading through it never stands in it above water.
    const bool lastWater = i + 1 >= m_Level.track.size() || m_Level.track[i + 1].terrain != Terrain::Water;
    if (lastWater && m_Level.Offers(Shapes::Boat)) BoatStopper(g, name + "_End", s.z1, s.y0, s.width);
  }

  void BoatStopper(Transform& parent, const std::string& name, float z, float surface, float width) {
    const float hw = width / 2.0f;
    GameObject& gate =
        ColliderBox(parent, name + "_Stopper", TerrainTag::BoatStopper, {-hw, surface - 0.5f, z},
                    {hw, surface + kStopperHeight, z + kStopperDepth}, true);
    for (float side : {-1.0f, 1.0f}) {
      Part(m_World, gate.transform(), "Post", Mesh::Cylinder(), m_Palette.material("TrainBlocker"),
           {{side * (hw + 0.3f), 1.7f - 0.5f * kStopperHeight + 0.5f, 0.0f}, {0.3f, 1.8f, 0.3f}, {}}, Deco());
    }
    Part(m_World, gate.transform(), "Bar", Mesh::Box(),
         m_Palette.textured(
             "BoatStopper",
             Textures::Stripes(32, 6, 0.5f, m_Palette.color("TrainBlocker"), m_Palette.color("TrainStripe")),
             {1.0f, 1.0f}),
         {{0.0f, 3.6f - 0.5f * kStopperHeight + 0.25f, 0.0f},
          {width + 0.6f, 0.35f, 0.35f},
          {0.0f, 0.0f, 0.0f}},
         Deco());
  }

  void Bridge(Transform& g, const std::string& name, const StretchData& s) {
    const float hw = HalfWidth(s);
    const float level = s.y0;
    ColliderBox(g, name, TerrainTag::Bridge, {-hw, level - 0.4f, s.z0}, {hw, level, s.z1});
    const int planks = std::max(1, static_cast<int>(s.length / 0.8f));
    const float plank = s.length / static_cast<float>(planks);
    for (int k = 0; k < planks; ++k) {
      const float z0 = s.z0 + plank * static_cast<float>(k);
      VisualBox(g, name + "_Plank" + std::to_string(k), {-hw, level - 0.4f, z0 + 0.04f},
                {hw, level, z0 + plank - 0.04f},
                k % 2 ? m_Palette.material("Bridge") : m_Palette.material(m_Palette.color("Bridge") * 0.85f));
    }
    for (float side : {-1.0f, 1.0f}) {
      const float x0 = side < 0 ? -hw : hw - 0.2f;
      ColliderBox(g, name + (side < 0 ? "_RailL" : "_RailR"), TerrainTag::Bridge, {x0, level, s.z0},
                  {x0 + 0.2f, level + 1.0f, s.z1});
      VisualBox(g, name + (side < 0 ? "_RailModelL" : "_RailModelR"), {x0, level + 0.8f, s.z0},
                {x0 + 0.2f, level + 1.0f, s.z1}, m_Palette.material("Bridge"));
      for (float z = s.z0; z <= s.z1; z += 2.5f) {
        VisualBox(g, name + "_Post", {x0, level, z}, {x0 + 0.2f, level + 1.0f, z + 0.2f},
                  m_Palette.material("Bridge"));
      }
    }
    // Water far below, with a solid surface so nothing falls for ever.
    const float water = level - 3.0f;
    GameObject& below = m_World.CreateObject(name + "_Water", &g);
    below.SetTag(std::string(TerrainTag::Water));
    below.transform().SetPosition({0.0f, water, (s.z0 + s.z1) / 2.0f});
    below.AddComponent<BoxCollider>(Vector3{s.width, kWaterThickness, s.length},
                                    Vector3{0.0f, -kWaterThickness / 2.0f, 0.0f});
    MakeScrollingWater(m_World, &below.transform(), {0.0f, water, (s.z0 + s.z1) / 2.0f}, {s.width, s.length},
                       m_Data.look, Deco());
    for (float z = s.z0 + 4.0f; z < s.z1 - 1.0f; z += 8.0f) {
      for (float side : {-1.0f, 1.0f}) {
        VisualBox(g, name + "_Pillar", {side * hw - 0.3f, water - 1.0f, z},
                  {side * hw + 0.3f, level - 0.4f, z + 0.6f},
                  m_Palette.material(m_Palette.color("Bridge") * 0.7f));
      }
    }
  }

  void Gap(Transform& g, const std::string& name, const StretchData& s) {
    const float hw = HalfWidth(s);
    const float floor = s.levelBefore - s.depth;
    ColliderBox(g, name + "_Floor", TerrainTag::Untagged, {-hw, m_Base, s.z0}, {hw, floor, s.z1});
    VisualBox(g, name + "_FloorModel", {-hw, m_Base, s.z0}, {hw, floor, s.z1},
              m_Palette.material("CliffTop"));
    // The far wall is rock a fallen racer climbs out on. Its top edge is cut back at 45 degrees, so
    // a glider that comes in a little low slides up over the lip instead of hanging on it.
    constexpr float kLip = 0.6f;
    ColliderBox(g, name + "_FarWall", TerrainTag::Cliff, {-hw, floor, s.z1 - kLip}, {hw, s.y1 - kLip, s.z1});
    Slab(g, name + "_FarLip", TerrainTag::Cliff, s.width, {s.z1 - kLip, s.y1 - kLip}, {s.z1, s.y1}, 0.3f);
    VisualBox(g, name + "_FarWallModel", {-hw, floor, s.z1 - kLip}, {hw, s.y1 - kLip, s.z1},
              m_Palette.material("Cliff"));
    Part(m_World, g, name + "_FarLipModel", WedgeMesh(), m_Palette.material("CliffTop"),
         {{0.0f, s.y1 - kLip, s.z1 - kLip}, {s.width, kLip, kLip}, {}}, Deco());
    for (float side : {-1.0f, 1.0f}) {
      const float x0 = side < 0 ? -hw - 0.5f : hw;
      VisualBox(g, name + (side < 0 ? "_SideL" : "_SideR"), {x0, m_Base, s.z0},
                {x0 + 0.5f, std::max(s.y0, s.y1), s.z1}, m_Palette.material("Cliff"));
    }
  }

  // ---- props

  std::vector<float> Lanes(const PropData& p) const {
    if (!p.x.empty()) return p.x;
    return {m_Tuning.lanes.begin(), m_Tuning.lanes.end()};
  }

  void Prop(const StretchData& s, const PropData& p, const std::string& name) {
    const float z = s.z0 + p.at;
    const float ground = s.SurfaceAt(z);
    switch (p.type) {
      case PropType::Balloon:
        for (std::size_t k = 0; k < Lanes(p).size(); ++k)
          Balloon(name + "_" + std::to_string(k), {Lanes(p)[k], ground, z});
        break;
      case PropType::Obstacle:
        for (std::size_t k = 0; k < Lanes(p).size(); ++k)
          Obstacle(name + "_" + std::to_string(k), {Lanes(p)[k], ground, z});
        break;
      case PropType::Bucket:
        for (std::size_t k = 0; k < Lanes(p).size(); ++k)
          Bucket(name + "_" + std::to_string(k), {Lanes(p)[k], ground, z});
        break;
      case PropType::TrainBlocker: Train(name, z, ground, s.width); break;
      case PropType::LevelCrossing: Crossing(name, z, ground, s.width); break;
      case PropType::BoatStopper: BoatStopper(*m_Props, name, z, ground, s.width); break;
      case PropType::WaterBall:
        for (float x : p.x.empty() ? std::vector<float>{0.0f} : p.x) WaterBall(name, {x, ground, z});
        break;
      case PropType::LaserGate: LaserGate(name, z, ground, s.width); break;
      case PropType::Crowd: Crowd(name, s, p, z, ground); break;
      case PropType::Decoration:
        for (float x : p.x) Decoration(name, p.kind, {x, m_Level.GroundAt(z), z});
        break;
    }
  }

  void Balloon(const std::string& name, const Vector3& at) {
    static const char* kColours[] = {"#FF5FA2", "#FFD23F", "#8F6BFF", "#3FD0FF"};
    MakeBalloon(m_World, m_Props, at, m_Data.look, Deco(), Color::FromHex(kColours[m_Count++ % 4]))
        .SetName(name + "_Balloon");
  }

  void Obstacle(const std::string& name, const Vector3& at) {
    MakeBreakableObstacle(m_World, m_Props, at, m_Data.look, Deco()).SetName(name + "_Obstacle");
  }

  void Bucket(const std::string& name, const Vector3& at) {
    GameObject& bucket = SolidBox(m_World, *m_Props, name + "_Bucket", TerrainTag::Bucket,
                                  at + Vector3{0.0f, 0.55f, 0.0f}, {1.3f, 1.1f, 1.0f});
    Part(m_World, bucket.transform(), "Model", Mesh::Cylinder(), m_Palette.material("Obstacle"),
         {{0.0f, 0.0f, 0.0f}, {1.0f, 0.55f, 1.0f}, {}}, Deco());
    Part(m_World, bucket.transform(), "Paint", Mesh::Cylinder(), m_Palette.material("ObstacleAccent"),
         {{0.0f, 0.5f, 0.0f}, {0.85f, 0.03f, 0.85f}, {}}, Deco());
    Part(m_World, bucket.transform(), "Handle", Mesh::Box(), m_Palette.material("TrainStripe"),
         {{0.0f, 0.75f, 0.0f}, {1.0f, 0.06f, 0.06f}, {}}, Deco());
  }

  void Train(const std::string& name, float z, float ground, float width) {
    const float hw = width / 2.0f + 1.5f;
    GameObject& train = SolidBox(m_World, *m_Props, name + "_Train", TerrainTag::TrainBlocker,
                                 {0.0f, ground + 1.7f, z + 1.5f}, {2.0f * hw, 3.4f, 3.0f});
    auto stripes = m_Palette.textured(
        "TrainBlocker",
        Textures::Stripes(32, 2, 0.3f, m_Palette.color("TrainBlocker"), m_Palette.color("TrainStripe")),
        {1.0f, 1.0f});
    const int wagons = 3;
    const float wagon = 2.0f * hw / static_cast<float>(wagons);
    for (int k = 0; k < wagons; ++k) {
      const float x = -hw + wagon * (static_cast<float>(k) + 0.5f);
      Part(m_World, train.transform(), "Wagon" + std::to_string(k), Mesh::Box(), stripes,
           {{x, 0.1f, 0.0f}, {wagon - 0.3f, 3.0f, 2.8f}, {0.0f, 0.0f, 90.0f}}, Deco());
      for (float wz : {-0.9f, 0.9f}) {
        Part(m_World, train.transform(), "Wheel", Mesh::Cylinder(), m_Palette.material("TrainStripe"),
             {{x - wagon * 0.3f, -1.45f, wz}, {0.7f, 0.1f, 0.7f}, {0.0f, 0.0f, 90.0f}}, Deco());
      }
    }
    Rails(name, z + 1.5f, ground, width);
  }

  void Rails(const std::string& name, float z, float ground, float width) {
    const float hw = width / 2.0f + 3.0f;
    Transform& g = NewGroup(*m_Props, name + "_Rails");
    for (float dz : {-0.7f, 0.7f}) {
      VisualBox(g, "Rail", {-hw, ground, z + dz - 0.06f}, {hw, ground + 0.08f, z + dz + 0.06f},
                m_Palette.material("TrainStripe"));
    }
    for (float x = -hw; x < hw; x += 1.2f) {
      VisualBox(g, "Sleeper", {x, ground, z - 1.0f}, {x + 0.4f, ground + 0.04f, z + 1.0f},
                m_Palette.material(m_Palette.color("Bridge") * 0.7f));
    }
  }

  void Crossing(const std::string& name, float z, float ground, float width) {
    MakeLevelCrossing(m_World, m_Props, {0.0f, ground, z}, width, m_Data.look, Deco())
        .SetName(name + "_Crossing");
  }

  void WaterBall(const std::string& name, const Vector3& at) {
    MakeWaterBall(m_World, m_Props, at, m_Data.look, Deco()).SetName(name + "_WaterBall");
  }

  void LaserGate(const std::string& name, float z, float ground, float width) {
    MakeLaserGate(m_World, m_Props, {0.0f, ground, z}, width, m_Data.look, Deco())
        .SetName(name + "_LaserGate");
  }

  std::shared_ptr<const AnimatorController> AudienceAnimator() {
    if (!m_AudienceLoaded) {
      m_AudienceLoaded = true;
      std::string error;
      m_Audience = AnimatorController::LoadShared(m_Data.assets + "/animators/audience.json", &error);
      if (!m_Audience) Log::Error("The crowd stands still: " + error);
    }
    return m_Audience;
  }

  void Crowd(const std::string& name, const StretchData& s, const PropData& p, float z, float ground) {
    const float top = std::max(ground, s.levelBefore);
    for (float side : {-1.0f, 1.0f}) {
      if ((p.side == Side::Left && side > 0) || (p.side == Side::Right && side < 0)) continue;
      const float x = side * (s.width / 2.0f + 1.4f);
      Transform& g = NewGroup(*m_Props, name + (side < 0 ? "_CrowdL" : "_CrowdR"));
      VisualBox(g, "Stand", {x - 0.9f, m_Base, z - 0.8f},
                {x + 0.9f, top + 0.3f, z + p.spacing * static_cast<float>(p.count) - 0.4f},
                m_Palette.material("TrackEdge"));
      // They face the track.
      MakeCrowd(m_World, &g, {x, top + 0.3f, z}, p.count, p.spacing, side < 0 ? 90.0f : -90.0f,
                AudienceAnimator(), Deco());
    }
  }

  void Decoration(const std::string& name, const std::string& kind, const Vector3& at) {
    Transform& g = NewGroup(*m_Scenery, name + "_" + kind);
    g.SetPosition(at);
    if (kind == "Tree") {
      Part(m_World, g, "Trunk", Mesh::Cylinder(), m_Palette.material(m_Palette.color("Bridge") * 0.8f),
           {{0.0f, 0.8f, 0.0f}, {0.35f, 0.8f, 0.35f}, {}}, Deco());
      Part(m_World, g, "Leaves", Mesh::Cone(), m_Palette.material("GroundTuft"),
           {{0.0f, 2.6f, 0.0f}, {2.2f, 2.6f, 2.2f}, {}}, Deco());
    } else if (kind == "Rock") {
      Part(m_World, g, "Rock", Mesh::Sphere(), m_Palette.material("TrackEdge"),
           {{0.0f, 0.3f, 0.0f}, {1.4f, 0.8f, 1.1f}, {}}, Deco());
    } else if (kind == "Tuft") {
      for (int k = 0; k < 3; ++k) {
        Part(m_World, g, "Blade", Mesh::Cone(), m_Palette.material("GroundTuft"),
             {{0.25f * static_cast<float>(k - 1), 0.25f, 0.1f * static_cast<float>(k % 2)},
              {0.25f, 0.5f, 0.25f},
              {}},
             Deco());
      }
    } else if (kind == "Windmill") {
      MakeWindmill(m_World, &g, at, m_Data.look, Deco());
    } else if (kind == "Flag") {
      Part(m_World, g, "Pole", Mesh::Cylinder(), m_Palette.material(Colors::white),
           {{0.0f, 1.6f, 0.0f}, {0.08f, 1.6f, 0.08f}, {}}, Deco());
      Part(m_World, g, "Cloth", Mesh::Box(),
           m_Palette.material(Color::FromHex(m_Count++ % 2 ? "#FF5FA2" : "#FFD23F")),
           {{0.45f, 2.8f, 0.0f}, {0.9f, 0.55f, 0.04f}, {}}, Deco());
    }
  }

  // ---- finish and surroundings

  void Finish() {
    const StretchData& last = m_Level.track.back();
    const float z = m_Level.finishZ();
    const float level = LevelAfter(last);
    const float hw = last.width / 2.0f;

    // Somewhere to go after the finish, and a wall at its end.
    Transform& g = NewGroup(*m_Track, "RunOut");
    const float end = z + m_Level.runOut;
    ColliderBox(g, "RunOut", TerrainTag::Untagged, {-hw, m_Base, z}, {hw, level, end});
    VisualBox(g, "RunOutModel", {-hw, m_Base, z}, {hw, level, end}, m_Palette.material("Track"));
    ColliderBox(g, "EndWall", TerrainTag::Untagged, {-hw - 1.0f, level, end},
                {hw + 1.0f, level + 40.0f, end + 1.0f});
    VisualBox(g, "EndWallModel", {-hw - 1.0f, m_Base, end}, {hw + 1.0f, level + 4.0f, end + 1.0f},
              m_Palette.material("Cliff"));

    GameObject& gate = m_World.CreateObject(kFinishGateName, &m_Root->transform());
    gate.SetTag(std::string(TerrainTag::Finish));
    gate.transform().SetPosition({0.0f, level, z});
    gate.AddComponent<BoxCollider>(Vector3{last.width, kFinishHeight, 1.0f},
                                   Vector3{0.0f, kFinishHeight / 2.0f - 1.0f, 0.0f})
        .SetTrigger(true);
    auto& finish = gate.AddComponent<FinishPoint>();
    finish.m_PlayerPosTxt = m_Wiring.placeText;
    auto& progress = gate.AddComponent<WinPoint>();
    progress.m_PlayersShapeChangeEventList = m_Wiring.shapeChannels;
    progress.m_PlayersProgressEventList = m_Wiring.progressChannels;

    auto chequer = [&](Vector2 scale) {
      return m_Palette.textured(
          "Finish", Textures::Checker(64, 8, m_Palette.color("FinishDark"), m_Palette.color("FinishLight")),
          scale);
    };
    for (float side : {-1.0f, 1.0f}) {
      Part(m_World, gate.transform(), side < 0 ? "PillarL" : "PillarR", Mesh::Box(), chequer({1.0f, 6.0f}),
           {{side * (hw + 0.4f), 3.0f, 0.0f}, {0.6f, 6.0f, 0.6f}, {}}, Deco());
    }
    Part(m_World, gate.transform(), "Banner", Mesh::Box(), chequer({last.width / 1.2f, 1.0f}),
         {{0.0f, 5.6f, 0.0f}, {last.width + 1.4f, 1.2f, 0.3f}, {}}, Deco());
    Part(m_World, gate.transform(), "Line", Mesh::Box(), chequer({last.width / 1.0f, 1.0f}),
         {{0.0f, 0.02f, 0.0f}, {last.width, 0.04f, 1.0f}, {}}, Deco());
  }

  // Grass either side of the whole track, and trees at regular places.
  void Scenery() {
    float maxWidth = 0.0f;
    for (const StretchData& s : m_Level.track) maxWidth = std::max(maxWidth, s.width);
    const float start = -kStartPad - 30.0f;
    const float end = m_Level.finishZ() + m_Level.runOut + 60.0f;
    const float hw = maxWidth / 2.0f + 0.5f;
    float low = 0.0f;
    for (const StretchData& s : m_Level.track) low = std::min({low, s.y0, s.y1});
    const float grass = low - 0.3f;
    for (float side : {-1.0f, 1.0f}) {
      const float x0 = side < 0 ? -hw - 80.0f : hw;
      VisualBox(*m_Scenery, side < 0 ? "GrassL" : "GrassR", {x0, grass - 1.0f, start},
                {x0 + 80.0f, grass, end},
                m_Palette.textured(
                    "Grass",
                    Textures::Speckles(64, 60, m_Palette.color("Ground"), m_Palette.color("GroundTuft"), 3),
                    {16.0f, (end - start) / 5.0f}));
    }
    int k = 0;
    for (float z = start + 10.0f; z < end; z += 14.0f, ++k) {
      const float side = k % 2 ? 1.0f : -1.0f;
      const float x = side * (hw + 4.0f + static_cast<float>((k * 7) % 9));
      Decoration("Auto" + std::to_string(k), k % 5 == 4 ? "Rock" : "Tree", {x, grass, z});
      if (k % 3 == 0) Decoration("AutoT" + std::to_string(k), "Tuft", {-x * 0.8f, grass, z + 5.0f});
    }
  }

  World& m_World;
  const GameData& m_Data;
  const LevelData& m_Level;
  const Tuning& m_Tuning;
  Palette m_Palette;
  const LevelWiring& m_Wiring;
  GameObject* m_Root = nullptr;
  Transform* m_Track = nullptr;
  Transform* m_Props = nullptr;
  Transform* m_Scenery = nullptr;
  float m_Base = -3.0f;
  int m_Count = 0;
  std::shared_ptr<const AnimatorController> m_Audience;
  bool m_AudienceLoaded = false;
};

}  // namespace

GameObject& BuildLevel(World& world, const GameData& data, std::size_t index, const LevelWiring& wiring,
                       const BuildOptions& options) {
  return LevelBuilder(world, data, data.levels.at(index), wiring).Build(options);
}

}  // namespace scenes
