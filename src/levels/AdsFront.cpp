/*
 * Keeps one replaceable lookup, created on first use, and calls it anew for each Instance().
 */
#include "levels/AdsFront.h"

#include <utility>

namespace Vorning::AdsFront {
namespace {
Lookup& Current() {
  static Lookup lookup;
  return lookup;
}
}  // namespace

void SetLookup(Lookup lookup) { Current() = std::move(lookup); }

BannerAdsFront* Instance() {
  const Lookup& lookup = Current();
  return lookup ? lookup() : nullptr;
}

}  // namespace Vorning::AdsFront
