/*
 * Swaps the materials of computer racers that cover the player's racer on screen for transparent
 * clones, and puts the originals back afterwards. LateUpdate projects the player's shape once,
 * compares each racer's box and depth with it, and calls Fade or Restore only when the state
 * changes. m_Faded runs parallel to `racers` by index, and a set `shape` in an entry means that
 * racer is faded.
 */
#include "scenes/NearRacerFade.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/Transform.h"
#include "graphics/Camera.h"
#include "graphics/Material.h"
#include "graphics/MeshRenderer.h"
#include "race/AIController.h"
#include "race/PlayerController.h"
#include "scenes/ShapeOutline.h"

namespace scenes {

namespace {

// The box a shape's models cover on screen, and the depth of its origin; none when it is behind
// the camera or shows nothing.
struct Seen {
  ScreenBox box;
  float depth = 0.0f;
};

Seen Project(const engine::Camera& camera, const engine::GameObject& shape) {
  Seen out;
  const engine::Vector3 origin = camera.WorldToScreenPoint(shape.transform().position());
  if (origin.z <= camera.nearClipPlane()) return out;
  out.depth = origin.z;
  if (const auto box = ModelBounds(shape)) out.box = OnScreen(camera, *box);
  return out;
}

bool Overlap(const ScreenBox& a, const ScreenBox& b) {
  // The comparisons are strict, so boxes that only touch at an edge do not overlap.
  return a.seen && b.seen && a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

}  // namespace

bool NearRacerFade::faded(std::size_t i) const { return i < m_Faded.size() && m_Faded[i].shape; }

void NearRacerFade::LateUpdate() {
  if (!world().rendering()) {
    for (std::size_t i = 0; i < m_Faded.size(); ++i) Restore(i);
    return;
  }
  m_Faded.resize(racers.size());
  const engine::Camera* camera = engine::Camera::main();
  const PlayerController* p = player.Get();
  engine::GameObject* own = p ? p->newShapeObject.Get() : nullptr;
  const Seen mine = camera && own ? Project(*camera, *own) : Seen{};
  for (std::size_t i = 0; i < racers.size(); ++i) {
    const AIController* ai = racers[i].Get();
    engine::GameObject* shape = ai ? ai->newShapeObject.Get() : nullptr;
    const Seen theirs = camera && shape ? Project(*camera, *shape) : Seen{};
    const bool covers = Overlap(mine.box, theirs.box) && theirs.depth < mine.depth;
    // Restoring comes before fading, so a racer that changed shape while covering gets its old
    // shape back to normal and its new one faded in the same frame.
    if (m_Faded[i].shape && (!covers || m_Faded[i].shape.Get() != shape)) Restore(i);
    if (covers && !m_Faded[i].shape) Fade(i, *shape);
  }
}

void NearRacerFade::OnDisable() {
  for (std::size_t i = 0; i < m_Faded.size(); ++i) Restore(i);
}

void NearRacerFade::Fade(std::size_t i, engine::GameObject& shape) {
  Faded& f = m_Faded[i];
  f.shape = &shape;
  for (engine::MeshRenderer* r : shape.GetComponentsInChildren<engine::MeshRenderer>(true)) {
    const std::shared_ptr<engine::Material>& original = r->material();
    if (!original) continue;
    // Clones are kept per original material, so renderers and racers sharing a material share one
    // clone, and later fades use it again.
    std::shared_ptr<engine::Material>& clone = m_Clones[original.get()];
    if (!clone) {
      clone = original->Clone();
      clone->SetBlendMode(engine::BlendMode::Transparent);
      engine::Color c = original->color();
      // The material's own opacity counts: 0.8 at an alpha of 0.35 gives 0.28.
      c.a *= alpha;
      clone->SetColor(c);
    }
    // The original is stored before SetMaterial: `original` is a reference obtained from the
    // renderer, which may read as the clone after the swap.
    f.originals.emplace_back(r, original);
    r->SetMaterial(clone);
  }
}

void NearRacerFade::Restore(std::size_t i) {
  if (i >= m_Faded.size()) return;
  for (auto& [renderer, material] : m_Faded[i].originals) {
    if (engine::MeshRenderer* r = renderer.Get()) r->SetMaterial(material);
  }
  // Clearing the entry drops the stored materials and marks the racer as not faded, so a second
  // Restore does nothing.
  m_Faded[i] = {};
}

}  // namespace scenes
