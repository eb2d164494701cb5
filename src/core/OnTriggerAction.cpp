/*
 * Filters trigger entries by tag before invoking the response list.
 */
#include "core/OnTriggerAction.h"

#include "physics/Collider.h"

namespace Vorning {

void OnTriggerAction::OnTriggerEnter(engine::Collider& other) {
  if (other.CompareTag(tagToCompare)) response.Invoke();
}

}  // namespace Vorning
