#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Log.h"
#include "graphics/MeshRenderer.h"
#include "physics/Collider.h"
#include "race/TerrainTags.h"
#include "scenes/LevelParts.h"
#include "scenes/TrackProps.h"

namespace scenes::level_parts {

using namespace engine;

namespace {

class TerrainPart : public LevelPart {
 public:
  using LevelPart::LevelPart;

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

  // Visible steps of about 0.35 each under the stairs' slope, alternating two colours. Each step
  // looks like a column from the base up to its tread, but only the part above the step before it
  // is a full-width block (its riser and tread); below that the column is two thin walls at the
  // track's sides, which give the stairs' side faces. The same surfaces show from outside, without
  // every riser reaching down to the base behind the steps in front of it: seen from the foot of
  // a long flight those hidden risers covered the screen many times over, and each was drawn.
  void Steps(Transform& g, const std::string& name, const StretchData& s) {
    const float hw = HalfWidth(s);
    const int count = std::max(2, static_cast<int>(std::round(s.rise / 0.35f)));
    const float stepZ = s.length / static_cast<float>(count);
    const float stepY = s.rise / static_cast<float>(count);
    constexpr float kSideWall = 0.05f;
    float below = m_Base;  // the tread of the step before, the base for the first
    for (int k = 0; k < count; ++k) {
      const float z0 = s.z0 + stepZ * static_cast<float>(k);
      const float top = s.y0 + stepY * (static_cast<float>(k) + 0.5f);
      auto material = k % 2 == 0 ? m_Palette.material("StairSlope") : m_Palette.material("TrackEdge");
      const std::string step = name + "_Step" + Index(static_cast<std::size_t>(k));
      VisualBox(g, step, {-hw, below, z0}, {hw, top, z0 + stepZ}, material);
      if (below > m_Base) {
        VisualBox(g, step + "_SideL", {-hw, m_Base, z0}, {-hw + kSideWall, below, z0 + stepZ}, material);
        VisualBox(g, step + "_SideR", {hw - kSideWall, m_Base, z0}, {hw, below, z0 + stepZ}, material);
      }
      below = top;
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
    // Drawn as a striped boom floating on the water between two short posts on the banks: a bar
    // across the track at head height swept over the whole screen as the camera passed it.
    const float centre = (kStopperHeight - 0.5f) / 2.0f;  // of the gate above the surface
    for (float side : {-1.0f, 1.0f}) {
      Part(m_World, gate.transform(), "Post", Mesh::Cylinder(), m_Palette.material("TrainBlocker"),
           {{side * (hw + 0.3f), 0.9f - centre, 0.0f}, {0.3f, 0.9f, 0.3f}, {}}, Deco());
    }
    Part(m_World, gate.transform(), "Bar", Mesh::Box(),
         m_Palette.textured(
             "BoatStopper",
             Textures::Stripes(32, 6, 0.5f, m_Palette.color("TrainBlocker"), m_Palette.color("TrainStripe")),
             {1.0f, 1.0f}),
         {{0.0f, 0.2f - centre, 0.0f},
          {width + 0.6f, 0.3f, 0.3f},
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
};

}  // namespace

void BuildStartPad(LevelSite& site) { TerrainPart(site).StartPad(); }

void BuildStretchGround(LevelSite& site, std::size_t i) { TerrainPart(site).Stretch(i); }

void BuildBoatStopper(LevelSite& site, Transform& parent, const std::string& name, float z, float surface,
                      float width) {
  TerrainPart(site).BoatStopper(parent, name, z, surface, width);
}

}  // namespace scenes::level_parts
