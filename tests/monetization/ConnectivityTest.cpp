// The connectivity watchdog, the per-level checker and the listener on the manual clock, with the
// application's reachability set by the test: when the game freezes behind the panel, what a retry
// does online and offline, and when the reactions fire.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/AudioClip.h"
#include "audio/AudioSource.h"
#include "core/VoidEventChannelSO.h"
#include "engine/Engine.h"
#include "monetization/CheckInternet.h"
#include "monetization/InternetChecker.h"
#include "monetization/InternetListener.h"
#include "services/Application.h"

using engine::Application;
using engine::NetworkReachability;
using engine::Time;

namespace {

struct ConnectivityTest : ::testing::Test {
  engine::World world{std::make_unique<engine::ManualClock>()};
  CheckInternet* watchdog = nullptr;
  engine::GameObject* panel = nullptr;
  engine::AudioSource* tapSound = nullptr;

  ConnectivityTest() {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    Application::Reset();
  }
  ~ConnectivityTest() override { Application::Reset(); }

  static void Online(bool on) {
    Application::SetReachabilityOverride(
        on ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable, "test");
  }
  void StartWatchdog() {
    engine::World::ConstructionScope scope(world);
    panel = &world.CreateObject("NoInternetPanel");
    panel->SetActive(false);
    engine::GameObject& host = world.CreateObject("CheckInternet");
    tapSound = &host.AddComponent<engine::AudioSource>();
    tapSound->playOnAwake = false;
    tapSound->SetClip(engine::AudioClip::FromSamples("tap", std::vector<float>(100, 0.25f), 1000));
    watchdog = &host.AddComponent<CheckInternet>();
    watchdog->PanelToShow = panel;
  }
  void Run(double seconds) { world.RunFor(seconds); }
  bool Frozen() const { return Time::timeScale() == 0.0f; }
};

TEST_F(ConnectivityTest, OfflineAtLaunchTheGameFreezesBehindThePanelAfterFiveSeconds) {
  Online(false);
  StartWatchdog();
  Run(4.9);
  EXPECT_FALSE(Frozen());
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_TRUE(watchdog->Running);
  Run(0.2);
  EXPECT_TRUE(Frozen());
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_FALSE(watchdog->Running);
  EXPECT_EQ(watchdog->CurrentConnection, InternetConnection::NotConnected);
  EXPECT_FALSE(watchdog->IsNetConnected());

  Online(true);  // the network comes back without a tap: nothing changes
  Run(30.0);
  EXPECT_TRUE(Frozen());
  EXPECT_TRUE(panel->activeSelf());
}

TEST_F(ConnectivityTest, ANetworkLostDuringPlayIsNoticedAtTheNextTenSecondCheck) {
  Online(true);
  StartWatchdog();
  Run(5.1);
  EXPECT_FALSE(Frozen());
  EXPECT_EQ(watchdog->waitTime, 10.0f);
  EXPECT_TRUE(watchdog->IsNetConnected());
  Online(false);  // at 5.1 s: the next check is at 15 s
  Run(9.8);
  EXPECT_FALSE(Frozen());
  Run(0.2);
  EXPECT_TRUE(Frozen());
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(watchdog->CurrentConnection, InternetConnection::NotConnected);
}

TEST_F(ConnectivityTest, RetryOfflineKeepsTheGameFrozenAndOnlineResumesIt) {
  Online(false);
  StartWatchdog();
  Run(5.1);
  ASSERT_TRUE(Frozen());

  // Offline: the sound, the panel stays, the check ends again 0.1 s later.
  watchdog->Retry();
  EXPECT_TRUE(tapSound->isPlaying());
  EXPECT_TRUE(watchdog->retryClicked);
  EXPECT_TRUE(watchdog->Running);
  Run(0.2);
  EXPECT_TRUE(Frozen());
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_FALSE(watchdog->Running);
  EXPECT_FALSE(watchdog->retryClicked);

  // Online: unfrozen at once, the panel goes 0.1 s later; a second quick tap only sounds.
  Online(true);
  tapSound->Stop();
  watchdog->Retry();
  EXPECT_FALSE(Frozen());
  EXPECT_TRUE(panel->activeSelf());
  tapSound->Stop();
  watchdog->Retry();
  EXPECT_TRUE(tapSound->isPlaying());
  Run(0.2);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_TRUE(watchdog->Running);
  EXPECT_EQ(watchdog->CurrentConnection, InternetConnection::Connected);
  EXPECT_FALSE(watchdog->retryClicked);
  EXPECT_EQ(watchdog->waitTime, 10.0f);
  // One check chain only: the next check is 10 s on, not two of them.
  Online(false);
  Run(9.7);
  EXPECT_FALSE(Frozen());
  Run(0.4);
  EXPECT_TRUE(Frozen());
}

TEST_F(ConnectivityTest, TheCheckerReactsOncePerCompletedLevelByTheNetwork) {
  auto channel = std::make_unique<Vorning::VoidEventChannelSO>();
  Vorning::InternetChecker& checker = world.CreateObject("Checker").AddComponent<Vorning::InternetChecker>();
  std::vector<std::string> seen;
  checker.m_OnInternet.AddListener([&] { seen.push_back("online"); });
  checker.m_OnNoInternet.AddListener([&] { seen.push_back("offline"); });
  checker.m_OnLevelCompleteEventSO = channel.get();
  checker.gameObject().SetActive(false);  // subscribes when enabled
  checker.gameObject().SetActive(true);
  Online(true);
  channel->RaiseEvent();
  Online(false);
  channel->RaiseEvent();
  Application::SetReachabilityOverride(NetworkReachability::ReachableViaCarrierDataNetwork, "test");
  channel->RaiseEvent();
  checker.gameObject().SetActive(false);
  channel->RaiseEvent();
  EXPECT_EQ(seen, (std::vector<std::string>{"online", "offline", "online"}));
}

TEST_F(ConnectivityTest, TheListenerPollsOnRealTimeAndFiresExactlyOnce) {
  Online(false);
  Vorning::InternetListener& listener = world.CreateObject("Listener").AddComponent<Vorning::InternetListener>();
  std::vector<double> fired;
  listener.m_OnInternetConnected.AddListener([&] { fired.push_back(Time::unscaledTime()); });
  Time::SetTimeScale(0.0f);  // real time: a frozen game does not stop it
  Run(4.9);
  EXPECT_TRUE(fired.empty());
  Online(true);  // at 4.9 s: found at the poll of 6 s
  Run(10.0);
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_NEAR(fired[0], 6.0, 0.05);

  listener.gameObject().SetActive(false);  // enabled again: starts over
  listener.gameObject().SetActive(true);
  Run(2.1);
  EXPECT_EQ(fired.size(), 2u);
}

}  // namespace
