/*
 * Holds the non-template side of the channels: the trace line of a raise, the registration of
 * RaiseEvent by name, and the parameterless raise. That raise traces first, then calls a snapshot
 * of the handlers, and prunes the live list only when a call found its receiver gone.
 */
#include "core/EventChannels.h"

#include <charconv>
#include <cmath>

#include "engine/Operations.h"
#include "engine/Trace.h"
#include "engine/Transform.h"

namespace Vorning {

namespace detail {
nlohmann::json FloatForTrace(float value) {
  // JSON has no number for NaN or infinity, so both become null.
  if (!std::isfinite(value)) return nullptr;
  const std::string text = ShortestText(value);
  // from_chars leaves its output alone when it fails, so the directly widened value is the
  // fallback.
  double back = value;
  std::from_chars(text.data(), text.data() + text.size(), back);
  return back;
}

void TraceRaise(const std::string& channel, nlohmann::json value) {
  engine::Trace::Emit("channel", {{"name", channel}, {"value", std::move(value)}});
}
}  // namespace detail

namespace {
// Designer response lists raise channels by name.
const bool kOps = [] {
  using engine::Operations;
  Operations::Define<VoidEventChannelSO>({{"RaiseEvent", &VoidEventChannelSO::RaiseEvent}});
  // The pointer names the base template's member, but RaiseEvent is virtual, so a call through it
  // still reaches the override that fills the cache.
  Operations::Define<BoolEventChannelSO>({{"RaiseEvent", &GenericEventChannelSO<bool>::RaiseEvent}});
  Operations::Define<IntEventChannelSO>({{"RaiseEvent", &GenericEventChannelSO<std::int32_t>::RaiseEvent}});
  Operations::Define<FloatEventChannelSO>({{"RaiseEvent", &GenericEventChannelSO<float>::RaiseEvent}});
  Operations::Define<StringEventChannelSO>({{"RaiseEvent", &GenericEventChannelSO<std::string>::RaiseEvent}});
  Operations::Define<TransformEventChannelSO>(
      {{"RaiseEvent", &GenericEventChannelSO<engine::Transform*>::RaiseEvent}});
  return true;
}();
}  // namespace

void VoidEventChannelSO::RaiseEvent() {
  (void)kOps;
  // Traced before the subscriber check, so a raise that nobody hears is recorded too.
  if (engine::Trace::On()) detail::TraceRaise(name(), nullptr);
  const HandlerList snapshot = OnEventRaised;
  if (snapshot.IsNone()) return;
  if (snapshot.Invoke() > 0) {
    // Counts again on the live list, which handlers may have changed during the raise: if the gone
    // entry has already been taken out, this is 0 and no warning follows.
    const std::size_t gone = OnEventRaised.RemoveGone();
    if (gone > 0) {
      engine::Log::Warning("Channel '" + name() + "' dropped " + std::to_string(gone) +
                           " handler(s) whose receiver was destroyed while still subscribed.");
    }
  }
}

VoidEventChannelSO::~VoidEventChannelSO() = default;
BoolEventChannelSO::~BoolEventChannelSO() = default;
IntEventChannelSO::~IntEventChannelSO() = default;
FloatEventChannelSO::~FloatEventChannelSO() = default;
StringEventChannelSO::~StringEventChannelSO() = default;
TransformEventChannelSO::~TransformEventChannelSO() = default;
FormattableEventChannelSO::~FormattableEventChannelSO() = default;

}  // namespace Vorning
