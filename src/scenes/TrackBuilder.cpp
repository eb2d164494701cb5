/*
 * Assembles one level as an object tree under a single root. A LevelSite carries the root, the
 * three group transforms and the base height from one building step to the next, so they are
 * filled in before the first helper runs. One construction scope spans the whole build, helpers
 * included.
 */
#include "scenes/TrackBuilder.h"

#include <algorithm>

#include "race/Level.h"
#include "scenes/LevelParts.h"

namespace scenes {

using namespace engine;
using namespace level_parts;

GameObject& BuildLevel(World& world, const GameData& data, std::size_t index, const LevelWiring& wiring,
                       const BuildOptions& options) {
  const LevelData& level = data.levels.at(index);
  LevelSite site(world, data, level, wiring);
  World::ConstructionScope scope(world);
  site.root = &world.CreateObject(LevelObjectName(level), options.parent);
  site.root->SetActive(options.active);
  auto& levelComponent = site.root->AddComponent<Level>();
  levelComponent.vornButtons = wiring.buttons;
  // The level must offer at least one shape; the second and third may be missing.
  levelComponent.Shape1Index = level.shapes[0];
  levelComponent.Shape2Index = level.shapes.size() > 1 ? level.shapes[1] : Shapes::None;
  levelComponent.Shape3Index = level.shapes.size() > 2 ? level.shapes[2] : Shapes::None;

  site.track = &world.CreateObject(kTrackName, &site.root->transform()).transform();
  site.props = &world.CreateObject(kPropsName, &site.root->transform()).transform();
  site.scenery = &world.CreateObject("Scenery", &site.root->transform()).transform();

  site.base = 0.0f;
  for (const StretchData& s : level.track) {
    // A gap counts with its floor: levelBefore 0 and depth 5 give -5, and the final margin makes
    // the base -8.
    site.base = std::min({site.base, s.y0, s.y1, s.terrain == Terrain::Gap ? s.levelBefore - s.depth : s.y0});
  }
  site.base -= 3.0f;

  BuildStartPad(site);
  for (std::size_t i = 0; i < level.track.size(); ++i) {
    BuildStretchGround(site, i);
    BuildStretchProps(site, i);
  }
  BuildFinish(site);
  BuildScenery(site);
  return *site.root;
}

}  // namespace scenes
