#pragma once
// A regular-expression asset for validating input (the player-name field). The pattern is
// ECMAScript syntax, case-sensitive and not anchored: IsMatch is true when the pattern matches
// anywhere in the input (put ^ and $ around it to match the whole input). The pattern is compiled
// anew on every call.

#include <string>

#include "core/SO.h"

namespace Vorning {

class RegexSO : public SO {
 public:
  std::string m_RegexPattern;  // designer

  const std::string& RegexPattern() const { return m_RegexPattern; }
  // An invalid pattern logs an error naming the asset and matches nothing.
  bool IsMatch(const std::string& input) const;
};

}  // namespace Vorning
