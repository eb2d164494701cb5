#pragma once
// Opens a web page (or anything the platform opens a link with): Play hands m_Url to the
// platform's open-link operation, which records it and, on the desktop, opens http, https and
// mailto links only.

#include <string>

#include "core/PlayAbleSO.h"

namespace Vorning {

class URLLoaderSO : public PlayAbleSO<> {
 public:
  std::string m_Url;  // designer

  void Play() override;
};

}  // namespace Vorning
