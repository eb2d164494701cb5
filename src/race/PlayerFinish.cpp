/*
 * Decides whether a shape entering a volume ends the level, and passes a player's finish on to
 * PlayerController.
 */
#include "race/PlayerFinish.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "race/AIController.h"
#include "race/PlayerController.h"
#include "race/TerrainTags.h"

bool IsAiShape(const engine::Component& shape) {
  return shape.GetComponentInParent<AIController>() != nullptr;
}

bool CompleteLevelOnFinish(const engine::Component& shape, const engine::Collider& volume,
                           PlayerController* controller) {
  // AI shapes are turned away first, so their arrival cannot complete the player's level.
  if (IsAiShape(shape)) return false;
  if (!volume.gameObject().CompareTag(TerrainTag::Finish)) return false;
  // The world is searched only after both checks pass and when the caller gave no controller.
  if (!controller) controller = shape.world().FindObjectOfType<PlayerController>();
  if (!controller) return false;
  controller->OnLevelSelection();
  return true;
}
