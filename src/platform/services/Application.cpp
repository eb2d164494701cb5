/*
 * Holds the application-wide state in one object reached through S() and ties it to the operating
 * system or the browser. A requested link is noted first, then checked, and handed to the launcher
 * callback only in Launch mode. Reachability comes from an override or from the machine, and both
 * paths go through Observe, so an unchanged value is not traced again. ApplySettings checks its
 * whole section before it calls the ordinary setters. The helper thread that waits for a spawned
 * opener touches none of this state.
 */
#include "services/Application.h"

#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <thread>

#include "engine/Log.h"
#include "engine/Trace.h"
#include "engine/World.h"
#include "services/Settings.h"

extern char** environ;

namespace engine {

namespace {

// The first element is the program, looked up on PATH, so argv must not be empty. The result tells
// whether the process was started, not whether the opener then managed to open the link.
[[maybe_unused]] bool SpawnDetached(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  // posix_spawnp wants a null-terminated array of char pointers; these borrow the strings in argv,
  // which outlive the call.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The opener's chatter stays out of the game's output.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns the error number itself instead of setting errno. On failure there is no
  // child to wait for.
  if (rc != 0) return false;
  // Reaped on the side so the frame loop never waits for the opener.
  std::thread([pid] {
    int status = 0;
    // An exited child that nobody waits for stays a zombie until the game ends. The pid is
    // captured by value because this thread outlives the function that started it.
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

#if defined(__EMSCRIPTEN__)
// In the browser a link opens in a new tab (the opener's argv: the desktop opener, then the link).
bool OpenInBrowser(const std::vector<std::string>& argv) {
  // The last element is taken as the link, so a list holding the opener alone has nothing to open.
  if (argv.size() < 2) return false;
  return EM_ASM_INT({
           var w = window.open(UTF8ToString($0), "_blank");
           if (!w) return 0;
           w.opener = null;
           return 1;
         }, argv.back().c_str()) != 0;
}
constexpr bool (*kDefaultLauncher)(const std::vector<std::string>&) = OpenInBrowser;
#else
constexpr bool (*kDefaultLauncher)(const std::vector<std::string>&) = SpawnDetached;
#endif

struct State {
  LinkMode linkMode = LinkMode::Record;
  Application::Launcher launcher = kDefaultLauncher;
  std::vector<std::string> links;
  std::string deviceModel;
  std::optional<NetworkReachability> reachabilityOverride;
  // The value last passed to Observe. It is empty at first, so the first reading counts as a
  // change.
  std::optional<NetworkReachability> lastSeen;
  bool paused = false;
  bool quit = false;
  // The transparent comparator lets HasLaunchFlag search with a string_view without building a
  // string.
  std::set<std::string, std::less<>> flags;
  std::string dataPath;
  std::string persistentDataPath;
};
State& S() {
  static State s;
  return s;
}

// Why a link may not be opened, or "" when it may.
std::string RefuseReason(std::string_view url) {
  if (url.empty()) return "empty link";
  for (char c : url) {
    // Plain char may be signed: without the cast, a UTF-8 byte such as 0xC3 would be negative and
    // be taken for a control character.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return "control character in link";
  }
  auto colon = url.find(':');
  if (colon == std::string_view::npos) return "no scheme";
  // Whatever precedes the first colon is the scheme, so "localhost:8080" is refused with scheme
  // 'localhost', while "HTTPS" matches once lowered.
  std::string scheme(url.substr(0, colon));
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (scheme == "market") {
    return url.substr(colon).starts_with("://details?") ? std::string()
                                                        : "only market://details links are opened";
  }
  if (scheme != "http" && scheme != "https" && scheme != "mailto")
    return "scheme '" + scheme + "' is not opened";
  return {};
}

// The desktop has no store app: a store page link opens the store's web page instead.
std::string DesktopTarget(std::string_view url) {
  constexpr std::string_view kMarket = "market://details?";
  if (url.size() >= kMarket.size()) {
    std::string head(url.substr(0, kMarket.size()));
    std::transform(head.begin(), head.end(), head.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (head == kMarket)
      return "https://play.google.com/store/apps/details?" + std::string(url.substr(kMarket.size()));
  }
  return std::string(url);
}

void Observe(NetworkReachability now, std::string_view source) {
  State& s = S();
  if (s.lastSeen == now) return;
  // Stored even while the trace is off, so switching it on later does not report an old value as a
  // change.
  s.lastSeen = now;
  if (Trace::On()) Trace::Emit("reachability", {{"value", ToString(now)}, {"source", std::string(source)}});
}

}  // namespace

const char* ToString(NetworkReachability r) {
  switch (r) {
    case NetworkReachability::NotReachable: return "NotReachable";
    case NetworkReachability::ReachableViaCarrierDataNetwork: return "ReachableViaCarrierDataNetwork";
    case NetworkReachability::ReachableViaLocalAreaNetwork: return "ReachableViaLocalAreaNetwork";
  }
  return "NotReachable";
}

std::optional<NetworkReachability> ReachabilityFromName(std::string_view name) {
  if (name == "none" || name == "off") return NetworkReachability::NotReachable;
  if (name == "carrier") return NetworkReachability::ReachableViaCarrierDataNetwork;
  if (name == "local" || name == "on") return NetworkReachability::ReachableViaLocalAreaNetwork;
  return std::nullopt;
}

const std::string& Application::identifier() {
  static const std::string id = VORNING_APP_ID;
  return id;
}

const std::string& Application::version() {
  static const std::string v = VORNING_VERSION;
  return v;
}

void Application::OpenURL(std::string_view url) {
  State& s = S();
  // Noted before the check, so requestedLinks() holds refused links as well.
  s.links.emplace_back(url);
  const std::string refused = RefuseReason(url);
  bool opened = false;
  if (!refused.empty()) {
    Log::Warning("Link not opened (" + refused + "): " + std::string(url));
  } else if (s.linkMode == LinkMode::Launch) {
    opened = s.launcher && s.launcher({"xdg-open", DesktopTarget(url)});
    if (!opened) Log::Warning("Link could not be opened (xdg-open did not start): " + std::string(url));
  } else {
    Log::Info("Link recorded, not opened: " + std::string(url));
  }
  if (Trace::On()) {
    // "opened" is false for a refused link, a recorded one and a failed start alike; the "refused"
    // field is present only in the first case and carries the reason.
    nlohmann::json fields = {{"url", std::string(url)}, {"opened", opened}};
    if (!refused.empty()) fields["refused"] = refused;
    Trace::Emit("link", std::move(fields));
  }
}

LinkMode Application::linkMode() { return S().linkMode; }
void Application::SetLinkMode(LinkMode mode) { S().linkMode = mode; }
void Application::SetLauncher(Launcher launcher) {
  // An empty launcher restores the platform's default rather than leaving none.
  S().launcher = launcher ? std::move(launcher) : kDefaultLauncher;
}
const std::vector<std::string>& Application::requestedLinks() { return S().links; }

std::string Application::deviceModel() {
  if (!S().deviceModel.empty()) return S().deviceModel;
  // The file is read once, on the first call without a set model; Reset() does not make it be read
  // again.
  static const std::string machine = MachineDeviceModel();
  return machine;
}

void Application::SetDeviceModel(std::string model) { S().deviceModel = std::move(model); }

std::string Application::MachineDeviceModel(const std::string& productNameFile) {
  std::ifstream in(productNameFile);
  std::string line;
  if (in) std::getline(in, line);
  auto notSpace = [](unsigned char c) { return !std::isspace(c); };
  line.erase(line.begin(), std::find_if(line.begin(), line.end(), notSpace));
  // base() turns the reverse iterator into the position just after the last non-space character,
  // so "  Model 7 " becomes "Model 7". A line of blanks was already emptied by the erase above and
  // ends as "Desktop".
  line.erase(std::find_if(line.rbegin(), line.rend(), notSpace).base(), line.end());
  return line.empty() ? "Desktop" : line;
}

NetworkReachability Application::internetReachability() {
  State& s = S();
  if (s.reachabilityOverride) {
    Observe(*s.reachabilityOverride, "override");
    return *s.reachabilityOverride;
  }
  const NetworkReachability now = MachineReachability();
  Observe(now, "machine");
  return now;
}

void Application::SetReachabilityOverride(std::optional<NetworkReachability> value, std::string_view source) {
  S().reachabilityOverride = value;
  // Clearing the override reports the machine's own reading, under the caller's source name,
  // because that is what callers will see next.
  Observe(value ? *value : MachineReachability(), source);
}

NetworkReachability Application::MachineReachability() {
#if defined(__EMSCRIPTEN__)
  // A page sees no network interfaces; the browser says whether it is online.
  return EM_ASM_INT({ return navigator.onLine ? 1 : 0; }) != 0 ? NetworkReachability::ReachableViaLocalAreaNetwork
                                                              : NetworkReachability::NotReachable;
#endif
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
  bool up = false;
  for (ifaddrs* a = list; a && !up; a = a->ifa_next) {
    // getifaddrs lists an interface once per address, and an entry may have no address at all.
    // Link-level entries are skipped too, so an interface that is up but has no IP address does
    // not count.
    if (!a->ifa_addr) continue;
    const int family = a->ifa_addr->sa_family;
    if (family != AF_INET && family != AF_INET6) continue;
    if ((a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING) && !(a->ifa_flags & IFF_LOOPBACK)) up = true;
  }
  freeifaddrs(list);
  // The kind of interface is not examined, so a carrier network is never reported from here; that
  // value can only come from an override.
  return up ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

void Application::SetPaused(bool paused) {
  State& s = S();
  if (s.paused == paused) return;
  // Stored before the world is told, so a component that asks isPaused() in its handler sees the
  // new value, and one that sets the same value again returns early instead of recursing.
  s.paused = paused;
  if (Trace::On()) Trace::Emit("pause", {{"paused", paused}});
  if (World* w = World::CurrentOrNull()) w->SendApplicationPause(paused);
}

bool Application::isPaused() { return S().paused; }

void Application::Quit() {
  // Repeated requests are logged once; the flag stays set until Reset().
  if (!S().quit) Log::Info("Quit requested.");
  S().quit = true;
}
bool Application::quitRequested() { return S().quit; }

void Application::SetLaunchFlag(std::string name, bool on) {
  if (on) {
    S().flags.insert(std::move(name));
  } else {
    S().flags.erase(name);
  }
}
bool Application::HasLaunchFlag(std::string_view name) { return S().flags.find(name) != S().flags.end(); }

const std::string& Application::dataPath() { return S().dataPath; }
void Application::SetDataPath(std::string path) { S().dataPath = std::move(path); }
const std::string& Application::persistentDataPath() { return S().persistentDataPath; }
void Application::SetPersistentDataPath(std::string path) { S().persistentDataPath = std::move(path); }

bool Application::ApplySettings(std::string* error) {
  const std::string where = Settings::source() + ": application";
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  const nlohmann::json& root = Settings::Root();
  auto section = root.find("application");
  // A missing section is not an error: both values simply stay as they are.
  if (section == root.end()) return true;
  if (!section->is_object()) return fail(where + ": expected an object");
  // Values are collected here and applied after the loop, so a bad field found late leaves an
  // earlier good one unapplied.
  std::optional<std::string> model;
  std::optional<NetworkReachability> reach;
  for (auto& [key, value] : section->items()) {
    if (key == "deviceModel") {
      if (!value.is_string()) return fail(where + ".deviceModel: expected a string");
      model = value.get<std::string>();
    } else if (key == "reachability") {
      auto r = value.is_string() ? ReachabilityFromName(value.get<std::string>()) : std::nullopt;
      if (!r) return fail(where + ".reachability: expected \"none\", \"carrier\" or \"local\"");
      reach = r;
    } else {
      return fail(where + "." + key + ": unknown field (known: deviceModel, reachability)");
    }
  }
  if (model) SetDeviceModel(*model);
  if (reach) SetReachabilityOverride(reach, "setting");
  return true;
}

void Application::Reset() {
  State& s = S();
  // Assigning a fresh State also restores Record mode and the default launcher. References handed
  // out earlier, such as the one from requestedLinks(), stay valid and now show the emptied
  // values.
  s = State{};
}

}  // namespace engine
