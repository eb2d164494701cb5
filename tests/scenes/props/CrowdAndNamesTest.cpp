/*
 * Checks how spectators take their crowd animation from an index, and how names are drawn from a
 * pool and raised on string channels. The crowd tests write idx on an AudienceController and read
 * it back from the Animator's "Idx" parameter and state. The faker tests hang a listening Label on
 * each of three channels, so a draw shows up both as a name per label and as an entry in one
 * shared order list. Both components act at the moment they are enabled, so a test either sets its
 * values before that moment or switches them off and on again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "PropFixture.h"
#include "animation/Animator.h"
#include "core/EventChannels.h"
#include "race/AudienceController.h"
#include "race/Faker.h"
#include "scenes/TrackProps.h"

using namespace engine;
using namespace props_test;

namespace {

// ---- AudienceController

struct CrowdCase {
  int idx;
  const char* state;
};

class AudienceTest : public PropTest, public ::testing::WithParamInterface<CrowdCase> {};

TEST_P(AudienceTest, PlaysTheCrowdAnimationOfItsIndex) {
  GameObject* fan;
  {
    // The scope holds enabling back until it closes, so the controller sees the idx written after
    // AddComponent. Without it, "Idx" would be taken from the default 0, as the next test shows.
    World::ConstructionScope scope(world);
    fan = &world.CreateObject("Fan");
    fan->AddComponent<Animator>(CrowdController());
    fan->AddComponent<AudienceController>().idx = GetParam().idx;
  }
  // Needs no frame, because the parameter is written on enabling; the animation state is checked
  // only after a frame has let the animator react.
  EXPECT_EQ(fan->GetComponent<Animator>()->GetInteger("Idx"), GetParam().idx);
  world.Frame();
  EXPECT_EQ(fan->GetComponent<Animator>()->currentState(), GetParam().state);
}

// The state doubles as the test's name suffix, so it must stay unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Cases, AudienceTest,
                         ::testing::Values(CrowdCase{0, "Idle"}, CrowdCase{1, "Cheer"}, CrowdCase{2, "Clap"}),
                         [](const auto& test) { return std::string(test.param.state); });

TEST_F(PropTest, SpectatorTakesItsIndexAgainEachTimeItIsEnabled) {
  GameObject& fan = world.CreateObject("Fan");
  auto& anim = fan.AddComponent<Animator>(CrowdController());
  // No construction scope here: the component is enabled inside AddComponent, so the idx of 1
  // written below comes too late and waits for the next enabling.
  auto& audience = fan.AddComponent<AudienceController>();
  EXPECT_EQ(anim.GetInteger("Idx"), 0);
  audience.idx = 1;
  world.Frame();
  EXPECT_EQ(anim.GetInteger("Idx"), 0);  // only when enabled
  fan.SetActive(false);
  fan.SetActive(true);
  EXPECT_EQ(anim.GetInteger("Idx"), 1);
  audience.idx = 2;
  // Toggling the component alone must work like toggling its whole object above.
  audience.SetEnabled(false);
  audience.SetEnabled(true);
  EXPECT_EQ(anim.GetInteger("Idx"), 2);
}

// Passes by getting through enabling and one frame without a crash; there is no result to compare.
TEST_F(PropTest, SpectatorWithoutAnAnimatorIsHarmless) {
  GameObject& fan = world.CreateObject("Fan");
  fan.AddComponent<AudienceController>().idx = 1;
  world.Frame();
  SUCCEED();
}

TEST_F(PropTest, CrowdMixesTheAnimationsAndComesToLifeWithItsLevel) {
  GameObject& level = world.CreateObject("Level");
  // Building under an inactive level keeps the spectators from being enabled until
  // SetActive(true).
  level.SetActive(false);
  GameObject& crowd =
      MakeCrowd(world, &level.transform(), {-7.0f, 0.5f, 10.0f}, 9, 1.2f, 90.0f, CrowdController(), 9);
  ASSERT_EQ(crowd.transform().childCount(), 9);
  level.SetActive(true);
  world.Frame();
  std::set<std::string> states;
  for (int k = 0; k < 9; ++k) {
    Transform* spectator = crowd.transform().GetChild(k);
    // Spectators stand 1.2 apart along z, from 10 for the first to 10 + 1.2 x 8 = 19.6 for the
    // last, and the 90 degree turn makes them face +x.
    EXPECT_TRUE(Near(spectator->position(), {-7.0f, 0.5f, 10.0f + 1.2f * static_cast<float>(k)}, 1e-4f));
    EXPECT_TRUE(Near(spectator->forward(), Vec3::right));
    Transform* fan = spectator->Find("Fan");
    ASSERT_NE(fan, nullptr);
    auto* audience = fan->GetComponent<AudienceController>();
    auto* anim = fan->GetComponent<Animator>();
    ASSERT_NE(audience, nullptr);
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->GetInteger("Idx"), audience->idx);
    EXPECT_EQ(fan->gameObject().layer(), 9);
    states.insert(anim->currentState());
  }
  // Set equality asks for both: each of the three animations occurs among the nine, and no other
  // state does.
  EXPECT_EQ(states, (std::set<std::string>{"Idle", "Cheer", "Clap"}));
}

TEST_F(PropTest, CrowdIsTheSameOnEveryBuild) {
  auto indexes = [&](GameObject& crowd) {
    std::vector<int> out;
    for (Transform* s : crowd.transform().children())
      out.push_back(s->Find("Fan")->GetComponent<AudienceController>()->idx);
    return out;
  };
  GameObject& a = MakeCrowd(world, nullptr, {0.0f, 0.0f, 0.0f}, 12, 1.0f, 0.0f, nullptr);
  // Changes the state of the shared generator between the two builds. Equal indexes then show that
  // a crowd's mix does not depend on that state, nor on its position.
  Random::Seed(99);
  GameObject& b = MakeCrowd(world, nullptr, {5.0f, 0.0f, 0.0f}, 12, 1.0f, 0.0f, nullptr);
  EXPECT_EQ(indexes(a), indexes(b));
}

// ---- Faker

TEST(FakerPool, HoldsTheHundredNamesInOrder) {
  const auto& pool = Faker::NamePool();
  ASSERT_EQ(pool.size(), 100u);
  const std::map<std::size_t, std::string_view> spots = {
      {0, "Aria"},    {1, "Isabella"}, {9, "Zoe"},     {21, "Aurora"}, {24, "Evangeline"},
      {35, "Aurora"}, {49, "Briar"},   {50, "Liam"},   {70, "Xavier"}, {84, "Orion"},
      {88, "Orion"},  {98, "Dorian"},  {99, "Finley"},
  };
  for (const auto& [index, name] : spots) EXPECT_EQ(pool[index], name) << "at " << index;
  // Only "Aurora" and "Orion" occur twice.
  std::map<std::string_view, int> counts;
  for (std::string_view n : pool) ++counts[n];
  // 96 names listed once and 2 listed twice make the 100 entries, hence 96 + 2 = 98 different
  // names.
  EXPECT_EQ(counts.size(), 98u);
  for (const auto& [name, count] : counts) {
    EXPECT_EQ(count, name == "Aurora" || name == "Orion" ? 2 : 1) << name;
  }
}

// Records what each channel raised, and in which order the channels were raised.
class FakerTest : public PropTest {
 protected:
  struct Label : Component {
    // Points at the fixture's list, which all labels share. OnName uses it unchecked, so it must
    // be set before the channel is raised.
    std::vector<std::string>* order = nullptr;
    std::string channel;
    std::vector<std::string> names;
    void OnName(std::string name) {
      names.push_back(name);
      order->push_back(channel);
    }
  };

  FakerTest() {
    for (int k = 0; k < 3; ++k) {
      const std::string name = "AiName" + std::to_string(k);
      auto& channel = Assets::Get<Vorning::StringEventChannelSO>(name);
      channels.emplace_back(&channel);
      auto& label = world.CreateObject("Label" + std::to_string(k)).AddComponent<Label>();
      label.order = &order;
      label.channel = name;
      channel.Sub({&label, &Label::OnName});
      labels.push_back(&label);
    }
  }

  std::vector<Ref<Vorning::StringEventChannelSO>> channels;
  std::vector<Label*> labels;
  std::vector<std::string> order;
};

TEST_F(FakerTest, RaisesOneNameFromThePoolOnEachChannelInListOrder) {
  // The faker is enabled while it is built, so the names have already been raised when MakeFaker
  // returns and no frame is needed.
  Faker& faker = MakeFaker(world, nullptr, channels);
  EXPECT_EQ(order, (std::vector<std::string>{"AiName0", "AiName1", "AiName2"}));
  const auto& pool = Faker::NamePool();
  for (Label* label : labels) {
    ASSERT_EQ(label->names.size(), 1u);
    EXPECT_NE(std::find(pool.begin(), pool.end(), label->names[0]), pool.end()) << label->names[0];
  }
  EXPECT_EQ(faker.fakeCharactersNames.size(), 100u);
}

TEST_F(FakerTest, DrawsNewNamesEveryTimeItIsEnabled) {
  Faker& faker = MakeFaker(world, nullptr, channels);
  for (int k = 0; k < 4; ++k) {
    faker.SetEnabled(false);
    faker.SetEnabled(true);
  }
  for (Label* label : labels) {
    // One name from the build and one from each of the four enablings.
    EXPECT_EQ(label->names.size(), 5u);
    // Repeats are allowed, so only five equal names would fail. With independent draws that has a
    // chance of about 1.6 in 100 million.
    EXPECT_GT(std::set<std::string>(label->names.begin(), label->names.end()).size(), 1u);
  }
}

TEST_F(FakerTest, TheSameSeedGivesTheSameNames) {
  Random::Seed(7);
  MakeFaker(world, nullptr, channels);
  Random::Seed(7);
  // The second faker raises on the same channels, so each label holds the first faker's name at
  // index 0 and the second's at index 1.
  MakeFaker(world, nullptr, channels);
  for (Label* label : labels) {
    ASSERT_EQ(label->names.size(), 2u);
    EXPECT_EQ(label->names[0], label->names[1]);
  }
}

// Uniform, independent draws: every entry about equally often (a name listed twice, twice as
// often), and two labels now and then alike.
TEST_F(FakerTest, DrawsAreUniformAndIndependent) {
  Faker& faker = MakeFaker(world, nullptr, {channels[0], channels[1]});
  constexpr int kRounds = 20000;
  // Starts at 1 because building the faker was already the first round; each label ends with
  // exactly kRounds names.
  for (int k = 1; k < kRounds; ++k) {
    faker.SetEnabled(false);
    faker.SetEnabled(true);
  }
  std::map<std::string, int> counts;
  int alike = 0;
  for (int k = 0; k < kRounds; ++k) {
    ++counts[labels[0]->names[static_cast<std::size_t>(k)]];
    alike += labels[0]->names[static_cast<std::size_t>(k)] == labels[1]->names[static_cast<std::size_t>(k)];
  }
  EXPECT_EQ(counts.size(), 98u);
  for (const auto& [name, count] : counts) {
    const int expected = name == "Aurora" || name == "Orion" ? 400 : 200;
    // The margin of 35 % allows 130 to 270 for a single name, about five standard deviations (some
    // 14 each), and 260 to 540 for a double one.
    EXPECT_NEAR(count, expected, expected * 0.35) << name;
  }
  // P(alike) = (96 + 2 x 4) / 10000 per round: about 208.
  EXPECT_NEAR(alike, 208, 80);
}

TEST_F(FakerTest, SkipsChannelsThatAreGone) {
  // The gap sits in the middle, so the test also shows that the loop goes on to the channel after
  // it.
  std::vector<Ref<Vorning::StringEventChannelSO>> list = {channels[0], nullptr, channels[2]};
  MakeFaker(world, nullptr, list);
  EXPECT_EQ(order, (std::vector<std::string>{"AiName0", "AiName2"}));
}

TEST_F(FakerTest, AnEmptyPoolRaisesNothing) {
  Faker& faker = MakeFaker(world, nullptr, channels);
  // The build has already raised three names; they must go, or the final check would see them.
  order.clear();
  // Empties the component's own list, which is what it draws from when enabled again.
  faker.fakeCharactersNames.clear();
  faker.SetEnabled(false);
  faker.SetEnabled(true);
  EXPECT_TRUE(order.empty());
}

// Built into an inactive level, it names the racers when the level is activated.
TEST_F(FakerTest, NamesTheRacersWhenItsLevelIsActivated) {
  GameObject& level = world.CreateObject("Level");
  level.SetActive(false);
  MakeFaker(world, &level.transform(), channels);
  EXPECT_TRUE(order.empty());
  level.SetActive(true);
  EXPECT_EQ(order.size(), 3u);
}

}  // namespace
