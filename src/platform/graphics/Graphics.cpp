/*
 * Keeps one list of references per kind of graphics component and hands out the usable ones as
 * plain pointers. Components add themselves through Register; entries stay while a component is
 * disabled and go in AfterRemoval once their reference is empty.
 */
#include "graphics/Graphics.h"

#include "graphics/Camera.h"
#include "graphics/Light.h"
#include "graphics/LineRenderer.h"
#include "graphics/MeshRenderer.h"
#include "graphics/ParticleSystem.h"

namespace engine {

namespace {

// Filters at read time instead of editing the list, so a component that is disabled and enabled
// again keeps its place in the order.
template <class T>
std::vector<T*> Live(const std::vector<Ref<T>>& list) {
  std::vector<T*> out;
  out.reserve(list.size());
  for (const Ref<T>& r : list) {
    T* t = r.Get();
    if (t && t->isActiveAndEnabled() && !t->IsPendingDestroy()) out.push_back(t);
  }
  return out;
}

template <class T>
void DropGone(std::vector<Ref<T>>& list) {
  std::erase_if(list, [](const Ref<T>& r) { return r.IsNone(); });
}

}  // namespace

// --- Graphics -------------------------------------------------------------------------------

Graphics::Graphics(World& world) : m_World(world) {}

Graphics& Graphics::Current() { return World::Current().System<Graphics>(); }

std::vector<MeshRenderer*> Graphics::meshRenderers() const { return Live(m_Meshes); }
std::vector<LineRenderer*> Graphics::lineRenderers() const { return Live(m_Lines); }
std::vector<ParticleSystem*> Graphics::particleSystems() const { return Live(m_Particles); }
std::vector<Camera*> Graphics::cameras() const { return Live(m_Cameras); }
std::vector<Light*> Graphics::lights() const { return Live(m_Lights); }

// Register does not look for duplicates; it relies on each component calling it once.
void Graphics::Register(MeshRenderer& c) { m_Meshes.emplace_back(c); }
void Graphics::Register(LineRenderer& c) { m_Lines.emplace_back(c); }
void Graphics::Register(ParticleSystem& c) { m_Particles.emplace_back(c); }
void Graphics::Register(Camera& c) { m_Cameras.emplace_back(c); }
void Graphics::Register(Light& c) { m_Lights.emplace_back(c); }

void Graphics::AnimationUpdate() {
  const TimeState& time = m_World.time();
  // The loop runs over a separate vector, so a system registered during Simulate cannot invalidate
  // it and first advances in a later call.
  for (ParticleSystem* ps : particleSystems()) {
    ps->Simulate(ps->settings().useUnscaledTime ? time.unscaledDeltaTime : time.deltaTime);
  }
}

void Graphics::AfterRemoval() {
  DropGone(m_Meshes);
  DropGone(m_Lines);
  DropGone(m_Particles);
  DropGone(m_Cameras);
  DropGone(m_Lights);
}

}  // namespace engine
