/*
 * Checks the racers that BuildRacer and RacerTemplate assemble from the shipped tuning and look.
 * Each test builds racers in the fixture's own world and inspects their components, children and
 * materials. No test steps a frame, so what is checked is the state as built, before any
 * controller has moved a racer. Expected values come from the same game data the builder reads,
 * which lets the shipped files be retuned without touching most checks here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "RaceHarness.h"
#include "animation/Animator.h"
#include "audio/AudioSource.h"
#include "engine/Engine.h"
#include "graphics/MeshRenderer.h"
#include "physics/Collider.h"
#include "physics/Rigidbody.h"
#include "race/AIController.h"
#include "race/BoatController.h"
#include "race/CarController.h"
#include "race/GliderController.h"
#include "race/HotBallonController.h"
#include "race/PlayerController.h"
#include "race/ShapeCatalogue.h"
#include "race/ShapeController.h"
#include "race/TankController.h"
#include "race/ZombieTruckController.h"
#include "scenes/RacerBuilder.h"

using namespace engine;
using namespace scenes;

namespace {

struct RacerBuilderTest : ::testing::Test {
  World world{std::make_unique<ManualClock>()};
  // One copy shared by the whole test program, hence const: a change made by one test would reach
  // the others.
  const GameData& data = scenes_test::ShippedData();
  RacerBuilderTest() { Log::SetConsoleLevel(LogLevel::Error); }
  ~RacerBuilderTest() override {
    // Assets are global, so channels fetched by one test are dropped before the next one starts.
    Assets::Clear();
    Log::SetConsoleLevel(LogLevel::Info);
  }
};

// True only when a clip and a controller parameter both carry this name. The animator must already
// have a controller, as it is dereferenced here.
bool HasClipAndTrigger(const Animator& anim, const std::string& name) {
  const auto clips = anim.clips();
  const bool clip = std::any_of(clips.begin(), clips.end(), [&](const auto& c) { return c.name == name; });
  const auto& params = anim.controller()->parameters;
  const bool param = std::any_of(params.begin(), params.end(), [&](const auto& p) { return p.name == name; });
  return clip && param;
}

// Which motion controller a shape object carries.
std::string ControllerOf(const GameObject& shape) {
  // The first match in this order wins, so an object with two controllers would be reported under
  // the earlier one.
  if (shape.GetComponent<ShapeController>()) return "ShapeController";
  if (shape.GetComponent<CarController>()) return "CarController";
  if (shape.GetComponent<TankController>()) return "TankController";
  if (shape.GetComponent<ZombieTruckController>()) return "ZombieTruckController";
  if (shape.GetComponent<GliderController>()) return "GliderController";
  if (shape.GetComponent<HotBallonController>()) return "HotBallonController";
  if (shape.GetComponent<BoatController>()) return "BoatController";
  return "none";
}

TEST_F(RacerBuilderTest, EveryRacerHasEveryShapeReadyToRace) {
  // One channel serves all four racers, because the test only checks that the pointer arrives and
  // raises no event on it.
  auto& channel = Assets::Get<Vorning::TransformEventChannelSO>("PlayerShape");
  for (RacerKind kind : {RacerKind::Player, RacerKind::Blue, RacerKind::Green, RacerKind::Red}) {
    SCOPED_TRACE(RacerName(kind));
    RacerWiring wiring;
    wiring.shapeChannel = &channel;
    GameObject& racer = BuildRacer(world, data, kind, wiring, RacerStart(data, kind));
    // Null for a computer racer, which has no PlayerController. The branch below then points it at
    // the AIController, so the loop over the shapes works through the common base for both kinds.
    RacerShapes* shapes = racer.GetComponent<PlayerController>();
    if (kind != RacerKind::Player) {
      EXPECT_EQ(shapes, nullptr);
      auto* ai = racer.GetComponent<AIController>();
      ASSERT_NE(ai, nullptr);
      EXPECT_EQ(ai->IgnoreMe, data.tuning.probeIgnore);
      EXPECT_FLOAT_EQ(ai->actualTimeToSwitchShape.min, data.tuning.reactionMin);
      EXPECT_EQ(ai->m_OnAiShapeChangeEventSO.Get(), &channel);
      shapes = ai;
    } else {
      EXPECT_EQ(racer.GetComponent<PlayerController>()->animSpeeds.size(),
                static_cast<std::size_t>(kShapeCount));
    }
    for (const ShapeCatalogueEntry& e : ShapeCatalogue()) {
      // Entries without a field have no body, so there is no object to look up.
      if (!e.field) continue;
      GameObject* shape = shapes->ShapeObject(e.shape);
      ASSERT_NE(shape, nullptr) << ShapeName(e.shape);
      EXPECT_EQ(shape->name(), ShapeName(e.shape));
      // Shapes must be direct children of the root: the race harness finds the active shape among
      // the root's children and matches a finisher by its shape's parent.
      EXPECT_EQ(shape->transform().parent(), &racer.transform());
      EXPECT_EQ(shape->layer(), data.tuning.racerLayer);
      // Exactly one shape may be active at the start, since the harness takes the first active
      // child with a Rigidbody as the racer's current one.
      EXPECT_EQ(shape->activeSelf(), e.shape == Shapes::Human) << "the runner starts, the rest wait";
      EXPECT_NE(shape->GetComponent<Rigidbody>(), nullptr);
      EXPECT_NE(shape->GetComponent<Collider>(), nullptr);
      EXPECT_NE(ControllerOf(*shape), "none") << ShapeName(e.shape);
      auto* anim = shape->GetComponent<Animator>();
      ASSERT_NE(anim, nullptr);
      // Every shape needs this pair, while "Fall" below is asked of the runner alone.
      EXPECT_TRUE(HasClipAndTrigger(*anim, "ReverseTransition")) << ShapeName(e.shape);
      EXPECT_NE(shape->transform().Find("Model"), nullptr) << "what the animators move";
    }
    auto* runner = shapes->ShapeObject(Shapes::Human)->GetComponent<Animator>();
    EXPECT_TRUE(HasClipAndTrigger(*runner, "Fall"));
    // The runner starts on the ground, so its climbing flag must begin as false.
    EXPECT_FALSE(runner->GetBool("IsClimb"));
    EXPECT_NE(shapes->ShapeObject(Shapes::Human)->GetComponent<AudioSource>(), nullptr)
        << "the running sound";
  }
}

TEST_F(RacerBuilderTest, ShapesTakeTheTuningsSpeedsAndControllers) {
  // Empty wiring is enough to build a racer; channels and the player are not needed for what is
  // checked here.
  GameObject& racer = BuildRacer(world, data, RacerKind::Blue, {}, Vec3::zero);
  // Blue is a computer racer, so its shapes are reached through the AIController.
  const RacerShapes& s = *racer.GetComponent<AIController>();
  // Compared with the tuning and not with a literal, so a new speed in the data does not break the
  // test.
  EXPECT_FLOAT_EQ(s.ShapeObject(Shapes::Human)->GetComponent<ShapeController>()->speed,
                  data.tuning.shape(Shapes::Human).speed);
  EXPECT_FLOAT_EQ(s.ShapeObject(Shapes::Boat)->GetComponent<BoatController>()->speed,
                  data.tuning.shape(Shapes::Boat).speed);
  EXPECT_EQ(ControllerOf(*s.ShapeObject(Shapes::Car)), "CarController");
  EXPECT_EQ(ControllerOf(*s.ShapeObject(Shapes::Tank)), "TankController");
  EXPECT_EQ(ControllerOf(*s.ShapeObject(Shapes::ZombieTruck)), "ZombieTruckController");
  // The variants take their controller from the tuning, unlike the three fixed ones above. One
  // tuned to VehicleController::Tank must carry a TankController, one tuned to ZombieTruck a
  // ZombieTruckController, and any other value means a CarController.
  for (Shapes variant : {Shapes::Scooter, Shapes::SnowBus, Shapes::QuadBike, Shapes::HeavyBike}) {
    const char* expected = data.tuning.shape(variant).controller == VehicleController::Tank ? "TankController"
                           : data.tuning.shape(variant).controller == VehicleController::ZombieTruck
                               ? "ZombieTruckController"
                               : "CarController";
    EXPECT_EQ(ControllerOf(*s.ShapeObject(variant)), expected) << ShapeName(variant);
  }
  // The particle effects are references filled in by the builder, so a null here means the shape
  // was built without its effect.
  EXPECT_NE(s.ShapeObject(Shapes::Boat)->GetComponent<BoatController>()->waterBubblesParticle.Get(), nullptr);
  EXPECT_NE(s.ShapeObject(Shapes::Tank)->GetComponent<TankController>()->PaintEffect.Get(), nullptr);
  EXPECT_NE(s.ShapeObject(Shapes::ZombieTruck)->GetComponent<ZombieTruckController>()->particleEffect.Get(),
            nullptr);
}

TEST_F(RacerBuilderTest, EachRacerWearsItsColour) {
  // Pairs each racer with its palette entry. A name missing from the look file would throw from
  // color() instead of failing a comparison.
  for (auto [kind, colour] :
       {std::pair{RacerKind::Player, "Player"}, std::pair{RacerKind::Blue, "RacerBlue"},
        std::pair{RacerKind::Green, "RacerGreen"}, std::pair{RacerKind::Red, "RacerRed"}}) {
    // All four stand on the same spot, which does no harm because no frame is run and nothing can
    // collide.
    GameObject& racer = BuildRacer(world, data, kind, {}, Vec3::zero);
    // The path goes from the root through the shape and its animated "Model" to the painted part.
    // The car stands for the other shapes.
    Transform* body = racer.transform().Find("Car/Model/Body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->gameObject().GetComponent<MeshRenderer>()->material()->color(), data.look.color(colour))
        << RacerName(kind);
  }
}

TEST_F(RacerBuilderTest, TheTemplateBuildsTheSameRacerWhereItIsPlaced) {
  // The start position is given to Instantiate, not to the template, so one template can serve any
  // lane.
  GameObject& racer = world.Instantiate(RacerTemplate(data, RacerKind::Red, {}), {3.75f, 0.0f, 0.0f});
  EXPECT_EQ(racer.name(), "Racer_Red");
  EXPECT_NE(racer.GetComponent<AIController>(), nullptr);
  // A world x equal to the root's shows that the shape has no sideways offset of its own. 3.75 is
  // exact in binary, so rounding plays no part.
  EXPECT_FLOAT_EQ(racer.transform().Find("Human")->position().x, 3.75f) << "its shapes stand at its start";
  // The lane lookup and the start position must agree: the player's lane gives back the player,
  // and its start x is that lane's entry in the tuning.
  EXPECT_EQ(RacerInLane(data, data.tuning.playerLane), RacerKind::Player);
  EXPECT_FLOAT_EQ(RacerStart(data, RacerKind::Player).x, data.tuning.lanes[data.tuning.playerLane]);
}

}  // namespace
