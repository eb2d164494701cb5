#pragma once
// Put on a screen that must not be covered by a banner: while it is enabled the ads front's current
// banner (by its banner type) is hidden, and shown again when it is disabled. Without an ads front
// it does nothing. Screens may be up together (the rate prompt over the results): the banner hides
// as the first of them opens and comes back only when the last one closes.

#include "engine/Component.h"

class BannerShower : public engine::Component {
 public:
  void OnEnable() override;
  void OnDisable() override;

  // How many screens with a BannerShower are up now.
  static int screensUp() { return s_Up; }
  // None up (tests: a fresh process).
  static void ResetForTests() { s_Up = 0; }

 private:
  static inline int s_Up = 0;
};
