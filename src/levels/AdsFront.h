#pragma once
// What the scene flow asks of the ads front: which kind of banner is showing and how to hide each
// kind. The ads front is created once and kept across scene loads; it makes itself known with
// AdsFront::SetLookup (for instance `[] { return AdsManager::Instance(); }`) and the lookup answers
// nullptr once it is gone. Without a lookup, or while it answers nullptr, there is no ads front and
// the splash skips its banner step.

#include <functional>

namespace Vorning {

class BannerAdsFront {
 public:
  virtual ~BannerAdsFront() = default;
  // 0: the direct network's banner, 1: the mediation banner, 2: the collapsible mediation banner.
  virtual int bannerType() const = 0;
  virtual void HideBanner() = 0;
  virtual void HideBannerAdmob() = 0;
  virtual void HideCollapsibleBannerAdmob() = 0;
};

namespace AdsFront {
using Lookup = std::function<BannerAdsFront*()>;
// Replaces the lookup; an empty one means there is no ads front.
void SetLookup(Lookup lookup);
// The live ads front, or nullptr.
BannerAdsFront* Instance();
}  // namespace AdsFront

}  // namespace Vorning
