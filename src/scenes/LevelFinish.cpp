/*
 * Closes off a level behind its last stretch and dresses the land around the track. Finish takes
 * its height from that last stretch, lays the run-out with an end wall, then sets up a trigger
 * gate whose two race components get their channels from the site's wiring. Scenery works from the
 * extents of the whole track and hands its trees, rocks and tufts to BuildDecoration. Both read
 * the groups on the shared LevelSite, so those must exist before either runs.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "physics/Collider.h"
#include "race/FinishPoint.h"
#include "race/TerrainTags.h"
#include "race/WinPoint.h"
#include "scenes/LevelParts.h"

namespace scenes::level_parts {

using namespace engine;

namespace {

class FinishPart : public LevelPart {
 public:
  using LevelPart::LevelPart;

  // Needs a track with at least one stretch, since it reads the last one.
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
    // The collider rises 40 above the ground while the drawn wall rises 4, so something flying
    // over the visible wall still meets it.
    ColliderBox(g, "EndWall", TerrainTag::Untagged, {-hw - 1.0f, level, end},
                {hw + 1.0f, level + 40.0f, end + 1.0f});
    VisualBox(g, "EndWallModel", {-hw - 1.0f, m_Base, end}, {hw + 1.0f, level + 4.0f, end + 1.0f},
              m_Palette.material("Cliff"));

    GameObject& gate = m_World.CreateObject(kFinishGateName, &m_Root->transform());
    gate.SetTag(std::string(TerrainTag::Finish));
    gate.transform().SetPosition({0.0f, level, z});
    // Centred 14 above the gate's origin and 30 high, the trigger spans from 1 below the ground to
    // 29 above it.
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
    // Starting from 0 keeps the grass at -0.3 or lower even when the whole track lies above 0.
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
      // The remainder scatters the distances without random numbers, so a rebuilt level looks the
      // same: k = 0, 1, 2 adds 0, 7 and 5 units, on the left, right and left.
      const float x = side * (hw + 4.0f + static_cast<float>((k * 7) % 9));
      Decoration("Auto" + std::to_string(k), k % 5 == 4 ? "Rock" : "Tree", {x, grass, z});
      // The negated x puts the tuft across the track from the tree or rock of the same step.
      if (k % 3 == 0) Decoration("AutoT" + std::to_string(k), "Tuft", {-x * 0.8f, grass, z + 5.0f});
    }
  }

  void Decoration(const std::string& name, const std::string& kind, const Vector3& at) {
    BuildDecoration(m_Site, name, kind, at);
  }
};

}  // namespace

void BuildFinish(LevelSite& site) { FinishPart(site).Finish(); }

void BuildScenery(LevelSite& site) { FinishPart(site).Scenery(); }

}  // namespace scenes::level_parts
