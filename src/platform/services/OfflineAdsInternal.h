#pragma once
// Shared machinery of the two offline ad networks (not for game code): the trace, simulated
// revenue, the one full-screen ad on screen, and the list of banners for the window.

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "services/OfflineAds.h"

namespace engine::services::detail {

// A trace line of kind "ad".
void TraceAd(AdNetwork network, AdFormat format, const std::string& unit, std::string_view op,
             nlohmann::json fields = nlohmann::json::object());

// A trace line of kind "ad" about the network as a whole (format and unit empty).
void TraceSdk(AdNetwork network, std::string_view op, nlohmann::json fields = nlohmann::json::object());

// Revenue of one impression in USD, plausible for the format.
double DrawRevenue(AdFormat format);
// A demand network's name for a mediation fill.
std::string DrawDemandNetwork();
bool NetworkReachable();

// What a full-screen session calls back; each is run at the delivery step.
struct SessionCallbacks {
  std::function<void()> present;  // the ad is up (after the paused notification)
  std::function<void()> earn;     // a rewarded ad has run to its end
  std::function<void()> click;
  std::function<void()> close;  // the ad is gone (before the resumed notification)
};
// False when another full-screen ad is already up (nothing starts then).
bool StartSession(AdNetwork network, AdFormat format, const std::string& unit, SessionCallbacks callbacks);
bool SessionUp();

// Banners registered for drawing. `visible` says whether it is on screen now.
struct BannerEntry {
  AdNetwork network;
  AdFormat format;
  std::string unit;
  AdSize size;
  AdPosition position = AdPosition::Bottom;
  int x = 0, y = 0;  // for AdPosition::Custom
  AdColor background;
  std::function<bool()> visible;
};
std::uint64_t AddBanner(BannerEntry entry);
void RemoveBanner(std::uint64_t id);
void SetBannerBackground(std::uint64_t id, AdColor color);
AdRect PlaceBanner(const BannerEntry& entry, float widthDp, float heightDp);

}  // namespace engine::services::detail
