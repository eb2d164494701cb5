// Unlock rewards: a step per showing, the stored entry and count, the countdown of the covered
// percentage, the unlock and the list starting again.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "EconomyFixture.h"
#include "economy/UnlockRewardSystem.h"

using namespace Vorning;
using economytest::EconomyFixture;
using engine::GameObject;
using engine::Prefs;

namespace {

TEST(UnlockPercentage, IsWhatStaysCovered) {
  EXPECT_FLOAT_EQ(UnlockRewardSystem::CoveredPercentage(1, 4), 75.0f);
  EXPECT_FLOAT_EQ(UnlockRewardSystem::CoveredPercentage(2, 4), 50.0f);
  EXPECT_FLOAT_EQ(UnlockRewardSystem::CoveredPercentage(3, 4), 25.0f);
  EXPECT_FLOAT_EQ(UnlockRewardSystem::CoveredPercentage(0, 4), 0.0f);
  EXPECT_NEAR(UnlockRewardSystem::CoveredPercentage(1, 3), 66.667f, 1e-3f);
  EXPECT_NEAR(UnlockRewardSystem::CoveredPercentage(2, 3), 33.333f, 1e-3f);
  EXPECT_FLOAT_EQ(UnlockRewardSystem::CoveredPercentage(0, 1), 0.0f);
}

// The unlock panel on a fresh store, its texts and buttons recorded.
struct UnlockTest : EconomyFixture {
  GameObject* object = nullptr;
  UnlockRewardSystem* unlock = nullptr;
  engine::Image* picture = nullptr;
  engine::Image* overlay = nullptr;
  engine::Text* label = nullptr;
  engine::Text* name = nullptr;
  GameObject* noThanks = nullptr;
  GameObject* get = nullptr;
  GameObject* ok = nullptr;
  int unlocks = 0;
  std::vector<std::string> labels;  // every text the label took, without repeats

  void Build(std::vector<int> required, bool active = true) {
    engine::World::ConstructionScope scope(world);
    object = &engine::CreateUiObject(canvas->transform(), "Unlock");
    picture = &engine::CreateImage(object->transform(), "Picture", {100, 100});
    overlay = &engine::CreateImage(object->transform(), "Overlay", {100, 100});
    label = &engine::CreateText(object->transform(), "Label", "");
    name = &engine::CreateText(object->transform(), "Name", "");
    noThanks = &engine::CreateUiObject(object->transform(), "NoThanks");
    get = &engine::CreateUiObject(object->transform(), "Get");
    ok = &engine::CreateUiObject(object->transform(), "Ok");
    unlock = &object->AddComponent<UnlockRewardSystem>();
    for (std::size_t i = 0; i < required.size(); ++i)
      unlock->m_UnlockItems.push_back({nullptr, required[i], "Reward" + std::to_string(i)});
    unlock->m_OriginalImg = picture;
    unlock->m_OverLayImg = overlay;
    unlock->m_UiTxt = label;
    unlock->m_ShapeNameTxt = name;
    unlock->noThanksBtnOnUnlock = noThanks;
    unlock->m_GetBtnObj = get;
    unlock->m_OkBtnObj = ok;
    unlock->OnUnlock.AddListener([this] { ++unlocks; });
    if (!active) object->SetActive(false);
  }
  // Frames until the showing's animations are over (1 s wait, 1 s countdown, the punch),
  // recording the label.
  void Play() {
    for (int i = 0; i < 25; ++i) {
      if (labels.empty() || labels.back() != label->text()) labels.push_back(label->text());
      world.Frame();
    }
    if (labels.back() != label->text()) labels.push_back(label->text());
  }
  void Show() {
    labels.clear();
    object->SetActive(false);
    object->SetActive(true);
    Play();
  }
  int StoredIndex() const { return Prefs::GetInt(UnlockRewardSystem::kUnlockItemKey, 0); }
  int StoredCount() const { return Prefs::GetInt(UnlockRewardSystem::kViewCountKey, -1); }
};

TEST_F(UnlockTest, TheFirstOfFourShowingsCountsDownFromOneHundredToSeventyFive) {
  Build({4});
  EXPECT_EQ(label->text(), "100%");
  EXPECT_EQ(name->text(), "Reward0");
  EXPECT_FLOAT_EQ(overlay->fillAmount(), 1.0f);
  EXPECT_EQ(StoredCount(), 1);  // written at the enabling
  EXPECT_EQ(StoredIndex(), 0);
  EXPECT_FALSE(ok->activeSelf());
  Play();
  // "100%" for the second on real time, then every value of the countdown with "% Completed".
  ASSERT_GE(labels.size(), 3u);
  EXPECT_EQ(labels[0], "100%");
  EXPECT_EQ(labels[1].substr(labels[1].size() - 11), "% Completed");
  EXPECT_EQ(labels.back(), "75% Completed");
  EXPECT_FLOAT_EQ(overlay->fillAmount(), 0.75f);
  EXPECT_TRUE(ok->activeSelf());
  EXPECT_FALSE(get->activeSelf());
  EXPECT_FALSE(noThanks->activeSelf());
  EXPECT_EQ(unlocks, 0);
}

struct SequenceCase {
  std::vector<int> required;            // the list
  int showings;
  std::vector<std::string> lastLabels;  // per showing, the label it ends on
  std::vector<int> index;               // the stored entry after each showing
  std::vector<int> count;               // the stored count after each showing
};
void PrintTo(const SequenceCase& c, std::ostream* os) {
  *os << "required";
  for (int r : c.required) *os << " " << r;
}

const std::string kUnlocked = "New Reward Unlocked";
const SequenceCase kSequences[] = {
    {{4, 2}, 6, {"75% Completed", "50% Completed", "25% Completed", kUnlocked, "50% Completed", kUnlocked},
     {0, 0, 0, 1, 1, 0}, {1, 2, 3, 0, 1, 0}},
    {{3}, 4, {"66% Completed", "33% Completed", kUnlocked, "66% Completed"}, {0, 0, 0, 0}, {1, 2, 0, 1}},
    {{1, 1, 1}, 4, {kUnlocked, kUnlocked, kUnlocked, kUnlocked}, {1, 2, 0, 1}, {0, 0, 0, 0}},
};

class UnlockSequence : public UnlockTest, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(UnlockSequence, EachShowingIsOneStepAndTheListStartsAgainAfterTheLast) {
  const SequenceCase& c = GetParam();
  Build(c.required, false);
  int expectedUnlocks = 0;
  for (int s = 0; s < c.showings; ++s) {
    SCOPED_TRACE(s);
    Show();
    EXPECT_EQ(labels.back(), c.lastLabels[s]);
    EXPECT_EQ(StoredIndex(), c.index[s]);
    EXPECT_EQ(StoredCount(), c.count[s]);
    const bool unlocked = c.lastLabels[s] == kUnlocked;
    if (unlocked) ++expectedUnlocks;
    EXPECT_EQ(unlocks, expectedUnlocks);
    EXPECT_EQ(get->activeSelf(), unlocked);
    EXPECT_EQ(noThanks->activeSelf(), unlocked);
    EXPECT_EQ(ok->activeSelf(), !unlocked);
    EXPECT_FLOAT_EQ(overlay->fillAmount(), unlocked ? 0.0f : overlay->fillAmount());
    // The punch is over: the picture at its own scale.
    EXPECT_FLOAT_EQ(picture->rectTransform().transform().localScale().x, 1.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(Unlock, UnlockSequence, ::testing::ValuesIn(kSequences));

TEST_F(UnlockTest, AStoredEntryPastTheEndOfAShortenedListStartsAgainAtTheFirst) {
  Prefs::SetInt(UnlockRewardSystem::kUnlockItemKey, 5);
  Prefs::SetInt(UnlockRewardSystem::kViewCountKey, 2);
  Build({4, 4});
  EXPECT_EQ(name->text(), "Reward0");
  EXPECT_EQ(StoredIndex(), 0);
  EXPECT_EQ(StoredCount(), 1);  // counted afresh for the first entry
  Play();
  EXPECT_EQ(labels.back(), "75% Completed");
  EXPECT_EQ(logs.warnings.size(), 1u);
}

TEST_F(UnlockTest, AStoredCountBeyondTheEntrysNeedWrapsIntoIt) {
  Prefs::SetInt(UnlockRewardSystem::kViewCountKey, 7);  // the entry needed more in another version
  Build({4});
  EXPECT_EQ(StoredCount(), 0);  // (7 + 1) % 4: this showing unlocks
  Play();
  EXPECT_EQ(labels.back(), kUnlocked);
}

TEST_F(UnlockTest, ShowingAgainMidAnimationCountsOneMoreAndEndsOnItsOwnResult) {
  Build({4});
  Frames(15);  // half way through the countdown to 75
  Show();
  EXPECT_EQ(StoredCount(), 2);
  EXPECT_EQ(labels.back(), "50% Completed");
}

TEST_F(UnlockTest, TheFirstSecondIsRealTimeAndTheCountdownGameTime) {
  engine::Time::SetTimeScale(0.0f);
  Build({4});
  Frames(11);
  EXPECT_EQ(label->text(), "100% Completed");  // the countdown has started, frozen at its start
  engine::Time::SetTimeScale(1.0f);
  Frames(12);
  EXPECT_EQ(label->text(), "75% Completed");
}

TEST_F(UnlockTest, AnEmptyListOrAnEntryNeedingNoShowingIsReportedNotACrash) {
  Build({});
  EXPECT_EQ(logs.errors.size(), 1u);
  Play();
  EXPECT_FALSE(ok->activeSelf());
  logs.errors.clear();
  unlock->m_UnlockItems.push_back({nullptr, 0, "Broken"});
  Show();
  EXPECT_EQ(logs.errors.size(), 1u);
  EXPECT_EQ(labels.back(), kUnlocked);
}

}  // namespace
