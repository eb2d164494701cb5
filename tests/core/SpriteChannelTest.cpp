/*
 * Raises one sprite and then null on a channel, and checks that the subscriber got both in order
 * and that the trace recorded the sprite's name and a JSON null.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/SpriteEventChannelSO.h"
#include "engine/Engine.h"

using namespace Vorning;

namespace {

TEST(SpriteChannel, SpritesArriveAsRaisedAndTraceByName) {
  auto icon = std::make_shared<const engine::Sprite>(nullptr, engine::Rect{}, engine::Vector4(0.0f),
                                                     "boat_icon", 100.0f);
  SpriteEventChannelSO channel;
  channel.SetName("ShapeIcon");
  std::vector<engine::SpritePtr> got;
  channel.Subscribe(Handler<engine::SpritePtr>([&](const engine::SpritePtr& s) { got.push_back(s); }));
  std::ostringstream out;
  engine::Trace::Start(out);
  channel.RaiseEvent(icon);
  channel.RaiseEvent(nullptr);
  engine::Trace::Stop();
  // Shared pointers compare by address, so this demands the very sprite that was raised, not an
  // equal copy.
  EXPECT_EQ(got, (std::vector<engine::SpritePtr>{icon, nullptr}));
  std::istringstream lines(out.str());
  std::vector<nlohmann::json> values;
  for (std::string line; std::getline(lines, line);) {
    auto j = nlohmann::json::parse(line);
    // Lines of other kinds or channels are skipped.
    if (j["kind"] == "channel" && j["name"] == "ShapeIcon") values.push_back(j["value"]);
  }
  EXPECT_EQ(values, (std::vector<nlohmann::json>{"boat_icon", nullptr}));
}

}  // namespace
