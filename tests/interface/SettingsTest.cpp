/*
 * Checks that the stored settings, the four event channels, the on-screen controls and the
 * engine's audio and haptics stay in step. Build binds the controls and Settings to shared channel
 * assets, and Start adds one frame. Most tests then act at one end, by a tap, typing or a raise,
 * and read the results at the others. Values that Settings should find in the store have to be
 * written before Start. Store, volume, services, time scale and assets are process-wide, so the
 * fixture sets or resets them around each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "audio/AudioListener.h"
#include "audio/AudioSource.h"
#include "core/EventChannels.h"
#include "core/SoundManager.h"
#include "core/VibSO.h"
#include "engine/Engine.h"
#include "graphics/Screen.h"
#include "interface/InputStringEventChannelBinder.h"
#include "interface/Settings.h"
#include "interface/ToggleBoolEventChannelBinder.h"
#include "prefs/Prefs.h"
#include "services/Feedback.h"
#include "services/Services.h"
#include "ui/Ui.h"

using namespace Vorning;
using engine::Assets;
using engine::GameObject;
using engine::Prefs;
using engine::World;
using engine::services::Services;

namespace {

// A settings screen (three toggles and the name field, two-way bound) and Settings on the same
// four channels, with a music source; a fresh in-memory store per test.
struct SettingsTest : ::testing::Test {
  World world{std::make_unique<engine::ManualClock>(0.1)};
  engine::Canvas* canvas = nullptr;
  Settings* settings = nullptr;
  engine::AudioSource* music = nullptr;
  engine::Toggle* sound = nullptr;
  engine::Toggle* musicToggle = nullptr;
  engine::Toggle* haptic = nullptr;
  engine::InputField* name = nullptr;

  SettingsTest() {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    engine::Screen::SetSize(540, 960);
    Prefs::Install(engine::PrefsStore::OpenInMemory());
    Services::Reset();
    engine::AudioListener::SetVolume(1.0f);
    canvas = &engine::CreateCanvas(world);
  }
  // Puts process-wide state back: a test that ends with the listener at 0 or the time scale at 0
  // would otherwise pass that on to the next one.
  ~SettingsTest() override {
    engine::AudioListener::SetVolume(1.0f);
    engine::Time::SetTimeScale(1.0f);
    engine::Log::SetConsoleLevel(engine::LogLevel::Info);
    Services::Reset();
    Assets::Clear();
  }

  template <class C>
  C& Channel(const std::string& key) {
    // Looked up by key on each call. The tests rely on one key giving one object, so that a raise
    // from a test reaches the controls bound in Build.
    auto& c = Assets::Get<C>(key);
    // Set before the channel is handed out, so it is in place when Build passes the channel to a
    // binder or to Settings.
    c.m_RaiseOnSubChange = true;
    return c;
  }
  BoolEventChannelSO& SoundChannel() { return Channel<BoolEventChannelSO>("SoundToggle"); }
  BoolEventChannelSO& MusicChannel() { return Channel<BoolEventChannelSO>("MusicToggle"); }
  BoolEventChannelSO& HapticChannel() { return Channel<BoolEventChannelSO>("HapticToggle"); }
  StringEventChannelSO& NameChannel() { return Channel<StringEventChannelSO>("UserName"); }

  void Build() {
    // Spans the whole of Build, so the channel fields assigned after each AddComponent are filled
    // in by the time the scope closes.
    World::ConstructionScope scope(world);
    float y = 600.0f;  // one under the other, so a tap finds each
    auto toggle = [&](const char* path, BoolEventChannelSO& channel, bool shown) {
      engine::Toggle& t = engine::CreateToggle(canvas->transform(), path, path, shown);
      engine::RectTransform::Of(t.gameObject()).SetAnchoredPosition({0.0f, y});
      // Gives 600, 400 and 200 for the three toggles. The lambda captures y by reference, so the
      // step carries over from call to call; the name field is placed separately at -200.
      y -= 200.0f;
      t.gameObject().AddComponent<ToggleBoolEventChannelBinder>().m_BoolEventChannelSO = &channel;
      return &t;
    };
    // The toggles start the other way round, so the test sees the stored state reach them.
    sound = toggle("Sound", SoundChannel(), !Settings::SoundOn());
    musicToggle = toggle("Music", MusicChannel(), !Settings::MusicOn());
    haptic = toggle("Haptic", HapticChannel(), !Settings::HapticOn());
    name = &engine::CreateInputField(canvas->transform(), "Name");
    engine::RectTransform::Of(name->gameObject()).SetAnchoredPosition({0.0f, -200.0f});
    name->gameObject().AddComponent<InputStringEventChannelBinder>().m_StringEventChannelSO = &NameChannel();
    GameObject& o = world.CreateObject("Settings");
    music = &o.AddComponent<engine::AudioSource>();
    settings = &o.AddComponent<Settings>();
    // Settings gets the same channel objects as the binders, which is what joins the two sides:
    // neither holds a pointer to the other.
    settings->m_SoundToggler = &SoundChannel();
    settings->m_MusicToggler = &MusicChannel();
    settings->m_HapticToggler = &HapticChannel();
    settings->m_UsernameInputEventSO = &NameChannel();
    settings->m_MusicAudioSource = music;
  }
  void Start() {
    Build();
    world.Frame();
  }
};

TEST_F(SettingsTest, FirstStartShowsAndStoresTheDefaults) {
  Start();
  EXPECT_TRUE(sound->isOn());
  EXPECT_TRUE(musicToggle->isOn());
  EXPECT_TRUE(haptic->isOn());
  EXPECT_EQ(name->text(), "YOU");
  // The fallback of -1 tells a written default from a missing key, which would read -1 instead of
  // 1.
  EXPECT_EQ(Prefs::GetInt("Settings_Sound", -1), 1);
  EXPECT_EQ(Prefs::GetInt("Settings_Music", -1), 1);
  EXPECT_EQ(Prefs::GetInt("Settings_Haptic", -1), 1);
  EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1.0f);
  EXPECT_FLOAT_EQ(music->volume(), 1.0f);
  EXPECT_TRUE(Services::haptics().hapticsActive());
}

TEST_F(SettingsTest, StoredStateReachesTheScreenAndIsApplied) {
  Prefs::SetInt("Settings_Sound", 0);
  Prefs::SetInt("Settings_Music", 7);  // anything but 1 is off
  Prefs::SetInt("Settings_Haptic", 0);
  // An empty string is a stored value, unlike a missing key, for which the first-start test sees
  // YOU.
  Prefs::SetString("Settings_UserName", "");
  Start();
  EXPECT_FALSE(sound->isOn());
  EXPECT_FALSE(musicToggle->isOn());
  EXPECT_FALSE(haptic->isOn());
  EXPECT_EQ(name->text(), "") << "an empty stored name reads back empty";
  EXPECT_EQ(Prefs::GetInt("Settings_Music", -1), 0) << "written back as 0";
  EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.0f);
  EXPECT_FLOAT_EQ(music->volume(), 0.0f);
  EXPECT_FALSE(Services::haptics().hapticsActive());
}

TEST_F(SettingsTest, SoundOffSilencesTheMusicWhileTheMusicSwitchReadsOn) {
  Start();
  // The path is made of the canvas name and the name Build gave the toggle, so renaming either
  // means changing the taps too.
  engine::EventSystem::Of(world).TapPath("Canvas/Sound");
  EXPECT_FALSE(sound->isOn());
  EXPECT_TRUE(musicToggle->isOn());
  EXPECT_EQ(Prefs::GetInt("Settings_Sound", -1), 0);
  EXPECT_EQ(Prefs::GetInt("Settings_Music", -1), 1);
  // The sound switch acts on the listener and the music switch on the source, so the listener
  // falls to 0 while the source and its stored 1 stay as they were.
  EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.0f);
  EXPECT_FLOAT_EQ(music->volume(), 1.0f) << "the music source keeps its own volume";
  engine::EventSystem::Of(world).TapPath("Canvas/Music");
  EXPECT_FLOAT_EQ(music->volume(), 0.0f);
  EXPECT_EQ(Prefs::GetInt("Settings_Music", -1), 0);
}

TEST_F(SettingsTest, VibrationOffFromAnyComponentStoresAndSwitchesHapticsOff) {
  Start();
  // Raised on the channel instead of tapped, so both Settings and the toggle's binder have to
  // react as listeners.
  HapticChannel().RaiseEvent(false);
  EXPECT_EQ(Prefs::GetInt("Settings_Haptic", -1), 0);
  EXPECT_FALSE(Services::haptics().hapticsActive());
  EXPECT_FALSE(haptic->isOn()) << "the bound toggle follows";
}

TEST_F(SettingsTest, TheNameIsStoredAsTyped) {
  Start();
  engine::EventSystem& events = engine::EventSystem::Of(world);
  events.TapPath("Canvas/Name");
  // Three backspaces remove the default YOU, so the stored text is just what is typed next.
  for (int i = 0; i < 3; ++i) events.PressKey(engine::Key::Backspace);
  events.TypeText(" Ada ");
  // The spaces at both ends are part of the expected value: nothing is trimmed on the way to the
  // store.
  EXPECT_EQ(Prefs::GetString("Settings_UserName", "?"), " Ada ");
  // " Ada " has five characters, so five backspaces empty the field.
  for (int i = 0; i < 5; ++i) events.PressKey(engine::Key::Backspace);
  EXPECT_EQ(Prefs::GetString("Settings_UserName", "?"), "");
  EXPECT_TRUE(Prefs::HasKey("Settings_UserName"));
  EXPECT_EQ(Settings::ShownName(Settings::UserName()), "YOU") << "a name tag shows YOU for none";
}

TEST_F(SettingsTest, AfterDestroyRaisesAreNoLongerStored) {
  Start();
  world.Destroy(settings->gameObject());
  world.Frame();
  SoundChannel().RaiseEvent(false);
  // Start stored the default 1; a listener that was still subscribed would have turned it into 0.
  EXPECT_EQ(Prefs::GetInt("Settings_Sound", -1), 1);
}

TEST_F(SettingsTest, SetTimeScaleFreezesGameTime) {
  Start();
  settings->SetTimeScale(0.0f);
  double before = engine::Time::time();
  // The manual clock still steps 0.1 s here, but scaled by 0 that adds nothing to game time.
  world.Frame();
  EXPECT_DOUBLE_EQ(engine::Time::time(), before);
}

// Haptics that count what they are asked to play.
struct CountingHaptics : engine::services::Haptics {
  bool active = true;
  int played = 0;
  void SetHapticsActive(bool a) override { active = a; }
  bool hapticsActive() const override { return active; }
  // Counts each call without looking at `active`, so a count that stands still shows that the
  // caller held back.
  void Haptic(engine::services::HapticTypes) override { ++played; }
};

TEST_F(SettingsTest, VibrationAssetPlaysOnlyWhileVibrationIsOn) {
  auto haptics = std::make_unique<CountingHaptics>();
  // Ownership moves to Services on the next line, so a plain pointer is kept for reading the
  // counter.
  CountingHaptics* counted = haptics.get();
  Services::Install(std::move(haptics));
  auto& vibrate = Assets::Get<VibSO>("Vibrate");
  vibrate.m_HapticType = HapticTypes::LightImpact;
  // Played before Start, with no Settings object and an empty store, so the missing key itself has
  // to count as on.
  vibrate.Play();
  EXPECT_EQ(counted->played, 1) << "on when nothing is stored";
  Start();
  HapticChannel().RaiseEvent(false);
  vibrate.Play();
  EXPECT_EQ(counted->played, 1);
  HapticChannel().RaiseEvent(true);
  vibrate.Play();
  EXPECT_EQ(counted->played, 2);
}

TEST_F(SettingsTest, SoundObjectAppliesTheStoredSwitchesWhenCreated) {
  Prefs::SetInt("Settings_Sound", 0);
  Prefs::SetInt("Settings_Music", 0);
  engine::AudioSource* source = nullptr;
  {
    World::ConstructionScope scope(world);
    GameObject& o = world.CreateObject("Sound");
    source = &o.AddComponent<engine::AudioSource>();
    // There is no Settings object in this test, so SoundManager alone has to bring the stored
    // zeros to the listener and to its source.
    o.AddComponent<SoundManager>().m_MusicSource = source;
  }
  // No frame has run, so both volumes must already be applied when the construction scope closes.
  EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.0f);
  EXPECT_FLOAT_EQ(source->volume(), 0.0f);
}

}  // namespace
