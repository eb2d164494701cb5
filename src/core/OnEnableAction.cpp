/*
 * Forwards the component's enable callback to the wired response list.
 */
#include "core/OnEnableAction.h"

namespace Vorning {

void OnEnableAction::OnEnable() { actionToPerform.Invoke(); }

}  // namespace Vorning
