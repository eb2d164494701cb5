/*
 * Scales the alpha of line renderers by their depth relative to the player's racer, measured along
 * the camera's forward axis. LateUpdate works this out anew each frame for the world's lines, and
 * m_Faded holds those dimmed now together with the colours to give back. An entry lasts from the
 * first dimmed frame until Restore has run or the line is gone.
 */
#include "scenes/NearLineFade.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "graphics/Camera.h"
#include "graphics/Graphics.h"
#include "graphics/LineRenderer.h"
#include "race/PlayerController.h"

namespace scenes {

float NearLineFade::shown(const engine::LineRenderer& line) const {
  for (const Faded& f : m_Faded) {
    if (f.line.Get() == &line) return f.shown;
  }
  return 1.0f;
}

void NearLineFade::LateUpdate() {
  const engine::Camera* camera = engine::Camera::main();
  const PlayerController* p = player.Get();
  const engine::GameObject* own = p ? p->newShapeObject.Get() : nullptr;
  // Lines gone since the last frame.
  std::erase_if(m_Faded, [](const Faded& f) { return !f.line; });
  if (!camera || !own) {
    for (Faded& f : m_Faded) Restore(f);
    m_Faded.clear();
    return;
  }
  const engine::Vector3 eye = camera->transform().position();
  const engine::Vector3 forward = camera->transform().forward();
  auto depth = [&](const engine::Vector3& at) { return glm::dot(at - eye, forward); };
  const float racer = depth(own->transform().position());
  for (engine::LineRenderer* line : engine::Graphics::Of(world()).lineRenderers()) {
    // The line's nearest point along the view: a straight piece is nearest at one of its ends.
    float nearest = 1e30f;
    // A line without points keeps 1e30 and so counts as far beyond the racer.
    for (const engine::Vector3& at : line->WorldPositions()) nearest = std::min(nearest, depth(at));
    const float amount =
        fadeDepth > 0.0f ? std::clamp((nearest - racer) / fadeDepth, 0.0f, 1.0f) : (nearest > racer ? 1.0f : 0.0f);
    auto it = std::find_if(m_Faded.begin(), m_Faded.end(), [line](const Faded& f) { return f.line.Get() == line; });
    if (amount >= 1.0f) {
      if (it != m_Faded.end()) {
        Restore(*it);
        m_Faded.erase(it);
      }
      continue;
    }
    if (it == m_Faded.end()) {
      // Colours are stored only on entry; reading them again while dimmed would multiply the fade
      // into itself, 0.5 becoming 0.25 on the next frame.
      m_Faded.push_back({line, line->startColor(), line->endColor(), 1.0f});
      it = std::prev(m_Faded.end());
    }
    it->shown = amount;
    engine::Color start = it->start, end = it->end;
    start.a *= amount;
    end.a *= amount;
    line->SetColors(start, end);
  }
}

void NearLineFade::OnDisable() {
  for (Faded& f : m_Faded) Restore(f);
  m_Faded.clear();
}

void NearLineFade::Restore(Faded& f) {
  if (engine::LineRenderer* line = f.line.Get()) line->SetColors(f.start, f.end);
  f.shown = 1.0f;
}

}  // namespace scenes
