/*
 * Searches the input for the asset's pattern, turning a regex failure into a logged non-match.
 */
#include "core/RegexSO.h"

#include <regex>

#include "engine/Log.h"

namespace Vorning {

bool RegexSO::IsMatch(const std::string& input) const {
  try {
    // Construction throws on a malformed pattern, so it belongs inside the try.
    const std::regex pattern(m_RegexPattern);
    return std::regex_search(input, pattern);
  } catch (const std::regex_error& e) {
    engine::Log::Error("RegexSO '" + name() + "': '" + m_RegexPattern +
                       "' is not a valid regular expression (" + e.what() + ").");
    return false;
  }
}

}  // namespace Vorning
