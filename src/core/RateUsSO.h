#pragma once
// Opens this application's page in the device's app store: the store's own link scheme,
// "market://details?id=" followed by the application identifier (the package name).

#include <string>

#include "core/PlayAbleSO.h"

namespace Vorning {

class RateUsSO : public PlayAbleSO<> {
 public:
  void Play() override;

  // The link Play opens.
  static std::string StoreLink();
};

}  // namespace Vorning
