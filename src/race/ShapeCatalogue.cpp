/*
 * Maps a shape value to the racer field that holds its object, through one constant table indexed
 * by the value itself. Both HasShapeObject and ShapeObject go through FindCatalogueEntry, which
 * checks the int's range, so they need only test for a null row or a null field.
 */
#include "race/ShapeCatalogue.h"

namespace {

using E = ShapeCatalogueEntry;
using R = RacerShapes;

// Rows are found by position, not by their shape member, so a new or moved enumerator needs its
// row at the same index. Value 11 (Car), for example, reads row 11 and yields jeepShape, while
// value 1 (Jeep) yields no object.
const std::array<ShapeCatalogueEntry, kShapeCount> kCatalogue{{
    E{Shapes::Human, &R::humanShape, "humanShape"}, E{Shapes::Jeep, nullptr, ""},
    E{Shapes::JumpSuite, nullptr, ""}, E{Shapes::Boat, &R::boatShape, "boatShape"},
    E{Shapes::ZombieTruck, &R::zombieTruckShape, "zombieTruckShape"},
    E{Shapes::Scooter, &R::scooterShape, "scooterShape"}, E{Shapes::ArmyTank, nullptr, ""},
    E{Shapes::SnowBus, &R::SnowBusShape, "SnowBusShape"},
    E{Shapes::QuadBike, &R::QuadBikeShape, "QuadBikeShape"},
    E{Shapes::HeavyBike, &R::HeavyBikeShape, "HeavyBikeShape"}, E{Shapes::HotBalloon, nullptr, ""},
    // The jeep, the glider suit, the army tank and the balloon are offered under these values.
    E{Shapes::Car, &R::jeepShape, "jeepShape"}, E{Shapes::Parachute, &R::jumpSuiteShape, "jumpSuiteShape"},
    E{Shapes::Tank, &R::ArmyTankShape, "ArmyTankShape"},
    E{Shapes::AirPlane, &R::hotBalloonShape, "hotBalloonShape"}, E{Shapes::HoverBoard, nullptr, ""},
    E{Shapes::None, nullptr, ""},  // an empty button slot
}};

}  // namespace

const std::array<ShapeCatalogueEntry, kShapeCount>& ShapeCatalogue() { return kCatalogue; }

const ShapeCatalogueEntry* FindCatalogueEntry(int value) {
  return IsShapeValue(value) ? &kCatalogue[static_cast<std::size_t>(value)] : nullptr;
}

bool HasShapeObject(int value) {
  const ShapeCatalogueEntry* e = FindCatalogueEntry(value);
  return e && e->field;
}

engine::GameObject* RacerShapes::ShapeObject(int value) const {
  const ShapeCatalogueEntry* e = FindCatalogueEntry(value);
  if (!e || !e->field) return nullptr;
  return (this->*(e->field)).Get();
}
