/*
 * Simulates remote configuration, consent, app review, haptics and toasts inside the program. A
 * shared settings object decides the outcomes and the latency, and a shared table plays the remote
 * server. Requests return or register a result that is completed later through the main thread,
 * usually after the latency. Remote values take three steps: set on the server, fetched into a
 * holding copy, then activated so that reads see them. Consent and review open a screen state that
 * ends by a player action or by a timer, and consent can be kept in a file between runs.
 */
#include "services/OfflineServices.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/Log.h"
#include "engine/Trace.h"
#include "engine/World.h"
#include "services/Application.h"
#include "services/MainThread.h"
#include "services/ServiceScreen.h"
#include "services/Services.h"

namespace engine::services {

namespace {

struct State {
  ServiceBehaviour behaviour;
  std::map<std::string, nlohmann::json> server;
};
// Built on first use, so it is ready even when called during another file's static initialisation.
State& S() {
  static State s;
  return s;
}

double Latency() { return S().behaviour.latencySeconds; }
bool Reachable() { return Application::internetReachability() != NetworkReachability::NotReachable; }

void TraceService(std::string_view kind, nlohmann::json fields) {
  if (Trace::On()) Trace::Emit(kind, std::move(fields));
}

// Unscaled time, so slowing or pausing the game's time scale does not stretch the fetch cache.
// Without a world it is 0.
double NowRt() {
  World* w = World::CurrentOrNull();
  return w ? w->time().unscaledTime : 0.0;
}

}  // namespace

// A live reference. The latency is read when a request starts, but most outcomes are read when it
// ends, so a change made in between still affects a request in flight. The review launch result
// and the consent show error are read at the call.
ServiceBehaviour& OfflineBehaviour() { return S().behaviour; }

// ---- names ----

const char* ToString(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
    case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
  }
  return "UnavailableOther";
}

// The reverse of ToString, by trying each value. It relies on the enum running without gaps from 0
// to UnavailableOther as its last entry. The match is exact and case-sensitive; anything else
// gives nullopt.
std::optional<DependencyStatus> DependencyStatusFromName(std::string_view name) {
  for (int i = 0; i <= static_cast<int>(DependencyStatus::UnavailableOther); ++i) {
    if (name == ToString(static_cast<DependencyStatus>(i))) return static_cast<DependencyStatus>(i);
  }
  return std::nullopt;
}

const char* ToString(ConsentStatus status) {
  switch (status) {
    case ConsentStatus::Unknown: return "unknown";
    case ConsentStatus::NotRequired: return "notRequired";
    case ConsentStatus::Required: return "required";
    case ConsentStatus::Obtained: return "obtained";
  }
  return "unknown";
}

const char* ToString(ReviewErrorCode code) {
  switch (code) {
    case ReviewErrorCode::NoError: return "NoError";
    case ReviewErrorCode::PlayStoreNotFound: return "PlayStoreNotFound";
    case ReviewErrorCode::ErrorRequestingFlow: return "ErrorRequestingFlow";
    case ReviewErrorCode::ErrorLaunchingFlow: return "ErrorLaunchingFlow";
  }
  return "NoError";
}

std::optional<ReviewErrorCode> ReviewErrorCodeFromName(std::string_view name) {
  // The bound is the number of the last code, so a new code needs both a higher bound and a case
  // in ToString.
  for (int i = 0; i <= 3; ++i) {
    if (name == ToString(static_cast<ReviewErrorCode>(i))) return static_cast<ReviewErrorCode>(i);
  }
  return std::nullopt;
}

const char* ToString(HapticTypes type) {
  // Indexed by the enum's value, so the names must stay in the enum's order and `type` must be one
  // of these ten.
  static constexpr const char* kNames[] = {"Selection",   "Success",      "Warning",     "Failure",
                                           "LightImpact", "MediumImpact", "HeavyImpact", "RigidImpact",
                                           "SoftImpact",  "None"};
  return kNames[static_cast<int>(type)];
}

// Gives UTC, not local time, with whole seconds, for example "2024-01-31 09:05:00".
std::string FormatTime(ConfigInfo::Clock::time_point t) {
  const std::time_t tt = ConfigInfo::Clock::to_time_t(t);
  std::tm tm{};
  gmtime_r(&tt, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
  return text;
}

// ---- remote server ----

const std::map<std::string, nlohmann::json>& RemoteServer::values() { return S().server; }

// The trace comes first because the value is moved into the table on the next step. The analytics
// service is told of the change only if it is the offline one; for another type the cast gives
// null. Remote configuration sees the value after its next fetch and activation.
void RemoteServer::Set(const std::string& key, nlohmann::json value) {
  TraceService("service", {{"service", "remote_server"}, {"call", "set"}, {"name", key}, {"value", value}});
  S().server[key] = std::move(value);
  if (auto* ga = dynamic_cast<OfflineGameAnalytics*>(&Services::gameAnalytics())) ga->ServerChanged();
}

// Picks the narrowest type that uses up the whole text: boolean, integer, finite number, else the
// text itself. "12" becomes an integer. For "12.5" the integer parse stops after 2 of 4
// characters, so it becomes 12.5. "12abc" fails both length tests and stays a string, as does
// "nan", which is not finite.
nlohmann::json RemoteServer::Parse(const std::string& text) {
  if (text == "true") return true;
  if (text == "false") return false;
  try {
    std::size_t used = 0;
    const long long n = std::stoll(text, &used);
    // An integer too large for long long throws instead of getting here, and is then tried as a
    // floating-point number.
    if (used == text.size()) return static_cast<std::int64_t>(n);
  } catch (const std::exception&) {
  }
  try {
    std::size_t used = 0;
    const double d = std::stod(text, &used);
    if (used == text.size() && std::isfinite(d)) return d;
  } catch (const std::exception&) {
  }
  return text;
}

// Swaps the whole table in one go, with neither the trace line nor the ServerChanged call that Set
// makes.
void RemoteServer::Replace(std::map<std::string, nlohmann::json> values) { S().server = std::move(values); }

// ---- config values ----

bool ConfigValue::BooleanValue() const {
  if (m_Value.is_boolean()) return m_Value.get<bool>();
  if (m_Value.is_number()) return m_Value.get<double>() != 0.0;
  if (m_Value.is_string()) {
    std::string t = m_Value.get<std::string>();
    std::transform(t.begin(), t.end(), t.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return t == "true" || t == "1" || t == "yes" || t == "on";
  }
  return false;
}

std::string ConfigValue::StringValue() const {
  if (m_Value.is_null()) return "";
  // Strings come back without quotes; other values come back as JSON text, so true gives "true".
  return m_Value.is_string() ? m_Value.get<std::string>() : m_Value.dump();
}

double ConfigValue::DoubleValue() const {
  if (m_Value.is_number()) return m_Value.get<double>();
  if (m_Value.is_boolean()) return m_Value.get<bool>() ? 1.0 : 0.0;
  if (m_Value.is_string()) {
    try {
      // stod accepts a leading number, so "3.5x" gives 3.5. Text with no number, or one out of
      // range, throws and ends as 0.
      return std::stod(m_Value.get<std::string>());
    } catch (const std::exception&) {
    }
  }
  return 0.0;
}

// Goes through DoubleValue, so it takes the same strings and booleans, and drops the fraction
// towards zero: "2.9" gives 2.
std::int64_t ConfigValue::LongValue() const { return static_cast<std::int64_t>(DoubleValue()); }

// ---- bootstrap ----

Task<DependencyStatus> OfflineBootstrap::CheckAndFixDependenciesAsync() {
  Task<DependencyStatus> task;
  TraceService("service", {{"service", "bootstrap"}, {"call", "check_dependencies"}, {"name", ""}});
  MainThread::PostAfter(Latency(), [task]() mutable {
    const DependencyStatus status = S().behaviour.bootstrap;
    TraceService("service",
                 {{"service", "bootstrap"}, {"call", "dependency_status"}, {"name", ToString(status)}});
    task.Complete(status);
  });
  return task;
}

const AppInstance& OfflineBootstrap::DefaultInstance() { return m_App; }

// ---- remote configuration ----

namespace {
// The extra fields are laid over the base line, so a field called "name" or "call" would replace
// the one set here.
void TraceRemote(std::string_view call, nlohmann::json fields = nlohmann::json::object()) {
  nlohmann::json line = {{"service", "remote_config"}, {"call", std::string(call)}, {"name", ""}};
  for (auto& [k, v] : fields.items()) line[k] = v;
  TraceService("service", std::move(line));
}
}  // namespace

Task<> OfflineRemoteConfig::SetDefaultsAsync(const std::map<std::string, nlohmann::json>& defaults) {
  Task<> task;
  nlohmann::json shown(defaults);
  TraceRemote("set_defaults", {{"defaults", shown}});
  // `this` is a plain pointer, so each delayed step first checks `alive`, which expires with the
  // service. In that case the task is left uncompleted.
  MainThread::PostAfter(Latency(), [this, alive = std::weak_ptr<int>(m_Alive), defaults, task]() mutable {
    if (alive.expired()) return;  // the service is gone
    // Merges by key: a repeated key takes the new value, and defaults from earlier calls that are
    // not named here stay.
    for (auto& [k, v] : defaults) m_Defaults[k] = v;
    task.Complete();
  });
  return task;
}

// Copies the server's table into m_Fetched, unless the last successful fetch is recent enough.
// GetValue does not see the result until ActivateAsync has run.
Task<> OfflineRemoteConfig::FetchAsync(std::chrono::seconds cacheExpiration) {
  Task<> task;
  TraceRemote("fetch", {{"cache_expiration", cacheExpiration.count()}});
  m_Info.lastFetchStatus = LastFetchStatus::Pending;
  const double now = NowRt();
  // With the last fetch at 100 s, an expiration of 3600 and now at 500 s, the age of 400 is under
  // 3600 and the cached copy is used. An expiration of 0 goes to the server each time. Only a
  // successful fetch moves m_LastFetchRt, so a failed one does not start a cache period.
  if (m_HasFetched && cacheExpiration.count() > 0 && m_LastFetchRt >= 0 &&
      now - m_LastFetchRt < static_cast<double>(cacheExpiration.count())) {
    // Young enough: the cached values stand, no trip to the server.
    MainThread::Post([this, alive = std::weak_ptr<int>(m_Alive), task]() mutable {
      if (alive.expired()) return;  // the service is gone
      m_Info.lastFetchStatus = LastFetchStatus::Success;
      TraceRemote("fetched", {{"status", "success"}, {"cached", true}});
      task.Complete();
    });
    return task;
  }
  MainThread::PostAfter(Latency(), [this, alive = std::weak_ptr<int>(m_Alive), task]() mutable {
    if (alive.expired()) return;  // the service is gone
    std::string outcome = S().behaviour.fetch;
    // "auto" follows the device's network state at the end of the latency; other settings force
    // their outcome whatever the network is.
    if (outcome == "auto") outcome = Reachable() ? "success" : "failure";
    m_Info.lastFetchFailureReason = FetchFailureReason::Invalid;
    // A pending outcome completes the task without a fault, so a caller has to look at
    // lastFetchStatus to tell it from success.
    if (outcome == "pending") {
      m_Info.lastFetchStatus = LastFetchStatus::Pending;
      TraceRemote("fetched", {{"status", "pending"}});
      task.Complete();
      return;
    }
    if (outcome == "success") {
      // Read now, not at the call, so values set on the server during the latency are included.
      m_Fetched = RemoteServer::values();
      m_HasFetched = true;
      m_LastFetchRt = NowRt();
      m_Info.lastFetchStatus = LastFetchStatus::Success;
      m_Info.fetchTime = ConfigInfo::Clock::now();
      TraceRemote("fetched", {{"status", "success"}, {"values", nlohmann::json(m_Fetched)}});
      task.Complete();
      return;
    }
    m_Info.lastFetchStatus = LastFetchStatus::Failure;
    if (outcome == "throttled") {
      m_Info.lastFetchFailureReason = FetchFailureReason::Throttled;
      m_Info.throttledEndTime = ConfigInfo::Clock::now() + std::chrono::hours(1);
    } else if (outcome == "invalid") {
      m_Info.lastFetchFailureReason = FetchFailureReason::Invalid;
    } else {
      // Takes each outcome not handled above, including the "failure" that "auto" yields without a
      // network.
      m_Info.lastFetchFailureReason = FetchFailureReason::Error;
    }
    const char* reason = m_Info.lastFetchFailureReason == FetchFailureReason::Throttled ? "throttled"
                         : m_Info.lastFetchFailureReason == FetchFailureReason::Invalid ? "invalid"
                                                                                        : "error";
    TraceRemote("fetched", {{"status", "failure"}, {"reason", reason}});
    task.Fault(std::string("fetch failed: ") + reason);
  });
  return task;
}

Task<bool> OfflineRemoteConfig::ActivateAsync() {
  Task<bool> task;
  TraceRemote("activate");
  MainThread::PostAfter(Latency(), [this, alive = std::weak_ptr<int>(m_Alive), task]() mutable {
    if (alive.expired()) return;  // the service is gone
    // Compared before the copy below, which would make both sides equal. A second activation
    // without new values gives false, and before any successful fetch nothing is replaced.
    const bool changed = m_HasFetched && m_Active != m_Fetched;
    if (m_HasFetched) m_Active = m_Fetched;
    TraceRemote("activated", {{"changed", changed}});
    task.Complete(changed);
  });
  return task;
}

ConfigInfo OfflineRemoteConfig::Info() const { return m_Info; }

// An activated value wins over a default for the same key. A key found in neither gives a null
// value marked StaticValue, which reads as false, 0 or an empty string.
ConfigValue OfflineRemoteConfig::GetValue(const std::string& key) const {
  if (auto it = m_Active.find(key); it != m_Active.end())
    return ConfigValue(it->second, ValueSource::RemoteValue);
  if (auto it = m_Defaults.find(key); it != m_Defaults.end())
    return ConfigValue(it->second, ValueSource::DefaultValue);
  return ConfigValue(nlohmann::json(), ValueSource::StaticValue);
}

// ---- consent ----

namespace {
void TraceConsent(std::string_view call, nlohmann::json fields = nlohmann::json::object()) {
  nlohmann::json line = {{"service", "consent"}, {"call", std::string(call)}, {"name", ""}};
  for (auto& [k, v] : fields.items()) line[k] = v;
  TraceService("service", std::move(line));
}
// An empty text in the settings means that the step succeeds. The callers pass 1 for update, 2 for
// load and 3 for show.
std::optional<FormError> ErrorOf(const std::string& text, int code) {
  if (text.empty()) return std::nullopt;
  return FormError{code, text};
}

// Holds a reference to the consent service that made it, so Show must not be called after that
// service is gone.
class OfflineConsentForm final : public ConsentForm {
 public:
  explicit OfflineConsentForm(OfflineConsent& owner) : m_Owner(owner) {}
  void Show(std::function<void(std::optional<FormError>)> done) override {
    TraceConsent("show_form");
    if (auto error = ErrorOf(S().behaviour.consentShowError, 3)) {
      MainThread::Post([done, error] {
        TraceConsent("form_closed", {{"error", error->message}});
        if (done) done(error);
      });
      return;
    }
    // The callback takes the service's pointer and its alive token, not the form itself, so the
    // form may be released while it is on the screen.
    OfflineConsent* owner = &m_Owner;
    ServiceScreen::OpenConsentForm(
        [owner, alive = owner->alive(), done] {
          if (alive.expired()) return;  // the consent service is gone
          // Consent is recorded before `done` runs, so the caller already reads Obtained there.
          owner->Obtain();
          TraceConsent("form_closed", {{"status", ToString(owner->consentStatus())}});
          if (done) done(std::nullopt);
        },
        S().behaviour.consentAcceptSeconds);
  }

 private:
  OfflineConsent& m_Owner;
};
}  // namespace

namespace {
// The kept consent: {"status": "obtained", "at": "<UTC time it was given>"}.
ConsentStatus ReadKeptConsent(const std::string& path) {
  std::error_code ec;
  // No path or no file is the normal first start, so it gives Unknown without the warning below.
  if (path.empty() || !std::filesystem::exists(path, ec)) return ConsentStatus::Unknown;
  std::string text;
  // For a directory or other special file the text stays empty, which fails to parse and ends in
  // the warning.
  if (std::filesystem::is_regular_file(path, ec)) {
    std::ifstream in(path, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  // With exceptions off, bad JSON yields a discarded value, which is not an object. The default of
  // type json below lets a status that is not a string compare as unequal instead of throwing.
  const nlohmann::json kept = nlohmann::json::parse(text, nullptr, false);
  if (!kept.is_object() || kept.value("status", nlohmann::json()) != "obtained") {
    Log::Warning("Kept consent '" + path + "' cannot be read; the consent form asks again.");
    return ConsentStatus::Unknown;
  }
  return ConsentStatus::Obtained;
}

std::string UtcNow() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return text;
}

// Writes `text` to a file beside `path` and renames it over `path`: the old file or the new one,
// never half of one. Empty when done, else why not.
std::string WriteWhole(const std::string& path, const std::string& text) {
  // Same folder as the target, so the rename stays within one file system and can replace the file
  // in one step.
  const std::string temp = path + ".new";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return std::strerror(errno);
  std::size_t done = 0;
  // write may take less than asked. If it takes 20 of 50 bytes, the next round starts at offset 20
  // with 30 left. An interrupted call is simply repeated.
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // The reason is saved before the clean-up calls, which may change errno.
      const std::string why = n < 0 ? std::strerror(errno) : "nothing written";
      ::close(fd);
      ::unlink(temp.c_str());
      return why;
    }
    done += static_cast<std::size_t>(n);
  }
  // The data is flushed to storage before the rename, so the new name does not come to stand for
  // contents that were not yet written.
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    const std::string why = std::strerror(errno);
    ::unlink(temp.c_str());
    return why;
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    const std::string why = std::strerror(errno);
    ::unlink(temp.c_str());
    return why;
  }
#if defined(__EMSCRIPTEN__)
  // The page's save folder goes to IndexedDB, as after a write of the preferences store.
  EM_ASM({ if (Module["vorningSaved"]) Module["vorningSaved"](); });
#endif
  return {};
}
}  // namespace

// Reads the member and not the parameter, which has been moved from by then.
OfflineConsent::OfflineConsent(std::string keptAt) : m_KeptAt(std::move(keptAt)) {
  m_Status = ReadKeptConsent(m_KeptAt);
}

// The status changes in memory first, so a failed write costs only the memory between runs; this
// run goes on with consent. An empty path means that nothing is kept.
void OfflineConsent::Obtain() {
  m_Status = ConsentStatus::Obtained;
  if (m_KeptAt.empty()) return;
  const nlohmann::json kept = {{"status", "obtained"}, {"at", UtcNow()}};
  if (std::string why = WriteWhole(m_KeptAt, kept.dump() + "\n"); !why.empty()) {
    Log::Warning("Consent cannot be kept in '" + m_KeptAt + "' (" + why +
                 "); the consent form asks again at the next start.");
  }
}

void OfflineConsent::Reset() {
  m_Status = ConsentStatus::Unknown;
  m_Updated = false;
  TraceConsent("reset");
  std::error_code ec;
  // remove returns false both for a missing file and for a failure; only a failure sets `ec`, so a
  // missing file gives no warning.
  if (!m_KeptAt.empty() && !std::filesystem::remove(m_KeptAt, ec) && ec) {
    Log::Warning("Kept consent '" + m_KeptAt + "' cannot be removed (" + ec.message() + ").");
  }
}

// Consent already obtained, in this run or read from the file, is not overwritten by the
// configured status. An error leaves the status as it was.
void OfflineConsent::Update(const ConsentRequestParameters& request,
                            std::function<void(std::optional<FormError>)> done) {
  nlohmann::json ids = request.debug.testDeviceHashedIds;
  TraceConsent("request_update", {{"under_age", request.tagForUnderAgeOfConsent},
                                  {"debug_geography", static_cast<int>(request.debug.geography)},
                                  {"test_devices", ids}});
  MainThread::PostAfter(Latency(), [this, alive = std::weak_ptr<int>(m_Alive), done] {
    if (alive.expired()) return;  // the service is gone
    auto error = ErrorOf(S().behaviour.consentUpdateError, 1);
    if (!error && m_Status != ConsentStatus::Obtained) m_Status = S().behaviour.consentStatus;
    // Set before `done` is called, so the callback can ask IsConsentFormAvailable and go on to
    // load the form.
    m_Updated = true;
    TraceConsent("updated", {{"status", ToString(m_Status)}, {"error", error ? error->message : ""}});
    if (done) done(error);
  });
}

ConsentStatus OfflineConsent::consentStatus() const { return m_Status; }

bool OfflineConsent::IsConsentFormAvailable() const {
  return m_Updated && S().behaviour.consentFormAvailable;
}

// Hands over either a form or an error, not both. A configured error takes precedence over a form
// that is not available, and both use code 2.
void OfflineConsent::LoadForm(
    std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)> done) {
  TraceConsent("load_form");
  MainThread::PostAfter(Latency(), [this, alive = std::weak_ptr<int>(m_Alive), done] {
    if (alive.expired()) return;  // the service is gone
    std::optional<FormError> error = ErrorOf(S().behaviour.consentLoadError, 2);
    if (!error && !S().behaviour.consentFormAvailable) error = FormError{2, "No consent form is available."};
    TraceConsent("form_loaded", {{"error", error ? error->message : ""}});
    if (done) done(error ? nullptr : std::make_shared<OfflineConsentForm>(*this), error);
  });
}

// ---- review ----

std::shared_ptr<ReviewInfoOperation> OfflineReview::RequestReviewFlow() {
  auto op = std::make_shared<ReviewInfoOperation>();
  TraceService("service", {{"service", "review"}, {"call", "request_review_flow"}, {"name", ""}});
  MainThread::PostAfter(Latency(), [op] {
    op->error = S().behaviour.reviewRequest;
    if (op->error == ReviewErrorCode::NoError) op->result = ReviewInfo{"offline-review"};
    op->progress = 1.0f;
    op->isDone = true;
    TraceService(
        "service",
        {{"service", "review"}, {"call", "review_flow_ready"}, {"name", ""}, {"error", ToString(op->error)}});
  });
  return op;
}

// Without an info from the request step the launch fails with ErrorLaunchingFlow, whatever the
// settings say. A failure ends after the latency with no panel; otherwise the operation stays open
// until the panel closes.
std::shared_ptr<ReviewOperation> OfflineReview::LaunchReviewFlow(const std::optional<ReviewInfo>& info) {
  auto op = std::make_shared<ReviewOperation>();
  TraceService(
      "service",
      {{"service", "review"}, {"call", "launch_review_flow"}, {"name", ""}, {"with_info", info.has_value()}});
  auto finish = [op](ReviewErrorCode code) {
    op->error = code;
    op->progress = 1.0f;
    op->isDone = true;
    TraceService(
        "service",
        {{"service", "review"}, {"call", "review_flow_done"}, {"name", ""}, {"error", ToString(code)}});
  };
  ReviewErrorCode code = info ? S().behaviour.reviewLaunch : ReviewErrorCode::ErrorLaunchingFlow;
  if (code != ReviewErrorCode::NoError) {
    MainThread::PostAfter(Latency(), [finish, code] { finish(code); });
  } else {
    ServiceScreen::OpenReviewPanel([finish] { finish(ReviewErrorCode::NoError); },
                                   S().behaviour.reviewSeconds);
  }
  return op;
}

// ---- haptics and toast ----

void OfflineHaptics::SetHapticsActive(bool active) {
  m_Active = active;
  TraceService("haptics", {{"op", "set_active"}, {"active", active}});
}

// Traced even when haptics are switched off, with "played" telling the two cases apart.
void OfflineHaptics::Haptic(HapticTypes type) {
  TraceService("haptics", {{"op", "haptic"}, {"type", ToString(type)}, {"played", m_Active}});
}

void OfflineToast::Show(const std::string& text, int duration) {
  // Any duration other than kLong gets the short time.
  const double seconds = duration == kLong ? 3.5 : 2.0;
  TraceService("toast", {{"text", text}, {"duration", duration}, {"seconds", seconds}});
  ServiceScreen::ShowToast(text, seconds);
}

// ---- what is on the screen ----

namespace {
// A stored callback is itself the sign that its form or panel is up, so it must be empty whenever
// nothing is shown. The tokens count openings, which lets a timer tell whether it belongs to the
// current one.
struct Screen {
  bool waits = false;
  std::function<void()> consentAccepted;
  std::function<void()> reviewClosed;
  std::uint64_t consentToken = 0, reviewToken = 0, toastToken = 0;
  std::optional<std::string> toast;
};
Screen& Sc() {
  static Screen s;
  return s;
}
}  // namespace

// Looked at when a form or panel opens: with true no timer is started, and it stays up until
// AcceptConsent or CloseReview. A change does not stop a timer that is already running.
void ServiceScreen::SetWaitsForPlayer(bool waits) { Sc().waits = waits; }
bool ServiceScreen::waitsForPlayer() { return Sc().waits; }
bool ServiceScreen::consentFormUp() { return static_cast<bool>(Sc().consentAccepted); }
bool ServiceScreen::reviewPanelUp() { return static_cast<bool>(Sc().reviewClosed); }
std::optional<std::string> ServiceScreen::toast() { return Sc().toast; }

void ServiceScreen::AcceptConsent() {
  auto done = std::move(Sc().consentAccepted);
  // A moved-from std::function has no defined content, so it is emptied explicitly; consentFormUp
  // depends on that.
  Sc().consentAccepted = nullptr;
  if (done) MainThread::Post(std::move(done));  // the completion on the next frame
}

void ServiceScreen::CloseReview() {
  auto done = std::move(Sc().reviewClosed);
  Sc().reviewClosed = nullptr;
  if (done) MainThread::Post(std::move(done));
}

// Opening again while a form is up replaces the old callback, which is then not called.
void ServiceScreen::OpenConsentForm(std::function<void()> accepted, double autoAcceptSeconds) {
  Screen& s = Sc();
  s.consentAccepted = std::move(accepted);
  const std::uint64_t token = ++s.consentToken;
  if (!s.waits) {
    MainThread::PostAfter(autoAcceptSeconds, [token] {
      // If a second form opened meanwhile, the token is 2 and the first timer, holding 1, does
      // nothing. If the player has already accepted, the callback is empty and is not run twice.
      if (Sc().consentToken == token && Sc().consentAccepted) {
        auto done = std::move(Sc().consentAccepted);
        // Emptied before the call, so the form already counts as closed inside `done` and a new
        // one opened there is not wiped out.
        Sc().consentAccepted = nullptr;
        done();
      }
    });
  }
}

// Works like the consent form, with its own callback and token, so the two can be up at once
// without disturbing each other.
void ServiceScreen::OpenReviewPanel(std::function<void()> closed, double autoCloseSeconds) {
  Screen& s = Sc();
  s.reviewClosed = std::move(closed);
  const std::uint64_t token = ++s.reviewToken;
  if (!s.waits) {
    MainThread::PostAfter(autoCloseSeconds, [token] {
      if (Sc().reviewToken == token && Sc().reviewClosed) {
        auto done = std::move(Sc().reviewClosed);
        Sc().reviewClosed = nullptr;
        done();
      }
    });
  }
}

// A new toast replaces the current one and gets its full time. With one shown at 0 s for 3.5 s and
// another at 2 s for 2 s, the first timer finds a newer token at 3.5 s and leaves the second up
// until 4 s.
void ServiceScreen::ShowToast(std::string text, double seconds) {
  Screen& s = Sc();
  s.toast = std::move(text);
  const std::uint64_t token = ++s.toastToken;
  MainThread::PostAfter(seconds, [token] {
    if (Sc().toastToken == token) Sc().toast.reset();
  });
}

// Drops waiting consent and review callbacks without calling them, and turns waiting for the
// player off again.
void ServiceScreen::Reset() { Sc() = Screen{}; }

}  // namespace engine::services
