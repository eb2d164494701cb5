/*
 * Lowers the typed name by culture, then trims its ends.
 */
#include "core/RemoteEventNameSO.h"

#include "core/TextCase.h"

namespace Vorning {

std::string RemoteEventNameSO::Name() const {
  return TrimWhiteSpace(ToLowerForCulture(m_EventName, CurrentCultureLanguage()));
}

}  // namespace Vorning
