#pragma once
// The finish check every motion controller makes when its shape touches a trigger volume: a shape
// of an AI racer (an AIController on it or its parents) never completes the player's level; the
// player's shape entering a volume tagged "FinishA" calls PlayerController::OnLevelSelection.

#include "engine/Component.h"
#include "physics/Collider.h"

class PlayerController;

// Whether `shape` belongs to an AI racer.
bool IsAiShape(const engine::Component& shape);
// Runs the check for `shape` touching `volume`. `controller` is the player's controller when the
// caller keeps one; otherwise the scene's is looked up. Returns true when the level was completed.
bool CompleteLevelOnFinish(const engine::Component& shape, const engine::Collider& volume,
                           PlayerController* controller = nullptr);
