// The offline analytics, bootstrap, remote-configuration, consent, review, haptics and toast
// services through their public interfaces, on the manual clock.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "services/Application.h"
#include "services/EventLog.h"
#include "services/OfflineServices.h"
#include "services/ServiceScreen.h"
#include "services/Services.h"
#include "services/Settings.h"

using namespace engine;
using namespace engine::services;
namespace fs = std::filesystem;

namespace {

// Splits JSON lines into objects, keeping those of one kind, or all of them when kind is empty. It
// serves both the trace and the event log file. Blank lines are skipped; a malformed one throws
// and fails the test.
std::vector<nlohmann::json> Lines(const std::string& text, std::string_view kind = {}) {
  std::vector<nlohmann::json> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    nlohmann::json j = nlohmann::json::parse(line);
    if (kind.empty() || j["kind"] == kind) out.push_back(std::move(j));
  }
  return out;
}

// Puts the services on a world with a manual clock, so delays pass when a test calls Run or
// world.Frame. The world is a member, so it exists before the constructor body resets the services
// and is still alive when the destructor resets them.
struct ServicesTest : ::testing::Test {
  std::ostringstream trace;
  World world{std::make_unique<ManualClock>()};
  fs::path dir;

  ServicesTest() {
    Services::Reset();
    Application::Reset();
    Settings::Set(nlohmann::json::object());
    Log::SetConsoleLevel(LogLevel::Error);
    Trace::Start(trace);
    dir = fs::path(::testing::TempDir()) / ("vorning_services_" + std::to_string(getpid()));
    fs::create_directories(dir);
  }
  ~ServicesTest() override {
    Trace::Stop();
    Services::Reset();
    Application::Reset();
    fs::remove_all(dir);
  }
  // Starts the services afresh on the given settings, so a test takes its service references after
  // this call. The ASSERT needs a function returning void and leaves just this helper on failure,
  // not the calling test. Application is not reset here, so a reachability override set earlier is
  // not cleared by this code.
  void Configure(const std::string& json) {
    Services::Reset();
    Settings::Set(nlohmann::json::parse(json), "s.json");
    std::string error;
    ASSERT_TRUE(Services::Configure(&error)) << error;
  }
  void Run(double seconds) { world.RunFor(seconds); }
  void Offline() { Application::SetReachabilityOverride(NetworkReachability::NotReachable, "test"); }
};

// Follows one value through its stages: static before the defaults are in, then the default, and
// remote once a fetch and an activation have both finished. The default is true and the server's
// value false, so each read shows which of the two is in force.
TEST_F(ServicesTest, RemoteValuesReachTheGameOnlyAfterFetchAndActivate) {
  Configure(R"({"remote": {"showInter": false, "collapsibleBanner": true}})");
  RemoteConfig& rc = Services::remoteConfig();
  Task<> defaults = rc.SetDefaultsAsync({{"showInter", true}, {"collapsibleBanner", true}});
  EXPECT_FALSE(defaults.IsCompleted());
  // Setting the defaults is a task too, so until it finishes the value has no source but the
  // static one.
  EXPECT_EQ(rc.GetValue("showInter").source(), ValueSource::StaticValue);
  Run(0.5);
  EXPECT_TRUE(defaults.IsCompletedSuccessfully());
  EXPECT_TRUE(rc.GetValue("showInter").BooleanValue());  // the default
  EXPECT_EQ(rc.GetValue("showInter").source(), ValueSource::DefaultValue);

  Task<> fetch = rc.FetchAsync(std::chrono::seconds(0));
  // The status turns to pending as soon as the fetch is called, before the clock moves.
  EXPECT_EQ(rc.Info().lastFetchStatus, LastFetchStatus::Pending);
  std::vector<std::string> order;
  fetch.ContinueWithOnMainThread(
      [&](const Task<>& t) { order.push_back(t.IsCompletedSuccessfully() ? "fetched" : "failed"); });
  Run(0.5);
  ASSERT_EQ(order, std::vector<std::string>{"fetched"});
  EXPECT_EQ(rc.Info().lastFetchStatus, LastFetchStatus::Success);
  EXPECT_TRUE(rc.GetValue("showInter").BooleanValue());  // fetched, not yet active

  Task<bool> activate = rc.ActivateAsync();
  // Calling the activation changes nothing yet; the new value appears when its task finishes.
  EXPECT_TRUE(rc.GetValue("showInter").BooleanValue());
  Run(0.5);
  EXPECT_TRUE(activate.IsCompletedSuccessfully());
  EXPECT_TRUE(activate.Result());
  EXPECT_FALSE(rc.GetValue("showInter").BooleanValue());
  EXPECT_EQ(rc.GetValue("showInter").source(), ValueSource::RemoteValue);

  // A value changed on the server (the script's `remote`) waits for the next fetch and activation.
  RemoteServer::Set("showInter", RemoteServer::Parse("true"));
  Run(0.5);
  EXPECT_FALSE(rc.GetValue("showInter").BooleanValue());
  // Activation starts from the fetch's continuation, as game code would chain it. The longer run
  // below leaves time for both steps, one after the other.
  rc.FetchAsync(std::chrono::seconds(0)).ContinueWithOnMainThread([&](const Task<>&) { rc.ActivateAsync(); });
  Run(1.5);
  EXPECT_TRUE(rc.GetValue("showInter").BooleanValue());
}

TEST_F(ServicesTest, FetchFailsOfflineAndOutcomesCanBeForced) {
  // The reason is compared only when the status is Failure, so in the pending and success rows it
  // is a filler.
  struct Case {
    const char* settings;
    bool offline;
    LastFetchStatus status;
    FetchFailureReason reason;
    bool faulted;
  };
  // The first row fails because the device is offline. The others force an outcome by setting, and
  // a forced success holds even offline.
  for (const Case& c : {
           Case{R"({})", true, LastFetchStatus::Failure, FetchFailureReason::Error, true},
           Case{R"({"remoteConfig": {"fetch": "throttled"}})", false, LastFetchStatus::Failure,
                FetchFailureReason::Throttled, true},
           Case{R"({"remoteConfig": {"fetch": "invalid"}})", false, LastFetchStatus::Failure,
                FetchFailureReason::Invalid, true},
           Case{R"({"remoteConfig": {"fetch": "pending"}})", false, LastFetchStatus::Pending,
                FetchFailureReason::Invalid, false},
           Case{R"({"remoteConfig": {"fetch": "success"}})", true, LastFetchStatus::Success,
                FetchFailureReason::Invalid, false},
       }) {
    SCOPED_TRACE(c.settings);
    nlohmann::json settings = nlohmann::json::parse(c.settings);
    // Every case has a remote value on the server, so a source that stays static is due to the
    // fetch and not to an absent value.
    settings["remote"] = {{"showInter", false}};
    Configure(settings.dump());
    Application::SetReachabilityOverride(
        c.offline ? NetworkReachability::NotReachable : NetworkReachability::ReachableViaLocalAreaNetwork,
        "test");
    RemoteConfig& rc = Services::remoteConfig();
    Task<> fetch = rc.FetchAsync(std::chrono::seconds(0));
    Run(0.5);
    EXPECT_EQ(fetch.IsFaulted(), c.faulted);
    EXPECT_EQ(rc.Info().lastFetchStatus, c.status);
    if (c.status == LastFetchStatus::Failure) {
      EXPECT_EQ(rc.Info().lastFetchFailureReason, c.reason);
    }
    if (c.reason == FetchFailureReason::Throttled) {
      EXPECT_GT(rc.Info().throttledEndTime, ConfigInfo::Clock::now());
    }
    // Activating after a failed or unfinished fetch must bring nothing in. No defaults are set in
    // this test, so the source then stays static.
    rc.ActivateAsync();
    Run(0.5);
    // Only a successful fetch changes what the game reads.
    EXPECT_EQ(rc.GetValue("showInter").source(),
              c.status == LastFetchStatus::Success ? ValueSource::RemoteValue : ValueSource::StaticValue);
  }
}

TEST_F(ServicesTest, ContinuationsRunOnALaterFrameEvenForAFinishedTask) {
  // This task is completed by hand with no service behind it, so what is tested is the
  // continuation alone: it waits for the next frame even though the result is already there.
  Task<int> task;
  task.Complete(7);
  int seen = 0;
  Task<> next = task.ContinueWithOnMainThread([&](const Task<int>& t) { seen = t.Result(); });
  EXPECT_EQ(seen, 0);
  EXPECT_FALSE(next.IsCompleted());
  world.Frame();
  EXPECT_EQ(seen, 7);
  EXPECT_TRUE(next.IsCompletedSuccessfully());
  // An exception thrown in a continuation does not escape the frame. It faults the task that
  // ContinueWithOnMainThread returned, with the exception's text as its message.
  Task<> failing = task.ContinueWithOnMainThread([](const Task<int>&) { throw std::runtime_error("boom"); });
  world.Frame();
  EXPECT_TRUE(failing.IsFaulted());
  EXPECT_EQ(failing.Exception(), "boom");
}

TEST_F(ServicesTest, BootstrapAnswersWithTheSettingsStatusOnALaterFrame) {
  for (const char* status : {"Available", "UnavailableMissing"}) {
    // The status is spliced into the JSON, giving for example {"bootstrap": {"status":
    // "Available"}}.
    Configure(std::string(R"({"bootstrap": {"status": ")") + status + "\"}}");
    Task<DependencyStatus> check = Services::bootstrap().CheckAndFixDependenciesAsync();
    EXPECT_FALSE(check.IsCompleted());
    Run(0.5);
    // A missing dependency is an answer, not a fault: the task succeeds in both cases and the
    // status is its result.
    ASSERT_TRUE(check.IsCompletedSuccessfully());
    EXPECT_STREQ(ToString(check.Result()), status);
  }
  EXPECT_EQ(Services::bootstrap().DefaultInstance().name, "[DEFAULT]");
}

TEST_F(ServicesTest, ConsentOutcomesComeFromTheSettings) {
  // The flags follow the order of the flow: update, load, show. A case stops at its first error,
  // so the flags after that point are not looked at.
  struct Case {
    const char* settings;
    ConsentStatus afterUpdate;
    bool updateError;
    bool formAvailable;
    bool loadError;
    bool showError;
  };
  for (const Case& c : {
           Case{R"({"status": "notRequired"})", ConsentStatus::NotRequired, false, true, false, false},
           Case{R"({"status": "obtained"})", ConsentStatus::Obtained, false, true, false, false},
           Case{R"({"status": "required"})", ConsentStatus::Required, false, true, false, false},
           Case{R"({"status": "required", "updateError": "offline"})", ConsentStatus::Unknown, true, true,
                false, false},
           Case{R"({"status": "required", "formAvailable": false})", ConsentStatus::Required, false, false,
                true, false},
           Case{R"({"status": "required", "loadError": "no form"})", ConsentStatus::Required, false, true,
                true, false},
           Case{R"({"status": "required", "showError": "cannot show"})", ConsentStatus::Required, false, true,
                false, true},
       }) {
    SCOPED_TRACE(c.settings);
    Configure(std::string(R"({"consent": )") + c.settings + "}");
    ConsentInformation& consent = Services::consent();
    EXPECT_EQ(consent.consentStatus(), ConsentStatus::Unknown);
    // The outer optional tells whether the callback has run, the inner one whether it brought an
    // error. A plain optional could not tell "not called yet" from "called without error".
    std::optional<std::optional<FormError>> updated;
    ConsentRequestParameters request;
    request.debug.geography = DebugGeography::EEA;
    request.debug.testDeviceHashedIds = {"", "93C989FCF41C8D379363CD42DD2E1D81"};
    consent.Update(request, [&](std::optional<FormError> e) { updated = e; });
    EXPECT_FALSE(updated);
    Run(0.5);
    ASSERT_TRUE(updated);
    EXPECT_EQ(updated->has_value(), c.updateError);
    // A failed update leaves the status Unknown even though the settings say required; the
    // configured status counts only when the update succeeds.
    EXPECT_EQ(consent.consentStatus(), c.afterUpdate);
    EXPECT_EQ(consent.IsConsentFormAvailable(), c.formAvailable);
    if (c.updateError) continue;

    std::shared_ptr<ConsentForm> form;
    std::optional<FormError> loadError;
    bool loaded = false;
    consent.LoadForm([&](std::shared_ptr<ConsentForm> f, std::optional<FormError> e) {
      form = f;
      loadError = e;
      loaded = true;
    });
    Run(0.5);
    ASSERT_TRUE(loaded);
    // A form that is not available and a configured load error both end here: the callback runs
    // with an error and no form.
    EXPECT_EQ(loadError.has_value(), c.loadError);
    if (c.loadError) {
      EXPECT_FALSE(form);
      continue;
    }
    ASSERT_TRUE(form);
    std::optional<std::optional<FormError>> shown;
    form->Show([&](std::optional<FormError> e) { shown = e; });
    // The form is on screen as soon as Show is called, without waiting for a frame. The case with
    // a show error is left out of this check.
    if (!c.showError) {
      EXPECT_TRUE(ServiceScreen::consentFormUp());
    }
    Run(0.5);
    // After half a second a good form must still be open. The failing case may have answered by
    // now or not, so it is not held to this.
    EXPECT_FALSE(shown && !c.showError);  // headless: accepted after a second, not at once
    Run(1.0);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->has_value(), c.showError);
    EXPECT_FALSE(ServiceScreen::consentFormUp());
    // A form that could not be shown gives no consent, so the status stays as the update left it.
    // Otherwise it ends as Obtained, even where the update had said NotRequired.
    EXPECT_EQ(consent.consentStatus(), c.showError ? c.afterUpdate : ConsentStatus::Obtained);
  }
}

TEST_F(ServicesTest, InTheWindowTheConsentFormWaitsForItsButton) {
  Configure(R"({"consent": {"status": "required"}})");
  // Turns off the headless acceptance, so the form stays up until AcceptConsent is called.
  ServiceScreen::SetWaitsForPlayer(true);
  ConsentInformation& consent = Services::consent();
  consent.Update({}, [](std::optional<FormError>) {});
  std::shared_ptr<ConsentForm> form;
  Run(0.5);
  consent.LoadForm([&](std::shared_ptr<ConsentForm> f, std::optional<FormError>) { form = f; });
  Run(0.5);
  ASSERT_TRUE(form);
  bool closed = false;
  form->Show([&](std::optional<FormError>) { closed = true; });
  // Thirty seconds is far beyond the second or so after which a headless form is accepted, so a
  // timer still running would close it here.
  Run(30.0);
  EXPECT_FALSE(closed);
  EXPECT_TRUE(ServiceScreen::consentFormUp());
  ServiceScreen::AcceptConsent();
  EXPECT_FALSE(closed);  // on the next frame, not inside the tap
  world.Frame();
  EXPECT_TRUE(closed);
  EXPECT_EQ(consent.consentStatus(), ConsentStatus::Obtained);
}

// Consent given in one run holds in the next one on the same kept file (the runner keeps it
// beside the preferences store), until it is reset; another file is another player.
TEST_F(ServicesTest, ObtainedConsentIsKeptForTheNextRunUntilReset) {
  const fs::path kept = dir / "prefs.consent.json";
  // Begins without a kept file, as for a player who has not been asked yet.
  fs::remove(kept);
  // Shows the form when the update asks for it (accepted headless); the status after all of it.
  auto askAndAnswer = [&](bool* formShown) {
    ConsentInformation& consent = Services::consent();
    consent.Update({}, [](std::optional<FormError>) {});
    Run(0.5);
    *formShown = false;
    // Any status but Required means there is nothing to ask, which is how a returning player
    // leaves with formShown still false.
    if (consent.consentStatus() != ConsentStatus::Required) return consent.consentStatus();
    std::shared_ptr<ConsentForm> form;
    consent.LoadForm([&](std::shared_ptr<ConsentForm> f, std::optional<FormError>) { form = f; });
    Run(0.5);
    if (!form) return consent.consentStatus();
    *formShown = true;
    form->Show([](std::optional<FormError>) {});
    // Long enough for the headless acceptance, which comes after about a second.
    Run(1.5);
    return consent.consentStatus();
  };
  // A fresh start of the services on `file`, as a new run is.
  auto newRun = [&](const fs::path& file) {
    // Configure resets the services, so the kept file is named after it. The settings say required
    // each time; an Obtained status before any form is shown must therefore come from the file.
    Configure(R"({"consent": {"status": "required"}})");
    Services::KeepConsentAt(file.string());
  };

  bool shown = false;
  newRun(kept);
  EXPECT_EQ(Services::consent().consentStatus(), ConsentStatus::Unknown);
  EXPECT_EQ(askAndAnswer(&shown), ConsentStatus::Obtained);
  EXPECT_TRUE(shown) << "a new player is asked";
  ASSERT_TRUE(fs::exists(kept));
  // No file with the .new ending may be left beside the kept one once the consent is stored.
  EXPECT_FALSE(fs::exists(kept.string() + ".new"));

  newRun(kept);
  EXPECT_EQ(Services::consent().consentStatus(), ConsentStatus::Obtained) << "known before any update";
  EXPECT_EQ(askAndAnswer(&shown), ConsentStatus::Obtained);
  EXPECT_FALSE(shown) << "a returning player is not asked again";

  newRun(dir / "other.consent.json");
  EXPECT_EQ(askAndAnswer(&shown), ConsentStatus::Obtained);
  EXPECT_TRUE(shown) << "another store, another player";

  newRun(kept);
  // Resetting drops the consent in memory and deletes the file at once, with no need to run the
  // clock.
  Services::consent().Reset();
  EXPECT_EQ(Services::consent().consentStatus(), ConsentStatus::Unknown);
  EXPECT_FALSE(fs::exists(kept));
  EXPECT_EQ(askAndAnswer(&shown), ConsentStatus::Obtained);
  EXPECT_TRUE(shown) << "asked again after the reset, in the same run";
  newRun(kept);
  EXPECT_EQ(Services::consent().consentStatus(), ConsentStatus::Obtained) << "given again, kept again";
  Services::consent().Reset();
  // Starts again on the same path after the reset, to show that the earlier consent does not come
  // back from disk.
  newRun(kept);
  EXPECT_EQ(Services::consent().consentStatus(), ConsentStatus::Unknown) << "the reset holds in the next run";

  // Without a kept file (tests, a run with no store): this run only.
  newRun("");
  EXPECT_EQ(askAndAnswer(&shown), ConsentStatus::Obtained);
  newRun("");
  EXPECT_EQ(Services::consent().consentStatus(), ConsentStatus::Unknown);
}

// A kept file that cannot be read asks the player again; one that cannot be written keeps the
// consent for the run; each says so in one warning.
TEST_F(ServicesTest, AKeptConsentThatCannotBeReadOrWrittenAsksAgain) {
  // The kept files that cannot be used: cut-off JSON, a status other than obtained, an array, and
  // a folder where the file should be. Empty content selects the folder.
  struct Case {
    const char* name;
    std::string content;  // of the kept file ("" = a folder in its place)
  };
  for (const Case& c : {Case{"not json", "{\"status\": \"obt"}, Case{"another status", R"({"status": "required"})"},
                        Case{"not an object", "[1, 2]"}, Case{"a folder", ""}}) {
    SCOPED_TRACE(c.name);
    const fs::path kept = dir / "bad.consent.json";
    // remove_all is used because the path may hold a folder, not just a file.
    fs::remove_all(kept);
    if (c.content.empty()) {
      fs::create_directories(kept);
    } else {
      std::ofstream(kept) << c.content;
    }
    // The trace grows over all the cases, so the log lines already there are counted and skipped
    // when this case's warnings are collected.
    const std::size_t before = Lines(trace.str(), "log").size();
    Configure(R"({"consent": {"status": "required"}})");
    Services::KeepConsentAt(kept.string());
    EXPECT_EQ(Services::consent().consentStatus(), ConsentStatus::Unknown);
    Services::consent().Update({}, [](std::optional<FormError>) {});
    Run(0.5);
    // The bad file counts as no consent, so the update asks as it would for a new player.
    EXPECT_EQ(Services::consent().consentStatus(), ConsentStatus::Required);
    std::shared_ptr<ConsentForm> form;
    Services::consent().LoadForm([&](std::shared_ptr<ConsentForm> f, std::optional<FormError>) { form = f; });
    Run(0.5);
    ASSERT_TRUE(form);
    form->Show([](std::optional<FormError>) {});
    Run(1.5);
    EXPECT_EQ(Services::consent().consentStatus(), ConsentStatus::Obtained) << "the consent holds for the run";
    std::vector<std::string> warnings;
    const auto logs = Lines(trace.str(), "log");
    for (std::size_t i = before; i < logs.size(); ++i) {
      if (logs[i]["level"] == "warning") warnings.push_back(logs[i]["text"]);
    }
    // Read: every case warns; written: the bad file is replaced, except the folder in the way.
    ASSERT_EQ(warnings.size(), c.content.empty() ? 2u : 1u) << ::testing::PrintToString(warnings);
    EXPECT_NE(warnings[0].find("cannot be read"), std::string::npos) << warnings[0];
    // The folder fails twice, at reading and again at writing, and must be left in place. For the
    // other cases the one warning is about reading.
    if (c.content.empty()) {
      EXPECT_NE(warnings[1].find("cannot be kept"), std::string::npos) << warnings[1];
      EXPECT_TRUE(fs::is_directory(kept));
    } else {
      // These settings hold no consent section, so Obtained can come only from the file written
      // when the form was accepted.
      Configure("{}");
      Services::KeepConsentAt(kept.string());
      EXPECT_EQ(Services::consent().consentStatus(), ConsentStatus::Obtained) << "the file was mended";
    }
    fs::remove_all(kept);
  }
}

// Requests a review and passes its result to the launch. Both calls return an operation whose
// isDone turns true as the clock runs, with error telling how it ended.
TEST_F(ServicesTest, ReviewOutcomesComeFromTheSettingsAndOperationsCanBeAwaited) {
  struct Case {
    const char* settings;
    ReviewErrorCode request, launch;
  };
  for (const Case& c : {
           Case{R"({})", ReviewErrorCode::NoError, ReviewErrorCode::NoError},
           Case{R"({"request": "ErrorRequestingFlow"})", ReviewErrorCode::ErrorRequestingFlow,
                ReviewErrorCode::ErrorLaunchingFlow},  // no info: the launch fails
           Case{R"({"launch": "PlayStoreNotFound"})", ReviewErrorCode::NoError,
                ReviewErrorCode::PlayStoreNotFound},
       }) {
    SCOPED_TRACE(c.settings);
    Configure(std::string(R"({"review": )") + c.settings + "}");
    auto request = Services::review().RequestReviewFlow();
    EXPECT_FALSE(request->isDone);
    Run(0.5);
    ASSERT_TRUE(request->isDone);
    EXPECT_EQ(request->error, c.request);
    EXPECT_EQ(request->GetResult().has_value(), c.request == ReviewErrorCode::NoError);
    // After a failed request the result is empty and is passed on all the same. The launch must
    // then report ErrorLaunchingFlow, although the settings name no launch error.
    auto launch = Services::review().LaunchReviewFlow(request->GetResult());
    if (c.launch == ReviewErrorCode::NoError) {
      EXPECT_TRUE(ServiceScreen::reviewPanelUp());
    }
    Run(0.5);
    // A failed launch is done within half a second. A good one keeps its panel up longer and is
    // finished, with the panel gone, by the two-second mark.
    EXPECT_EQ(launch->isDone, c.launch != ReviewErrorCode::NoError);  // the panel stays up a while
    Run(1.5);
    ASSERT_TRUE(launch->isDone);
    EXPECT_EQ(launch->error, c.launch);
    EXPECT_FALSE(ServiceScreen::reviewPanelUp());
  }
}

TEST_F(ServicesTest, GameAnalyticsRemoteValuesHoldTheirDefaultsUntilTheUpdate) {
  Configure(R"({"remote": {"rate": "2"}})");
  GameAnalytics& ga = Services::gameAnalytics();
  int updates = 0;
  // Subscribed before Initialize, so the first update is counted as well.
  ga.remoteConfigsUpdated.Subscribe([&] { ++updates; });
  // The server already holds "2", but until an update arrives the caller's own default comes back.
  EXPECT_EQ(ga.GetRemoteConfigsValueAsString("rate", "0"), "0");
  Offline();
  ga.Initialize();
  Run(3.0);
  EXPECT_EQ(updates, 0);  // offline: nothing arrives
  EXPECT_EQ(ga.GetRemoteConfigsValueAsString("rate", "0"), "0");
  Application::SetReachabilityOverride(NetworkReachability::ReachableViaLocalAreaNetwork, "test");
  // Initialize is not called again: once the network is back, the values must arrive by themselves
  // within these three seconds.
  Run(3.0);  // the SDK tries again
  EXPECT_EQ(updates, 1);
  EXPECT_TRUE(ga.IsRemoteConfigsReady());
  EXPECT_EQ(ga.GetRemoteConfigsValueAsString("rate", "0"), "2");
  EXPECT_EQ(ga.GetRemoteConfigsValueAsString("missing", "x"), "x");
  // Here a change on the server comes in without any call from the game, just a little later and
  // with a second event. Remote configuration, by contrast, waits for a fetch and an activation.
  RemoteServer::Set("rate", RemoteServer::Parse("5"));
  EXPECT_EQ(ga.GetRemoteConfigsValueAsString("rate", "0"), "2");
  Run(0.5);
  EXPECT_EQ(updates, 2);
  EXPECT_EQ(ga.GetRemoteConfigsValueAsString("rate", "0"), "5");
}

TEST_F(ServicesTest, TheEventLogHoldsEachAnalyticsCallOnceInOrder) {
  const fs::path log = dir / "analytics.jsonl";
  // The log must be open before the calls below, since the file is expected to hold all nine of
  // them, numbered from 1.
  ASSERT_TRUE(EventLog::Open(log.string()));
  EventAnalytics& events = Services::eventAnalytics();
  GameAnalytics& game = Services::gameAnalytics();
  events.SetAnalyticsCollectionEnabled(true);
  events.SetUserProperty(EventAnalytics::kUserPropertySignUpMethod, "Google");
  events.LogEvent(EventAnalytics::kEventLevelStart);
  events.LogEvent("ad_impression", {{"ad_platform", std::string("Admob")}, {"value", 1.234567}});
  game.NewProgressionEvent(GAProgressionStatus::Start, "level_start_3");
  // The status may be given as a plain number too. Start is logged as 1 and this one as 4, as the
  // status checks below expect.
  game.NewProgressionEvent(4, "4");
  game.NewDesignEvent("rate_5");
  game.NewAdEvent(GAAdAction::Show, GAAdType::RewardedVideo, "rewareded_video", "show_rewarded_videa");
  AdRevenueRecord record("applovin_max_sdk");
  record.SetRevenue(0.0125, "USD");
  record.SetAdRevenueNetwork("AppLovin");
  record.SetAdRevenueUnit("d45d0e308dcffd47");
  Services::attribution().TrackAdRevenue(record);
  // Closed before the file is read back, so that no line is still waiting to be written.
  EventLog::Close();

  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  const auto lines = Lines(text.str());
  // The expected lines as service/call/name, in call order. The first ends in a slash because
  // switching collection on has an empty name.
  const std::vector<std::string> calls = {"event_analytics/set_collection_enabled/",
                                          "event_analytics/set_user_property/sign_up_method",
                                          "event_analytics/log_event/level_start",
                                          "event_analytics/log_event/ad_impression",
                                          "game_analytics/progression/level_start_3",
                                          "game_analytics/progression/4",
                                          "game_analytics/design/rate_5",
                                          "game_analytics/ad/show_rewarded_videa",
                                          "attribution/track_ad_revenue/applovin_max_sdk"};
  // Stops the test on a different count, since the loop and the checks below index both lists by
  // position.
  ASSERT_EQ(lines.size(), calls.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i]["seq"], i + 1);
    EXPECT_EQ(lines[i]["service"].get<std::string>() + "/" + lines[i]["call"].get<std::string>() + "/" +
                  lines[i]["name"].get<std::string>(),
              calls[i]);
  }
  EXPECT_EQ(lines[1]["value"], "Google");
  EXPECT_EQ(lines[3]["parameters"]["ad_platform"], "Admob");
  EXPECT_DOUBLE_EQ(lines[3]["parameters"]["value"].get<double>(), 1.234567);
  EXPECT_EQ(lines[4]["status"], 1);
  EXPECT_EQ(lines[5]["status"], 4);
  EXPECT_EQ(lines[7]["type"], "RewardedVideo");
  EXPECT_EQ(lines[8]["network"], "AppLovin");
  EXPECT_DOUBLE_EQ(lines[8]["revenue"].get<double>(), 0.0125);
  // The trace has the same calls, in the same order.
  const auto traced = Lines(trace.str(), "analytics");
  // Calls must reach the trace as well as the file, once each and in the same order; the names are
  // compared pair by pair.
  ASSERT_EQ(traced.size(), calls.size());
  for (std::size_t i = 0; i < traced.size(); ++i) EXPECT_EQ(traced[i]["name"], lines[i]["name"]);
}

// Effects the player would feel or see are checked through the trace and the screen state. Haptics
// give three lines: one played, the switch to inactive, and one not played.
TEST_F(ServicesTest, HapticsAndToastsAreTracedAndToastsLeaveTheScreen) {
  Haptics& haptics = Services::haptics();
  haptics.Haptic(HapticTypes::Success);
  haptics.SetHapticsActive(false);
  // Haptics are off by now, yet the request is still traced, with played false, so a script can
  // see what the game asked for.
  haptics.Haptic(HapticTypes::HeavyImpact);
  Services::toast().Show("Reward Granted", Toast::kShort);
  EXPECT_EQ(ServiceScreen::toast(), "Reward Granted");
  // A short toast is still up after 1.5 seconds and gone by 2.5. Both points leave some room
  // around the moment it disappears.
  Run(1.5);
  EXPECT_EQ(ServiceScreen::toast(), "Reward Granted");
  Run(1.0);
  EXPECT_FALSE(ServiceScreen::toast());
  const auto h = Lines(trace.str(), "haptics");
  ASSERT_EQ(h.size(), 3u);
  EXPECT_EQ(h[0]["played"], true);
  EXPECT_EQ(h[1]["active"], false);
  EXPECT_EQ(h[2]["type"], "HeavyImpact");
  EXPECT_EQ(h[2]["played"], false);
  const auto t = Lines(trace.str(), "toast");
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0]["text"], "Reward Granted");
}

TEST_F(ServicesTest, WrongServiceSettingsNameTheField) {
  // error is the beginning of the message, not all of it. Where it ends in "expected one of", the
  // list of allowed words may follow.
  struct Bad {
    const char* json;
    const char* error;
  };
  for (const Bad& b : {
           Bad{R"({"consent": {"testDeviceId": "93b2ba28b5cdd08d18c82695b4e23a8e"}})",
               "s.json: consent.testDeviceId: expected 32 uppercase hexadecimal digits"},
           Bad{R"({"consent": {"status": "maybe"}})", "s.json: consent.status: expected one of"},
           Bad{R"({"remote": {"showInter": [1]}})", "s.json: remote.showInter: expected true, false"},
           Bad{R"({"remoteConfig": {"fetch": "sometimes"}})", "s.json: remoteConfig.fetch: expected one of"},
           Bad{R"({"bootstrap": {"status": "fine"}})", "s.json: bootstrap.status: expected one of"},
           Bad{R"({"review": {"launch": 3}})", "s.json: review.launch: expected one of"},
           Bad{R"({"services": {"latencySeconds": "soon"}})",
               "s.json: services.latencySeconds: expected a number"},
       }) {
    SCOPED_TRACE(b.json);
    // Does these steps by hand because the fixture's Configure asserts success, and here it must
    // fail.
    Services::Reset();
    Settings::Set(nlohmann::json::parse(b.json), "s.json");
    std::string error;
    EXPECT_FALSE(Services::Configure(&error));
    // The message must start with the settings' name and the full path of the field, for example
    // "s.json: review.launch: ", so the wrong entry can be found from the message alone.
    EXPECT_EQ(error.rfind(b.error, 0), 0u) << error;
  }
}

}  // namespace
