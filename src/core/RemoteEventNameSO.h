#pragma once
// An analytics event name as the designer typed it; Name gives the form that is sent.

#include <string>

#include "core/SO.h"

namespace Vorning {

class RemoteEventNameSO : public SO {
 public:
  std::string m_EventName;  // designer

  // m_EventName in lower case by the rules of the user's current culture (every letter, not only
  // ASCII ones), then without white space at both ends; white space inside stays.
  std::string Name() const;
};

}  // namespace Vorning
