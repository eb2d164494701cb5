#pragma once
// The shape catalogue: which `Shapes` value selects which shape object of a racer. Eleven of the
// seventeen values have an object; the player's and every AI racer's controller hold the same
// eleven fields (RacerShapes) and look values up through this one table.

#include <array>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "race/Shapes.h"

// The shape objects a racer owns, one field per used shape. Set by the scene builder; exactly one
// of them is active at a time once the race runs.
struct RacerShapes {
  engine::Ref<engine::GameObject> humanShape;
  engine::Ref<engine::GameObject> jeepShape;
  engine::Ref<engine::GameObject> jumpSuiteShape;
  engine::Ref<engine::GameObject> boatShape;
  engine::Ref<engine::GameObject> zombieTruckShape;
  engine::Ref<engine::GameObject> scooterShape;
  engine::Ref<engine::GameObject> ArmyTankShape;
  engine::Ref<engine::GameObject> SnowBusShape;
  engine::Ref<engine::GameObject> QuadBikeShape;
  engine::Ref<engine::GameObject> HeavyBikeShape;
  engine::Ref<engine::GameObject> hotBalloonShape;

  // The object the catalogue gives `value`, or nullptr when the value selects none, lies outside
  // the enumeration, or its field is empty or destroyed.
  engine::GameObject* ShapeObject(int value) const;
  engine::GameObject* ShapeObject(Shapes value) const { return ShapeObject(static_cast<int>(value)); }
};

struct ShapeCatalogueEntry {
  Shapes shape;
  // The racer's field for this value; nullptr for the values that select no object.
  engine::Ref<engine::GameObject> RacerShapes::*field;
  // The field's name, as scene data names it ("" for none).
  std::string_view fieldName;
};

// One row per value, in value order (row i is value i).
const std::array<ShapeCatalogueEntry, kShapeCount>& ShapeCatalogue();
// The row of `value`, or nullptr for an int outside the enumeration.
const ShapeCatalogueEntry* FindCatalogueEntry(int value);
// Whether `value` selects a shape object.
bool HasShapeObject(int value);
