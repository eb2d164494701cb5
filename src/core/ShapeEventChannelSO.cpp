/*
 * Registers RaiseEvent during static initialisation; the destructor refers to kOps, which nothing
 * else here reads.
 */
#include "core/ShapeEventChannelSO.h"

#include "engine/Operations.h"

namespace Vorning {
namespace {
const bool kOps = engine::Operations::Define<ShapeEventChannelSO>(
    {{"RaiseEvent", &GenericEventChannelSO<ShapeSO*>::RaiseEvent}});
}  // namespace

ShapeEventChannelSO::~ShapeEventChannelSO() { (void)kOps; }

}  // namespace Vorning
