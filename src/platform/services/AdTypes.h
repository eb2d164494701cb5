#pragma once
// What the two ad networks hand the game: formats, errors, revenue records, banner sizes and
// positions, requests. Plain values, no behaviour.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine::services {

enum class AdNetwork { Mediation, Direct };
enum class AdFormat { Interstitial, Rewarded, AppOpen, Banner, Mrec };
inline constexpr int kAdFormatCount = 5;

// "mediation", "direct"; "interstitial", "rewarded", "appopen", "banner", "mrec" (the script's
// and the settings' words, and the trace's).
const char* ToString(AdNetwork network);
const char* ToString(AdFormat format);
std::optional<AdNetwork> AdNetworkFromName(std::string_view name);
std::optional<AdFormat> AdFormatFromName(std::string_view name);

// ---- mediation network ----

// What the mediation network tells about one impression or load. `revenue` in USD.
struct MediationAdInfo {
  std::string adUnitIdentifier;
  std::string adFormat;     // "INTER", "REWARDED", "BANNER", "MREC"
  std::string networkName;  // the demand network that served it, e.g. "AppLovin"
  std::string placement;
  double revenue = 0.0;
  // "[MediationAdInfo adUnitIdentifier: ..., adFormat: ..., networkName: ..., placement: ..., revenue: ...]"
  std::string ToString() const;
};

// Error codes of the mediation network.
inline constexpr int kMediationNoFill = 204;
inline constexpr int kMediationNoNetwork = -1009;
inline constexpr int kMediationAdNotReady = -24;
inline constexpr int kMediationAlreadyShowing = -23;

struct MediationErrorInfo {
  int code = 0;
  std::string message;
};

struct MediationReward {
  std::string label;
  int amount = 0;
};

// A banner's background colour, 0 to 1 per channel.
struct AdColor {
  float r = 0, g = 0, b = 0, a = 1;
};

// Where the mediation network places a banner or MREC.
enum class MediationAdPosition {
  TopLeft,
  TopCenter,
  TopRight,
  CenterLeft,
  Centered,
  CenterRight,
  BottomLeft,
  BottomCenter,
  BottomRight
};

// ---- direct network ----

// One paid impression: micro-units of `currencyCode` (1,000,000 = one unit of the currency).
struct AdValue {
  enum class Precision { Unknown, Estimated, PublisherProvided, Precise };
  std::int64_t valueMicros = 0;
  std::string currencyCode;
  Precision precision = Precision::Estimated;
};

// Error codes of the direct network's loads and shows.
inline constexpr int kDirectInternalError = 0;
inline constexpr int kDirectNetworkError = 2;
inline constexpr int kDirectNoFill = 3;
inline constexpr int kDirectNotReady = 4;        // show of an ad that has not loaded
inline constexpr int kDirectAlreadyShowing = 5;  // another full-screen ad is up

struct AdError {
  int code = 0;
  std::string message;
  std::string domain = "offline.ads";
};

// An ad request: extras are key-value texts ("collapsible" = "bottom").
struct AdRequest {
  std::map<std::string, std::string> extras;
  AdRequest& AddExtra(std::string key, std::string value) {
    extras[std::move(key)] = std::move(value);
    return *this;
  }
};

// Banner sizes in density-independent pixels (dp); FullWidth (-1) as a width asks for the screen's.
struct AdSize {
  static constexpr int kFullWidth = -1;
  int width = 320;
  int height = 50;
  bool adaptive = false;
  static AdSize Banner() { return {320, 50}; }
  static AdSize SmartBanner() { return {kFullWidth, 50}; }
  static AdSize MediumRectangle() { return {300, 250}; }
  static AdSize IABBanner() { return {468, 60}; }
  static AdSize Leaderboard() { return {728, 90}; }
  friend bool operator==(const AdSize&, const AdSize&) = default;
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center, Custom };
enum class ScreenOrientation { Portrait, Landscape };

// A banner's place on the screen in dp from the top-left corner, worked out from its position or
// custom x, y and its size on a screen `screenWidth` x `screenHeight` dp large.
struct AdRect {
  float x = 0, y = 0, width = 0, height = 0;
};

}  // namespace engine::services
