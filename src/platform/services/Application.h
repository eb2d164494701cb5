#pragma once
// What the program knows about itself and the machine: identifier and version (from the build),
// opening a link, the device model, network reachability, the paused state, and a quit request.
// Static, main thread only. The runner sets the modes at start-up; tests call Reset().

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };
// "NotReachable", "ReachableViaCarrierDataNetwork", "ReachableViaLocalAreaNetwork".
const char* ToString(NetworkReachability r);
// Settings and scripts name them "none" (or "off"), "carrier", "local" (or "on").
std::optional<NetworkReachability> ReachabilityFromName(std::string_view name);

// Record: a link is written to the trace and the log, never opened (headless runs and tests, the
// default). Launch: it is also handed to the desktop's opener.
enum class LinkMode { Record, Launch };

class Application {
 public:
  // From the build: "com.vorning.racer" and the project version.
  static const std::string& identifier();
  static const std::string& version();

  // Opens an http, https, mailto or store page (market://details?...) link; others are refused
  // with a warning. In Launch mode runs `xdg-open URL` from a fixed argument list, never through a
  // shell, without waiting for it; a store page opens as the store's web page. Every request is
  // traced (kind "link").
  static void OpenURL(std::string_view url);
  static LinkMode linkMode();
  static void SetLinkMode(LinkMode mode);
  // Runs the opener; returns false when it could not be started. Replaceable for tests.
  using Launcher = std::function<bool(const std::vector<std::string>& argv)>;
  static void SetLauncher(Launcher launcher);
  // Every link asked for since start-up (or Reset), opened or not.
  static const std::vector<std::string>& requestedLinks();

  // The setting when there is one, else the machine's product name, else "Desktop".
  static std::string deviceModel();
  static void SetDeviceModel(std::string model);  // empty: back to the machine's
  // The first line of `productNameFile`, trimmed; "Desktop" when missing or empty.
  static std::string MachineDeviceModel(
      const std::string& productNameFile = "/sys/class/dmi/id/product_name");

  // The override when set (settings, scripts, tests), else the machine's: local network when an
  // interface other than loopback is up with an address. A change in what callers see is traced
  // (kind "reachability").
  static NetworkReachability internetReachability();
  static void SetReachabilityOverride(std::optional<NetworkReachability> value, std::string_view source);
  static NetworkReachability MachineReachability();

  // The window was minimised or lost focus (true) or came back (false); scripts do the same.
  // A change is traced (kind "pause") and sent to the current world's components.
  static void SetPaused(bool paused);
  static bool isPaused();

  // Asks the runner to end the run after the current frame.
  static void Quit();
  static bool quitRequested();

  // Flags of the command line game code may read (e.g. "autoplay").
  static void SetLaunchFlag(std::string name, bool on = true);
  static bool HasLaunchFlag(std::string_view name);

  // The assets folder, and the folder of the player's files (the preferences store's).
  static const std::string& dataPath();
  static void SetDataPath(std::string path);
  static const std::string& persistentDataPath();
  static void SetPersistentDataPath(std::string path);

  // Reads the "application" section of the settings: "deviceModel" (string) and "reachability"
  // ("none", "carrier" or "local"). False with `error` naming the field when a value is wrong;
  // nothing is applied then.
  static bool ApplySettings(std::string* error);

  // Back to the start-up state (tests).
  static void Reset();
};

}  // namespace engine
