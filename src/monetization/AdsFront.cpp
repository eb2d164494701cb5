/*
 * Holds the lookup in a function-local static, built on first use, so callers need no particular
 * static-initialization order.
 */
#include "monetization/AdsFront.h"

#include <utility>

namespace Vorning {
namespace {
AdsFront::Lookup& Current() {
  static AdsFront::Lookup lookup;
  return lookup;
}
}  // namespace

void AdsFront::SetLookup(Lookup lookup) { Current() = std::move(lookup); }

AdsFront* AdsFront::Instance() {
  const Lookup& lookup = Current();
  return lookup ? lookup() : nullptr;
}

}  // namespace Vorning
