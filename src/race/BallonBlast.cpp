/*
 * Bursts the balloon in one call: effect, sound, then hiding, with each step skipped when its
 * reference is empty.
 */
#include "race/BallonBlast.h"

#include "audio/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/Operations.h"
#include "engine/Transform.h"

namespace {
[[maybe_unused]] const bool kOperations =
    engine::Operations::Define<BallonBlast>({{"Blast", &BallonBlast::Blast}});
}  // namespace

void BallonBlast::Blast() {
  if (blastEffect) {
    engine::GameObject& effect = world().Instantiate(blastEffect, transform().position(), engine::kIdentity);
    // Switched on explicitly, so the copy shows even when its template is inactive.
    effect.SetActive(true);
    world().Destroy(effect, kEffectSeconds);
  }
  if (engine::AudioSource* pop = audioSource.Get()) pop->Play();
  for (const auto& part : meshes) {
    if (engine::GameObject* go = part.Get()) go->SetActive(false);
  }
}
