// A shape's box around its models, asked for on every frame, follows every change of the models
// below the shape: the renderers it found once are looked for again when the world changes.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "engine/Engine.h"
#include "graphics/Material.h"
#include "graphics/MeshRenderer.h"
#include "scenes/ShapeOutline.h"

namespace {

using namespace engine;

void ExpectSame(const std::optional<Bounds>& got, const std::optional<Bounds>& want, const char* what) {
  ASSERT_EQ(got.has_value(), want.has_value()) << what;
  if (!want) return;
  EXPECT_EQ(got->min, want->min) << what;
  EXPECT_EQ(got->max, want->max) << what;
}

TEST(ShapeModelsTest, TheBoxFollowsModelsComingGoingAndTurningOnOrOff) {
  World world{std::make_unique<ManualClock>()};
  std::shared_ptr<Material> grey = Material::Create(Colors::grey);
  GameObject& racer = world.CreateObject("Racer");
  GameObject& shape = world.CreateObject("Car", &racer.transform());
  GameObject& body = world.CreateObject("Body", &shape.transform());
  body.AddComponent<MeshRenderer>(Mesh::Box(), grey);
  GameObject& wheel = world.CreateObject("Wheel", &body.transform());
  wheel.transform().SetLocalPosition({2, 0, 0});
  MeshRenderer& wheelModel = wheel.AddComponent<MeshRenderer>(Mesh::Box(), grey);
  GameObject& other = world.CreateObject("Boat");
  other.AddComponent<MeshRenderer>(Mesh::Box(), grey);
  GameObject* added = nullptr;

  scenes::ShapeModels models;
  // Each step changes the models below `shape` after the box was asked for; the remembered answer
  // must then equal a fresh look (a new ShapeModels walks the shape again).
  const std::pair<const char*, std::function<void()>> steps[] = {
      {"nothing changed", [] {}},
      {"a model moved", [&] { wheel.transform().SetLocalPosition({0, 0, 3}); }},
      {"a model moved, and its world matrix read since",
       [&] {
         wheel.transform().SetLocalPosition({0, 1, 3});
         (void)wheel.transform().localToWorldMatrix();
       }},
      {"its parent turned", [&] { body.transform().SetLocalEulerAngles({0, 40, 0}); }},
      {"the shape grew", [&] { shape.transform().SetLocalScale({1, 2, 1}); }},
      {"the racer above the shape moved", [&] { racer.transform().SetPosition({3, 1, 8}); }},
      {"another mesh", [&] { wheelModel.SetMesh(Mesh::Primitive(PrimitiveType::Sphere)); }},
      {"an object below turned off", [&] { wheel.SetActive(false); }},
      {"and on again", [&] { wheel.SetActive(true); }},
      {"a parent turned off", [&] { body.SetActive(false); }},
      {"and on again", [&] { body.SetActive(true); }},
      {"a renderer disabled", [&] { wheelModel.SetEnabled(false); }},
      {"and enabled", [&] { wheelModel.SetEnabled(true); }},
      {"a model added",
       [&] {
         added = &world.CreateObject("Roof", &body.transform());
         added->transform().SetLocalPosition({0, 4, 0});
         added->AddComponent<MeshRenderer>(Mesh::Box(), grey);
       }},
      {"a renderer added to an object without one",
       [&] {
         GameObject& flag = world.CreateObject("Flag", &shape.transform());
         flag.transform().SetLocalPosition({-5, 0, 0});
         world.Frame();
         flag.AddComponent<MeshRenderer>(Mesh::Box(), grey);
       }},
      {"a model destroyed",
       [&] {
         world.Destroy(*added);
         world.Frame();
       }},
      {"a model taken away to another shape", [&] { wheel.transform().SetParent(&other.transform()); }},
      {"the shape turned off", [&] { shape.SetActive(false); }},
      {"and on again", [&] { shape.SetActive(true); }},
  };
  for (const auto& [what, change] : steps) {
    (void)models.Bounds(shape);
    (void)scenes::ModelBounds(shape);  // the world's shared boxes
    change();
    const std::optional<Bounds> fresh = scenes::ShapeModels{}.Bounds(shape);
    ExpectSame(models.Bounds(shape), fresh, what);
    ExpectSame(scenes::ModelBounds(shape), fresh, what);
  }
  // Asked about another shape, it answers for that one.
  ExpectSame(models.Bounds(other), scenes::ShapeModels{}.Bounds(other), "another shape");
  EXPECT_FALSE(scenes::ShapeModels{}.Bounds(world.CreateObject("Empty")).has_value());
}

}  // namespace
