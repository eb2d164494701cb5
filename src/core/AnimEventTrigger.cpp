/*
 * Registers Trigger as a named operation during static initialisation and forwards each call to
 * the response list.
 */
#include "core/AnimEventTrigger.h"

namespace Vorning {
namespace {
const bool kOps = engine::Operations::Define<AnimEventTrigger>({{"Trigger", &AnimEventTrigger::Trigger}});
}  // namespace

AnimEventTrigger::~AnimEventTrigger() = default;

void AnimEventTrigger::Trigger() {
  (void)kOps;
  response.Invoke();
}

}  // namespace Vorning
