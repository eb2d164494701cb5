/*
 * Hands the chosen index to the animator on enabling; without one, nothing happens.
 */
#include "race/AudienceController.h"

#include "animation/Animator.h"
#include "engine/GameObject.h"

void AudienceController::OnEnable() {
  if (engine::Animator* anim = GetComponent<engine::Animator>()) anim->SetInteger(kIdx, idx);
}
