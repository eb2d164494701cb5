#pragma once
// What the economy's component tests share: a world on a manual clock of 0.1 s frames and a fresh
// in-memory preferences store, a canvas, the wallet on its two channels, an ads front that records
// what it is asked, and the reward dispatch back to its start (grants and index).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/EventChannels.h"
#include "core/VoidEventChannelSO.h"
#include "economy/EconomySO.h"
#include "engine/Engine.h"
#include "graphics/Screen.h"
#include "monetization/AdHandoffs.h"
#include "monetization/AdsFront.h"
#include "monetization/Data_Tallowick.h"
#include "prefs/Prefs.h"
#include "prefs/PrefsStore.h"
#include "support/LogCapture.h"
#include "support/RewardedAds.h"
#include "ui/Ui.h"

namespace economytest {

// The shared rewarded-ads front; the dispatch hands out the reward when the test says so (Watch).
struct FakeAds : test::RewardedAds {
  // The viewer earned the reward of the ad on screen.
  static void Watch() { Data_Tallowick::RewardedAdWatched(); }
};

struct EconomyFixture : ::testing::Test {
  engine::World world{std::make_unique<engine::ManualClock>(0.1)};
  engine::Canvas* canvas = nullptr;
  Vorning::EconomySO& wallet = engine::Assets::Get<Vorning::EconomySO>("Economy");
  Vorning::StringEventChannelSO& cashText = engine::Assets::Get<Vorning::StringEventChannelSO>("CashText");
  Vorning::VoidEventChannelSO& cashChanged = engine::Assets::Get<Vorning::VoidEventChannelSO>("OnCashChange");
  std::vector<std::string> texts;  // what the cash text channel delivered
  FakeAds ads;
  test::LogCapture logs;

  EconomyFixture() {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    engine::Screen::SetSize(540, 960);
    engine::Time::SetTimeScale(1.0f);
    engine::Prefs::Install(engine::PrefsStore::OpenInMemory());
    Data_Tallowick::ResetForTests();
    AdHandoffs::Reset();
    Vorning::AdsFront::SetLookup([this] { return static_cast<Vorning::AdsFront*>(&ads); });
    wallet.m_CashUpdateEventSO = &cashText;
    wallet.m_OnCashChangeEventSO = &cashChanged;
    cashText.Sub(Vorning::Handler<std::string>([this](const std::string& s) { texts.push_back(s); }));
    canvas = &engine::CreateCanvas(world);
  }
  ~EconomyFixture() override {
    Vorning::AdsFront::SetLookup({});
    Data_Tallowick::ResetForTests();
    engine::Time::SetTimeScale(1.0f);
    engine::Prefs::Close();
    engine::Assets::Clear();
    engine::Log::SetConsoleLevel(engine::LogLevel::Info);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame();
  }
  // Frames until `seconds` of real time have passed (0.1 s each).
  void Seconds(double seconds) { Frames(static_cast<int>(seconds * 10.0 + 0.5)); }
};

}  // namespace economytest
