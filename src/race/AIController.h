#pragma once
// A computer racer: owns one shape object per used shape, like the player's racer (RacerShapes,
// the same catalogue). The motion controllers look for it on a shape's parents to tell an AI
// shape from the player's: an AI shape never completes the player's level. The AI's own decisions
// and switching build on this class.

#include "engine/Component.h"
#include "race/ShapeCatalogue.h"

class AIController : public engine::Component, public RacerShapes {};
