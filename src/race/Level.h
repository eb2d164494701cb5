#pragma once
// A level's root object: the shapes this level offers and its index, handed to the shape buttons
// when the level is enabled (the level manager activates only the level being played, after writing levelIdx).

#include "engine/Component.h"
#include "engine/Object.h"
#include "race/Shapes.h"

class VornButtons;

class Level : public engine::Component {
 public:
  // Designer data.
  engine::Ref<VornButtons> vornButtons;
  // In button order; None marks an empty slot: one shape (2 and 3 None), two (3 None) or three.
  Shapes Shape1Index = Shapes::Human;
  Shapes Shape2Index = Shapes::None;
  Shapes Shape3Index = Shapes::None;

  // The level's index, written by the level manager before the level is activated.
  int levelIdx = 0;

  void OnEnable() override;
};
