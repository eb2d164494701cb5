// The consent step on the offline consent service, by status, form and error: every outcome ends
// in "Splash" (once), errors are logged as errors; and the level events of FirebaseEventSender and
// FirebaseEventOnEnable with and without the bootstrap.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/RemoteEventNameSO.h"
#include "core/VoidEventChannelSO.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Trace.h"
#include "monetization/FirebaseEventOnEnable.h"
#include "monetization/FirebaseEventSender.h"
#include "monetization/UmpManager.h"
#include "monetization/firebasecall.h"
#include "prefs/Prefs.h"
#include "scene/SceneManager.h"
#include "services/Application.h"
#include "services/OfflineServices.h"
#include "services/Services.h"
#include "services/Settings.h"
#include "support/LogCapture.h"
#include "support/OfflineServices.h"

using engine::SceneManager;
using engine::World;
using engine::services::ConsentStatus;
using engine::services::OfflineBehaviour;
using engine::services::Services;
using nlohmann::json;

namespace {

// The registry, the offline behaviour, the trace and firebasecall are reached through statics, so
// they outlive a test. The constructor sets them up and the destructor puts them away again, so
// one test's settings do not reach the next. Derived fixtures can count on the services already
// running when their own members are built.
struct ConsentTest : ::testing::Test {
  World world{std::make_unique<engine::ManualClock>()};
  std::ostringstream trace;
  test::LogCapture logs;

  ConsentTest() {
    test::StartServices();
    firebasecall::ResetForTests();
    SceneManager::ClearRegistry();
    OfflineBehaviour().latencySeconds = 0.2;
    OfflineBehaviour().consentAcceptSeconds = 1.0;
    // The consent scene holds a single object with the UmpManager, and Splash is an empty marker.
    // Loading Splash is thus visible in the trace but starts no further work.
    SceneManager::Register("Consent", [](World& w) { w.CreateObject("UmpManager").AddComponent<UmpManager>(); });
    SceneManager::Register("Splash", [](World& w) { w.CreateObject("Splash"); });
    engine::Trace::Start(trace);
  }
  ~ConsentTest() override {
    // Tracing writes into the member stream, so it has to stop before that stream is destroyed.
    // The frame after it runs untraced.
    engine::Trace::Stop();
    world.Frame();
    SceneManager::ClearRegistry();
    firebasecall::ResetForTests();
    test::StopServices();
  }
  // Parses the whole trace text again on each call, so a result kept from an earlier call does not
  // grow. Emptying the stream with str("") makes later calls start from nothing.
  std::vector<json> Lines(const std::string& kind) const { return test::TraceLines(trace.str(), kind); }
  int SplashLoads() const {
    int n = 0;
    // The bool is added as 0 or 1. Because && stops early, "name" is read only on lines whose
    // event is "loaded"; operator[] on a const json needs the key to exist.
    for (const json& j : Lines("scene")) n += j["event"] == "loaded" && j["name"] == "Splash";
    return n;
  }
  // Gives the names of the consent calls in trace order. The privacy test relies on that order
  // when it compares an exact sequence.
  std::vector<std::string> Consent() const {
    std::vector<std::string> out;
    for (const json& j : Lines("service")) {
      if (j.value("service", "") == "consent") out.push_back(j.value("call", ""));
    }
    return out;
  }
};

// One row sets up the offline service and says what must follow. formShown means that show_form
// was called, not that it succeeded: the "show error" row has it true together with one logged
// error.
struct ConsentCase {
  const char* name;
  ConsentStatus status;
  bool formAvailable;
  const char* updateError;
  const char* loadError;
  const char* showError;
  bool formShown;
  int errors;
  const char* infoLine;  // the mended outcomes say why they go on ("" = none)
};

// GoogleTest finds this overload by argument lookup and prints the row's name in a failure, where
// it would otherwise dump the struct's bytes.
void PrintTo(const ConsentCase& c, std::ostream* os) { *os << c.name; }

struct ConsentByOutcome : ConsentTest, ::testing::WithParamInterface<ConsentCase> {};

TEST_P(ConsentByOutcome, EndsInSplashOnce) {
  const ConsentCase c = GetParam();
  // The behaviour is filled in before the scene loads, because the consent step starts with the
  // scene and reads these answers as it goes.
  OfflineBehaviour().consentStatus = c.status;
  OfflineBehaviour().consentFormAvailable = c.formAvailable;
  OfflineBehaviour().consentUpdateError = c.updateError;
  OfflineBehaviour().consentLoadError = c.loadError;
  OfflineBehaviour().consentShowError = c.showError;
  SceneManager::LoadScene("Consent");
  // Six seconds is far more than the 0.2 s waits and the 1.0 s answer need. The spare time
  // matters: a second load of Splash arriving late would still be counted below.
  world.RunFor(6.0);
  EXPECT_EQ(SplashLoads(), 1);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Splash");
  const auto calls = Consent();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "show_form") > 0, c.formShown) << ::testing::PrintToString(calls);
  EXPECT_EQ(static_cast<int>(logs.errors.size()), c.errors);
  // Tests the first character, so a row with an empty text skips the check.
  if (*c.infoLine) {
    EXPECT_TRUE(std::any_of(logs.infos.begin(), logs.infos.end(),
                            [&](const std::string& l) { return l.find(c.infoLine) != std::string::npos; }))
        << ::testing::PrintToString(logs.infos);
  }
}

// The settings' privacy choices: the consent given is forgotten (in what is kept too) and the
// same form asked again, without a scene change; answered, it is kept again. With nothing to ask
// (not required) it only says so.
TEST_F(ConsentTest, PrivacyChoicesForgetTheConsentGivenAndAskAgain) {
  namespace fs = std::filesystem;
  // The process id in the name keeps test processes running side by side from sharing one file.
  const fs::path kept = fs::path(::testing::TempDir()) / ("vorning_privacy_" + std::to_string(::getpid()) + ".json");
  fs::remove(kept);
  Services::KeepConsentAt(kept.string());
  OfflineBehaviour().latencySeconds = 0.2;
  OfflineBehaviour().consentAcceptSeconds = 1.0;
  SceneManager::LoadScene("Consent");
  world.RunFor(3.0);
  // ASSERT rather than EXPECT: without a consent obtained and written, the rest of the test would
  // have nothing to forget.
  ASSERT_EQ(Services::consent().consentStatus(), ConsentStatus::Obtained);
  ASSERT_TRUE(fs::exists(kept));
  // Remembers how many consent calls the first pass made, so that the calls of the second pass can
  // be cut out later.
  const std::size_t before = Consent().size();

  // The two requests share one counter. The second arrives while the first is under way and its
  // callback is dropped, so the count reaches 1 below, not 2.
  int done = 0;
  UmpManager::ShowPrivacyOptions([&] { ++done; });
  UmpManager::ShowPrivacyOptions([&] { ++done; });  // under way: nothing more
  // No frame has run since the request, so the file must be removed within the call itself and not
  // when the form is answered.
  EXPECT_FALSE(fs::exists(kept)) << "forgotten at once";
  // Update and load take 0.2 s each, so the form is up after about 0.4 s and stays for 1.0 s. At
  // 0.5 s it is showing and unanswered; at 2.0 s, after the next run, it is closed.
  world.RunFor(0.5);
  EXPECT_TRUE(UmpManager::formShowing());
  EXPECT_EQ(done, 0);
  world.RunFor(1.5);
  EXPECT_FALSE(UmpManager::formShowing());
  EXPECT_EQ(done, 1);
  EXPECT_EQ(Services::consent().consentStatus(), ConsentStatus::Obtained);
  EXPECT_TRUE(fs::exists(kept)) << "kept again";
  const auto calls = Consent();
  // Compares the calls after the first pass only. The sequence starts with "reset" and holds a
  // single round, which also shows that the second request added no calls of its own.
  EXPECT_EQ(std::vector<std::string>(calls.begin() + static_cast<std::ptrdiff_t>(before), calls.end()),
            (std::vector<std::string>{"reset", "request_update", "updated", "load_form", "form_loaded",
                                      "show_form", "form_closed"}));
  EXPECT_EQ(SplashLoads(), 1) << "the step's own load only";

  // With consent not required the callback must still come, or a caller waiting on it would hang.
  // The count goes from 1 to 2 although no form is put up.
  OfflineBehaviour().consentStatus = ConsentStatus::NotRequired;
  UmpManager::ShowPrivacyOptions([&] { ++done; });
  world.RunFor(2.0);
  EXPECT_EQ(done, 2);
  EXPECT_FALSE(Consent().back() == "show_form");
  EXPECT_TRUE(logs.errors.empty());
  // The path is held by the services and not by the fixture, so it is replaced before the file is
  // removed.
  Services::KeepConsentAt("");
  fs::remove(kept);
}

// Each error row stops at the step that fails: "no network" and "bad form" never reach show_form,
// while "window gone" fails after it. A form that loads with status unknown is not shown either;
// the step logs the reason and goes on.
INSTANTIATE_TEST_SUITE_P(
    ByStatusFormAndError, ConsentByOutcome,
    ::testing::Values(
        ConsentCase{"obtained", ConsentStatus::Obtained, true, "", "", "", false, 0, ""},
        ConsentCase{"not required", ConsentStatus::NotRequired, true, "", "", "", false, 0, ""},
        ConsentCase{"required, form shown", ConsentStatus::Required, true, "", "", "", true, 0, ""},
        ConsentCase{"update error", ConsentStatus::Required, true, "no network", "", "", false, 1, ""},
        ConsentCase{"load error", ConsentStatus::Required, true, "", "bad form", "", false, 1, ""},
        ConsentCase{"show error", ConsentStatus::Required, true, "", "", "window gone", true, 1, ""},
        // Nothing obtained and nothing to show: on to Splash all the same.
        ConsentCase{"required, no form", ConsentStatus::Required, false, "", "", "", false, 0, "without a consent form"},
        ConsentCase{"unknown, no form", ConsentStatus::Unknown, false, "", "", "", false, 0, "without a consent form"},
        ConsentCase{"unknown, form loaded", ConsentStatus::Unknown, true, "", "", "", false, 0,
                    "Consent form loaded with status unknown"}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores here, and names must stay unique.
      // "required, form shown" becomes "required__form_shown", with two underscores for the comma
      // and the space. The cast to unsigned char is needed because isalnum is undefined for
      // negative values.
      std::string n = info.param.name;
      std::replace_if(n.begin(), n.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
      return n;
    });

TEST_F(ConsentTest, RequestCarriesTheTestDevices) {
  // The request is built by a static call, so it can be checked without loading the scene.
  const auto request = UmpManager::ConsentRequest();
  EXPECT_FALSE(request.tagForUnderAgeOfConsent);
  EXPECT_EQ(request.debug.geography, engine::services::DebugGeography::EEA);
  // Stops the test on a wrong size, since the two lines after it index the list.
  ASSERT_EQ(request.debug.testDeviceHashedIds.size(), 2u);
  EXPECT_EQ(request.debug.testDeviceHashedIds[0], "");
  EXPECT_EQ(request.debug.testDeviceHashedIds[1], Services::consentTestDeviceId());
}

// ---- level events ----

struct LevelEventsTest : ConsentTest {
  Vorning::VoidEventChannelSO& start = engine::Assets::Get<Vorning::VoidEventChannelSO>("GameStart");
  Vorning::VoidEventChannelSO& complete = engine::Assets::Get<Vorning::VoidEventChannelSO>("LevelComplete");
  // Runs before the base destructor, so the world gets one more frame with the channels still in
  // place, and the assets are cleared before the services stop.
  ~LevelEventsTest() override {
    world.Frame();
    engine::Assets::Clear();
  }
  // Flattens each analytics line to "service call name", which lets a test compare order, receiver
  // and event name in one go.
  std::vector<std::string> Events() const {
    std::vector<std::string> out;
    for (const json& j : Lines("analytics")) out.push_back(j["service"].get<std::string>() + " " +
                                                          j["call"].get<std::string>() + " " +
                                                          j["name"].get<std::string>());
    return out;
  }
  Vorning::FirebaseEventSender& Sender() {
    // The channels are assigned while the construction scope is open; it closes when the method
    // returns.
    World::ConstructionScope scope(world);
    auto& s = world.CreateObject("Events").AddComponent<Vorning::FirebaseEventSender>();
    s.onGameStart = &start;
    s.onGameComplete = &complete;
    return s;
  }
  void Bootstrap() {
    {
      World::ConstructionScope scope(world);
      world.CreateObject("Firebase").AddComponent<firebasecall>();
    }
    // Half a second lets the bootstrap finish with the 0.2 s latency. Its own lines are then
    // wiped, so Events() holds just what the test raises afterwards.
    world.RunFor(0.5);
    trace.str("");
  }
};

TEST_F(LevelEventsTest, StartAndCompleteWithTheStoredLevel) {
  engine::Prefs::SetInt("Demo_Levels", 4);
  Bootstrap();
  auto& sender = Sender();
  // The stored level is checked only after this frame.
  world.Frame();
  EXPECT_EQ(sender.currLevel, 4);
  start.RaiseEvent();
  complete.RaiseEvent();
  EXPECT_EQ(Events(), (std::vector<std::string>{"event_analytics log_event level_start_4",
                                                "game_analytics progression level_start_4",
                                                "event_analytics log_event level_completed_4",
                                                "game_analytics progression level_completed_4"}));
  const auto lines = Lines("analytics");
  // Every raised event gives two lines, one per service, so the odd indexes are the game_analytics
  // ones: 1 is the start with status 1, 3 the completion with status 2.
  EXPECT_EQ(lines[1]["status"], 1);
  EXPECT_EQ(lines[3]["status"], 2);
  // Disabled, it hears nothing.
  trace.str("");
  // Raising the same channel again shows that the sender no longer listens once its object is
  // inactive.
  sender.gameObject().SetActive(false);
  start.RaiseEvent();
  EXPECT_TRUE(Events().empty());
}

TEST_F(LevelEventsTest, NothingWithoutTheBootstrap) {
  // The sender is wired as in the test above and the channels are raised as well. The missing
  // bootstrap is the one difference, and it is enough to keep the trace empty.
  Sender();
  world.Frame();
  start.RaiseEvent();
  complete.RaiseEvent();
  EXPECT_TRUE(Events().empty());
}

TEST_F(LevelEventsTest, EventOnEnableByDesignerName) {
  Vorning::RemoteEventNameSO name;
  // The spaces and capitals are deliberate: the event must go out trimmed and in lower case, as
  // "shop_opened".
  name.m_EventName = "  Shop_Opened ";
  auto make = [&] {
    World::ConstructionScope scope(world);
    engine::GameObject& o = world.CreateObject("Screen");
    // The object is switched off before the component is added, so the name is set by the time
    // SetActive(true) enables it for the first time.
    o.SetActive(false);
    o.AddComponent<Vorning::FirebaseEventOnEnable>().m_EventNameSO = &name;
    return &o;
  };
  engine::GameObject* screen = make();
  screen->SetActive(true);
  EXPECT_TRUE(Events().empty());  // no bootstrap yet
  // Off first, because the event belongs to the change to enabled; activating an object that is
  // already active would be no such change.
  screen->SetActive(false);
  Bootstrap();
  screen->SetActive(true);
  EXPECT_EQ(Events(), (std::vector<std::string>{"event_analytics log_event shop_opened",
                                                "game_analytics ad max_inter_show"}));
  EXPECT_EQ(Lines("analytics")[1]["sdk_name"], "max");
  EXPECT_EQ(Lines("analytics")[1]["type"], "Interstitial");
}

}  // namespace
