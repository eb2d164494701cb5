#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "race/ShapeCatalogue.h"
#include "race/Shapes.h"

using namespace engine;

namespace {

struct CatalogueRow {
  Shapes shape;
  const char* name;
  const char* field;  // "" when the value selects no shape object
};

// The whole catalogue: value, member name, the racer field it selects.
const CatalogueRow kRows[] = {
    {Shapes::Human, "Human", "humanShape"},
    {Shapes::Jeep, "Jeep", ""},
    {Shapes::JumpSuite, "JumpSuite", ""},
    {Shapes::Boat, "Boat", "boatShape"},
    {Shapes::ZombieTruck, "ZombieTruck", "zombieTruckShape"},
    {Shapes::Scooter, "Scooter", "scooterShape"},
    {Shapes::ArmyTank, "ArmyTank", ""},
    {Shapes::SnowBus, "SnowBus", "SnowBusShape"},
    {Shapes::QuadBike, "QuadBike", "QuadBikeShape"},
    {Shapes::HeavyBike, "HeavyBike", "HeavyBikeShape"},
    {Shapes::HotBalloon, "HotBalloon", ""},
    {Shapes::Car, "Car", "jeepShape"},                   // the jeep is offered as Car
    {Shapes::Parachute, "Parachute", "jumpSuiteShape"},  // the glider suit
    {Shapes::Tank, "Tank", "ArmyTankShape"},             // the army tank
    {Shapes::AirPlane, "AirPlane", "hotBalloonShape"},   // the hot-air balloon
    {Shapes::HoverBoard, "HoverBoard", ""},
    {Shapes::None, "None", ""},  // an empty button slot
};

TEST(ShapeCatalogueTest, EveryValueHasItsNameAndField) {
  ASSERT_EQ(std::size(kRows), static_cast<std::size_t>(kShapeCount));
  for (const CatalogueRow& row : kRows) {
    const int value = static_cast<int>(row.shape);
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ShapeName(row.shape), row.name);
    EXPECT_EQ(ShapeFromName(row.name), row.shape);
    const ShapeCatalogueEntry* entry = FindCatalogueEntry(value);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->shape, row.shape);
    EXPECT_EQ(entry->fieldName, row.field);
    EXPECT_EQ(HasShapeObject(value), std::string(row.field) != "");
  }
}

TEST(ShapeCatalogueTest, ElevenValuesSelectElevenDistinctFields) {
  std::vector<engine::Ref<GameObject> RacerShapes::*> fields;
  for (const ShapeCatalogueEntry& e : ShapeCatalogue()) {
    if (!e.field) continue;
    EXPECT_EQ(std::count(fields.begin(), fields.end(), e.field), 0) << e.fieldName;
    fields.push_back(e.field);
  }
  EXPECT_EQ(fields.size(), 11u);
}

TEST(ShapeCatalogueTest, ValuesOutsideTheEnumerationSelectNothing) {
  for (int value : {-1, 17, 100}) {
    EXPECT_FALSE(IsShapeValue(value));
    EXPECT_EQ(FindCatalogueEntry(value), nullptr);
    EXPECT_FALSE(HasShapeObject(value));
    EXPECT_EQ(RacerShapes{}.ShapeObject(value), nullptr);
  }
  EXPECT_EQ(ShapeName(static_cast<Shapes>(40)), "");
  EXPECT_EQ(ShapeFromName("human"), std::nullopt);  // names compare exactly
}

// A racer's fields resolve through the table: each used value gives its own object, the others
// nothing, and a destroyed object reads as none.
TEST(ShapeCatalogueTest, RacerFieldsResolveThroughTheTable) {
  World world;
  RacerShapes racer;
  for (const ShapeCatalogueEntry& e : ShapeCatalogue()) {
    if (e.field) racer.*(e.field) = &world.CreateObject(std::string(e.fieldName));
  }
  for (const CatalogueRow& row : kRows) {
    GameObject* go = racer.ShapeObject(row.shape);
    if (std::string(row.field).empty()) {
      EXPECT_EQ(go, nullptr) << row.name;
    } else {
      ASSERT_NE(go, nullptr) << row.name;
      EXPECT_EQ(go->name(), row.field);
    }
  }
  world.Destroy(racer.boatShape.Get());
  world.Frame();
  EXPECT_EQ(racer.ShapeObject(Shapes::Boat), nullptr);
}

}  // namespace
