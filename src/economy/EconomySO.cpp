#include "economy/EconomySO.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/Log.h"
#include "engine/Operations.h"
#include "prefs/Prefs.h"

namespace Vorning {
namespace {
// Designer response lists grant cash and refresh the displays by name.
const bool kOps = engine::Operations::Define<EconomySO>(
    {{"AddCash", &EconomySO::AddCash}, {"RaiseEvents", &EconomySO::RaiseEvents}});
}  // namespace

EconomySO::~EconomySO() { (void)kOps; }

int EconomySO::Cash() const { return engine::Prefs::GetInt(m_CashKey, 0); }

void EconomySO::AddCash(int amount) {
  AddCashWithNoRaiseEvents(amount);
  RaiseEvents();
}

void EconomySO::AddCashWithNoRaiseEvents(int amount) {
  // Summed wide: a balance that would pass the largest whole number stays at that number instead
  // of wrapping round to a negative sum, which the floor would turn into an empty wallet.
  const std::int64_t sum = static_cast<std::int64_t>(Cash()) + amount;
  const std::int64_t stored = std::clamp<std::int64_t>(sum, 0, std::numeric_limits<std::int32_t>::max());
  engine::Prefs::SetInt(m_CashKey, static_cast<int>(stored));
}

void EconomySO::RaiseEvents() {
  const int cash = Cash();
  if (StringEventChannelSO* text = m_CashUpdateEventSO.Get()) {
    text->RaiseEvent(std::to_string(cash));
  } else {
    engine::Log::Error("EconomySO '" + name() + "' has no cash text channel (m_CashUpdateEventSO).");
  }
  if (VoidEventChannelSO* changed = m_OnCashChangeEventSO.Get()) {
    changed->RaiseEvent();
  } else {
    engine::Log::Error("EconomySO '" + name() + "' has no cash-change channel (m_OnCashChangeEventSO).");
  }
}

}  // namespace Vorning
