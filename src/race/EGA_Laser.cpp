/*
 * Draws a beam as a line between two points and runs its particle effects. Start collects the
 * renderer and the particle systems; each LateUpdate then casts a ray, places the beam's end and
 * starts or stops particles. The measured length sets the texture repeats, which reach the
 * material one update later. DisablePrepare hides the line and sets UpdateSaver, and while that is
 * set no ray is cast.
 */
#include "race/EGA_Laser.h"

#include <glm/geometric.hpp>

#include "engine/Operations.h"
#include "engine/Transform.h"
#include "physics/Physics.h"

namespace {
[[maybe_unused]] const bool kOperations =
    engine::Operations::Define<EGA_Laser>({{"DisablePrepare", &EGA_Laser::DisablePrepare}});

std::vector<engine::Ref<engine::ParticleSystem>> SystemsUnder(const engine::GameObject& root) {
  std::vector<engine::Ref<engine::ParticleSystem>> out;
  for (engine::ParticleSystem* ps : root.GetComponentsInChildren<engine::ParticleSystem>())
    out.emplace_back(ps);
  return out;
}
}  // namespace

void EGA_Laser::Start() {
  Laser = GetComponent<engine::LineRenderer>();
  // LateUpdate writes points 0 and 1, so the line needs at least two; a larger count is kept.
  if (engine::LineRenderer* line = Laser.Get(); line && line->positionCount() < 2) line->SetPositionCount(2);
  Effects = SystemsUnder(gameObject());
  Hit.clear();
  if (engine::GameObject* effect = HitEffect.Get()) Hit = SystemsUnder(*effect);
}

void EGA_Laser::LateUpdate() {
  engine::LineRenderer* line = Laser.Get();
  if (!line) return;
  // 1. Textures from the previous update's length; the beam's start.
  if (engine::Material* mat = line->material().get()) {
    mat->SetTextureScale(engine::kMainTex, {Length.x, Length.y});
    mat->SetTextureScale(kNoiseTex, {Length.z, Length.w});
  }
  const engine::Transform& self = transform();
  const engine::Transform* start = spawnPos.Get();
  // Only the drawn start uses spawnPos; the ray and the length are measured from this object's own
  // position.
  line->SetPosition(0, start ? start->position() : self.position());
  // 2. Frozen.
  if (UpdateSaver) return;

  // 3. Where the beam ends.
  const engine::Vector3 origin = self.position();
  const engine::Vector3 forward = self.forward();
  engine::GameObject* effect = HitEffect.Get();
  float distance = MaxLength;
  engine::RaycastHit hit;
  if (engine::Physics::Raycast(origin, forward, hit, MaxLength)) {
    line->SetPosition(1, hit.point);
    if (effect)
      effect->transform().SetPositionAndRotation(hit.point + hit.normal * HitOffset, engine::kIdentity);
    // The isPlaying check starts each system once instead of calling Play on every frame of a hit.
    for (const auto& ref : Effects) {
      if (engine::ParticleSystem* ps = ref.Get(); ps && !ps->isPlaying()) ps->Play(false);
    }
    distance = glm::distance(origin, hit.point);
  } else {
    const engine::Vector3 end = origin + forward * MaxLength;
    line->SetPosition(1, end);
    if (effect) effect->transform().SetPosition(end);
    // A miss stops only the systems in Hit. The hit branch starts only those in Effects, so a hit
    // system restarts there only if it is in both lists.
    for (const auto& ref : Hit) {
      if (engine::ParticleSystem* ps = ref.Get(); ps && ps->isPlaying()) ps->Stop(false);
    }
  }

  // 4. Texture repeats follow the length.
  Length.x = MainTextureLength * distance;
  Length.z = NoiseTextureLength * distance;

  // 5. A beam that starts switched off comes on with its first update (once).
  if (!line->enabled() && !LaserSaver) {
    // Set once, so a line switched off later is not switched on again here.
    LaserSaver = true;
    line->SetEnabled(true);
  }
}

void EGA_Laser::DisablePrepare() {
  if (engine::LineRenderer* line = Laser.Get()) line->SetEnabled(false);
  // LateUpdate tests this after placing the start point, so that point still follows while the end
  // stays where it was.
  UpdateSaver = true;
  for (const auto& ref : Effects) {
    if (engine::ParticleSystem* ps = ref.Get(); ps && ps->isPlaying()) ps->Stop(false);
  }
}
