// What the window shows of the offline services, built in a headless world: the full-screen ad
// overlay with its countdown and close button, banners at their place, the consent form, the
// review panel and the toast; taps reach the services through the same buttons a player uses.

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "services/Application.h"
#include "services/ServiceScreen.h"
#include "services/Services.h"
#include "serviceui/ServiceViews.h"
#include "ui/Ui.h"

using namespace engine;
using namespace engine::services;

namespace {

// Each test builds its own world on a manual clock, so time moves only through Frame and RunFor.
// Services and Application are reached through static calls and outlive the world, so they are
// reset both before and after each test; otherwise one test's ads or consent answer could leak
// into the next.
struct ServiceViewsTest : ::testing::Test {
  World world{std::make_unique<ManualClock>()};
  GameObject* root = nullptr;

  ServiceViewsTest() {
    Services::Reset();
    Application::Reset();
    Log::SetConsoleLevel(LogLevel::Error);
    OfflineAds::SetCloseByItself(false);  // as in the window
    // Together with the switch above, this keeps an ad or panel open until its button is tapped.
    // The tests lean on it: a 3 s ad is still up after 5 s, and the review panel is still
    // unanswered after 5 s.
    ServiceScreen::SetWaitsForPlayer(true);
    root = &InstallServiceViews(world);
    world.Frame();
  }
  ~ServiceViewsTest() override {
    Services::Reset();
    Application::Reset();
  }
  // Looks the path up below the root that InstallServiceViews returned, and gives null when
  // nothing is there.
  GameObject* Object(std::string_view path) {
    Transform* t = root->transform().Find(path);
    return t ? &t->gameObject() : nullptr;
  }
  // False for a missing object as well as for an inactive one. The tests therefore also assert the
  // same path as up at some point, which shows that the path itself is right.
  bool Up(std::string_view path) {
    GameObject* o = Object(path);
    return o && o->activeInHierarchy();
  }
  // A missing object or one without a Text gives an empty string, so a wrong path shows up as a
  // failed comparison and not as a null dereference.
  std::string TextOf(std::string_view path) {
    GameObject* o = Object(path);
    Text* t = o ? o->GetComponent<Text>() : nullptr;
    return t ? t->text() : "";
  }
  // TapPath needs the canvas name in front, unlike Object: "AdOverlay/Close" is tapped as
  // "ServiceCanvas/AdOverlay/Close".
  void Tap(std::string_view path) { EventSystem::Of(world).TapPath("ServiceCanvas/" + std::string(path)); }
};

TEST_F(ServiceViewsTest, AShownAdIsAnOverlayWithCountdownAndCloseButtonThatEndsItEarly) {
  OfflineAds::behaviour().lengthSeconds[static_cast<int>(AdFormat::Rewarded)] = 10.0;
  auto ad = Services::direct().CreateRewarded("unit-1");
  int rewards = 0, closed = 0;
  ad->userEarnedReward.Subscribe([&](const DirectReward&) { ++rewards; });
  ad->closed.Subscribe([&] { ++closed; });
  ad->LoadAd({});
  world.RunFor(1.0);
  // Loading alone must not bring the overlay up; only Show does.
  EXPECT_FALSE(Up("AdOverlay"));
  ad->Show();
  world.RunFor(2.0);
  ASSERT_TRUE(Up("AdOverlay"));
  EXPECT_EQ(TextOf("AdOverlay/Ad/Network"), "Direct network");
  EXPECT_EQ(TextOf("AdOverlay/Ad/Format"), "Rewarded ad · unit-1");
  // The 10 s length minus the 2 s played leaves 8.
  EXPECT_EQ(TextOf("AdOverlay/Ad/Countdown"), "Reward in 8 s");
  // The overlay takes the pointer: a tap in the middle hits the ad, not what is below.
  Canvas& game = CreateCanvas(world, "Canvas");
  Button& below = CreateButton(game.transform(), "Below", "Below", {1080, 1920});
  int belowClicks = 0;
  below.onClick.AddListener([&] { ++belowClicks; });
  world.Frame();
  EventSystem::Of(world).TapPath("Canvas/Below");
  EXPECT_EQ(belowClicks, 0);

  Tap("AdOverlay/Close");
  world.RunFor(0.1);
  EXPECT_FALSE(Up("AdOverlay"));
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(rewards, 0);  // closed before its end
}

// The reward comes when the ad reaches its end, not when it is closed. The run of 5 s goes 2 s
// past the 3 s length, so the reward is counted while the overlay still waits, and the tap on
// Close must not add a second one.
TEST_F(ServiceViewsTest, AtTheEndARewardedAdSaysSoAndWaitsForTheCloseButton) {
  OfflineAds::behaviour().lengthSeconds[static_cast<int>(AdFormat::Rewarded)] = 3.0;
  MediationAds& m = Services::mediation();
  m.InitializeSdk();
  world.RunFor(1.0);
  int rewards = 0;
  m.rewarded.receivedReward.Subscribe(
      [&](const std::string&, const MediationReward&, const MediationAdInfo&) { ++rewards; });
  m.LoadRewardedAd("m-rew");
  world.RunFor(1.0);
  m.ShowRewardedAd("m-rew");
  world.RunFor(5.0);
  ASSERT_TRUE(Up("AdOverlay"));
  EXPECT_EQ(TextOf("AdOverlay/Ad/Countdown"), "Reward earned");
  EXPECT_EQ(rewards, 1);
  Tap("AdOverlay/Close");
  world.RunFor(0.1);
  EXPECT_FALSE(Up("AdOverlay"));
  EXPECT_EQ(rewards, 1);
}

TEST_F(ServiceViewsTest, BannersAreDrawnAtTheirPlaceAndSize) {
  auto banner = Services::direct().CreateBannerView("b", AdSize::Banner(), AdPosition::Top);
  banner->LoadAd({});
  world.RunFor(1.0);
  ASSERT_TRUE(Up("Banners/Banner0"));
  // The assertion above ends the test if the banner is missing, so the dereference here is reached
  // only with an existing object.
  RectTransform& rt = *Object("Banners/Banner0")->GetComponent<RectTransform>();
  // 540 x 960 pixels: 360 dp across, 3 canvas units per dp on the 1080-wide canvas.
  EXPECT_FLOAT_EQ(rt.sizeDelta().x, 960.0f);
  // The banner is 320 x 50 dp, so 320 * 3 = 960 across and 50 * 3 = 150 high.
  EXPECT_FLOAT_EQ(rt.sizeDelta().y, 150.0f);
  // Centred across the canvas: (1080 - 960) / 2 = 60 on each side. At the top the vertical offset
  // is 0.
  EXPECT_FLOAT_EQ(rt.anchoredPosition().x, 60.0f);
  EXPECT_FLOAT_EQ(rt.anchoredPosition().y, 0.0f);
  banner->Hide();
  world.Frame();
  EXPECT_FALSE(Up("Banners/Banner0"));
}

// The consent calls build on each other: Update first, then LoadForm, then Show on the form it
// delivers. Time has to run between them because the answers arrive through callbacks during later
// frames.
TEST_F(ServiceViewsTest, TheConsentFormAndReviewPanelAnswerThroughTheirButtons) {
  ConsentInformation& consent = Services::consent();
  consent.Update({}, [](std::optional<FormError>) {});
  world.RunFor(0.5);
  std::shared_ptr<ConsentForm> form;
  consent.LoadForm([&](std::shared_ptr<ConsentForm> f, std::optional<FormError>) { form = f; });
  world.RunFor(0.5);
  ASSERT_TRUE(form);
  bool answered = false;
  form->Show([&](std::optional<FormError>) { answered = true; });
  world.Frame();
  ASSERT_TRUE(Up("ConsentForm"));
  Tap("ConsentForm/Accept");
  world.RunFor(0.1);
  EXPECT_TRUE(answered);
  EXPECT_FALSE(Up("ConsentForm"));
  EXPECT_EQ(consent.consentStatus(), ConsentStatus::Obtained);

  auto request = Services::review().RequestReviewFlow();
  world.RunFor(0.5);
  // The launch takes the result of the finished request, hence the half second before it. Its task
  // stays open until Submit is tapped, however long the panel is up.
  auto launch = Services::review().LaunchReviewFlow(request->GetResult());
  world.RunFor(5.0);
  ASSERT_TRUE(Up("ReviewPanel"));
  EXPECT_FALSE(launch->isDone);
  Tap("ReviewPanel/Submit");
  world.RunFor(0.1);
  EXPECT_TRUE(launch->isDone);
  EXPECT_FALSE(Up("ReviewPanel"));

  Services::toast().Show("Reward hase added", Toast::kShort);
  world.Frame();
  ASSERT_TRUE(Up("Toast"));
  EXPECT_EQ(TextOf("Toast/Text"), "Reward hase added");
  // The toast needs no tap; 2.5 s is enough for a short one to go away by itself.
  world.RunFor(2.5);
  EXPECT_FALSE(Up("Toast"));
}

}  // namespace
