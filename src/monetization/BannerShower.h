#pragma once
// Put on a screen that must not be covered by a banner: while it is enabled the ads front's current
// banner (by its banner type) is hidden, and shown again when it is disabled. Without an ads front
// it does nothing.

#include "engine/Component.h"

class BannerShower : public engine::Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
};
