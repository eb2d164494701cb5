/*
 * Creates the analytics object and then the ads object, each only when its class reports no
 * instance yet.
 */
#include "scenes/AdsFrontHost.h"

#include "monetization/AdsManager.h"
#include "monetization/AnalyticsManager.h"

namespace scenes {

void HostAdsFront(engine::World& world) {
  if (!AnalyticsManager::instance()) world.CreateObject("AnalyticsManager").AddComponent<AnalyticsManager>();
  if (!AdsManager::Instance()) world.CreateObject("AdsManager").AddComponent<AdsManager>();
}

}  // namespace scenes
