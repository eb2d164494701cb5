/*
 * Turns the prop entries of a stretch into objects in the world. BuildStretchProps walks a
 * stretch's list, and Prop works out the place and ground height of an entry, then picks the
 * builder for its type. Simple shapes are put together here from boxes, cylinders and cones, while
 * the more involved ones come from the Make functions. Decoration also serves the scenery through
 * BuildDecoration. A PropsPart lives for a single call; the colour counter lives on the LevelSite,
 * so colours carry on from one stretch to the next.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/MeshRenderer.h"
#include "physics/Collider.h"
#include "race/TerrainTags.h"
#include "scenes/LevelParts.h"
#include "scenes/TrackProps.h"

namespace scenes::level_parts {

using namespace engine;

namespace {

class PropsPart : public LevelPart {
 public:
  using LevelPart::LevelPart;

  // The prop's own x positions win; without them it goes on the lanes of the tuning. The list
  // comes back by value, so a caller in a loop gets a fresh copy on each call.
  std::vector<float> Lanes(const PropData& p) const {
    if (!p.x.empty()) return p.x;
    return {m_Tuning.lanes.begin(), m_Tuning.lanes.end()};
  }

  void Prop(const StretchData& s, const PropData& p, const std::string& name) {
    // p.at counts from the start of the stretch, so z0 = 40 and at = 5 gives a world z of 45.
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
        // Without x positions there is one ball at the centre, not one per lane. Several balls of
        // one prop share the same name.
        for (float x : p.x.empty() ? std::vector<float>{0.0f} : p.x) WaterBall(name, {x, ground, z});
        break;
      case PropType::LaserGate: LaserGate(name, z, ground, s.width); break;
      case PropType::Crowd: Crowd(name, s, p, z, ground); break;
      case PropType::Decoration:
        // No x positions means no decoration. The height comes from the level's GroundAt, not from
        // the stretch's SurfaceAt used for the other props.
        for (float x : p.x) Decoration(name, p.kind, {x, m_Level.GroundAt(z), z});
        break;
    }
  }

  void Balloon(const std::string& name, const Vector3& at) {
    static const char* kColours[] = {"#FF5FA2", "#FFD23F", "#8F6BFF", "#3FD0FF"};
    // The counter belongs to the site and flags advance it too, so a balloon's colour depends on
    // the build order: a count of 5 gives entry 1.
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
    // The solid box reaches 1.5 past both track edges, so the track leaves no way round it. Its
    // front face lies at z and its back at z + 3.
    GameObject& train = SolidBox(m_World, *m_Props, name + "_Train", TerrainTag::TrainBlocker,
                                 {0.0f, ground + 1.7f, z + 1.5f}, {2.0f * hw, 3.4f, 3.0f});
    auto stripes = m_Palette.textured(
        "TrainBlocker",
        Textures::Stripes(32, 2, 0.3f, m_Palette.color("TrainBlocker"), m_Palette.color("TrainStripe")),
        {1.0f, 1.0f});
    const int wagons = 3;
    const float wagon = 2.0f * hw / static_cast<float>(wagons);
    for (int k = 0; k < wagons; ++k) {
      // Centres of equal thirds of the train: with a track 12 wide, hw is 7.5, a wagon's share is
      // 5, and x runs -5, 0, 5.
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
    // The rails go 3 past the track edge, where the train stops at 1.5, so they show at both its
    // ends.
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

  void Crowd(const std::string& name, const StretchData& s, const PropData& p, float z, float ground) {
    // Keeps the stand from sinking with a stretch that drops: ground at -1 after a level of 0
    // gives a top of 0.
    const float top = std::max(ground, s.levelBefore);
    for (float side : {-1.0f, 1.0f}) {
      // Left or Right skips the opposite side; another value of p.side builds both stands.
      if ((p.side == Side::Left && side > 0) || (p.side == Side::Right && side < 0)) continue;
      // The stand is 1.8 wide about x, so its inner face is 0.5 outside the track.
      const float x = side * (s.width / 2.0f + 1.4f);
      Transform& g = NewGroup(*m_Props, name + (side < 0 ? "_CrowdL" : "_CrowdR"));
      VisualBox(g, "Stand", {x - 0.9f, m_Base, z - 0.8f},
                {x + 0.9f, top + 0.3f, z + p.spacing * static_cast<float>(p.count) - 0.4f},
                m_Palette.material("TrackEdge"));
      // They face the track.
      MakeCrowd(m_World, &g, {x, top + 0.3f, z}, p.count, p.spacing, side < 0 ? 90.0f : -90.0f,
                m_Data.animator("audience"), Deco());
    }
  }

  void Decoration(const std::string& name, const std::string& kind, const Vector3& at) {
    // The parts below are placed relative to this group. An unknown kind leaves the group empty
    // and raises no error.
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
      // Uses up a number from the counter the balloons share; an odd one takes the first colour.
      Part(m_World, g, "Cloth", Mesh::Box(),
           m_Palette.material(Color::FromHex(m_Count++ % 2 ? "#FF5FA2" : "#FFD23F")),
           {{0.45f, 2.8f, 0.0f}, {0.9f, 0.55f, 0.04f}, {}}, Deco());
    }
  }

  void BoatStopper(Transform& parent, const std::string& name, float z, float surface, float width) {
    BuildBoatStopper(m_Site, parent, name, z, surface, width);
  }
};

}  // namespace

void BuildStretchProps(LevelSite& site, std::size_t i) {
  const StretchData& s = site.level.track[i];
  const std::string name = StretchName(site.level, i);
  PropsPart props(site);
  // Names come from both indices, such as S03_Water_P00 for the first prop of stretch 3, and the
  // builders add their own endings.
  for (std::size_t j = 0; j < s.props.size(); ++j) props.Prop(s, s.props[j], name + "_P" + Index(j));
}

void BuildDecoration(LevelSite& site, const std::string& name, const std::string& kind, const Vector3& at) {
  PropsPart(site).Decoration(name, kind, at);
}

}  // namespace scenes::level_parts
