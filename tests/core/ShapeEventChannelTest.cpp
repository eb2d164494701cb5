/*
 * Raises a shape, then null, then the shape again through a response list, and compares two
 * records of those raises: what the subscriber received and what the trace wrote. Both are
 * attached before the first raise, and the trace is stopped before its text is parsed.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "core/ShapeEventChannelSO.h"

using namespace Vorning;

namespace {

struct ShapeEventChannelTest : ::testing::Test {
  ~ShapeEventChannelTest() override {
    engine::Trace::Stop();
    engine::Assets::Clear();
  }
};

TEST_F(ShapeEventChannelTest, ShapesArriveAsRaisedFromCodeAndResponseListsAndTraceByName) {
  auto& channel = engine::Assets::Get<ShapeEventChannelSO>("ChosenShape");
  auto& boat = engine::Assets::Get<ShapeSO>("BoatShape");
  // This differs from the asset name "BoatShape", so the expectations tell the two apart: the
  // subscriber reads "Boat", the trace carries "BoatShape".
  boat.m_shapeName = "Boat";
  std::vector<std::string> got;
  channel.Subscribe(Handler<ShapeSO*>([&](ShapeSO* s) { got.push_back(s ? s->ShapeName() : "-"); }));
  std::ostringstream out;
  engine::Trace::Start(out);
  channel.RaiseEvent(&boat);
  channel.RaiseEvent(nullptr);
  engine::ResponseList response;  // a button wired to raise the boat
  response.Add(&channel, "RaiseEvent", engine::Ref<engine::Object>(&boat));
  response.Invoke();
  engine::Trace::Stop();
  EXPECT_EQ(got, (std::vector<std::string>{"Boat", "-", "Boat"}));
  std::istringstream lines(out.str());
  std::vector<nlohmann::json> values;
  for (std::string line; std::getline(lines, line);) {
    auto j = nlohmann::json::parse(line);
    if (j["kind"] == "channel" && j["name"] == "ChosenShape") values.push_back(j["value"]);
  }
  EXPECT_EQ(values, (std::vector<nlohmann::json>{"BoatShape", nullptr, "BoatShape"}));
}

}  // namespace
