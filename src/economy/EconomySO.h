#pragma once
// The cash wallet: the one asset that reads and writes the player's balance, a whole number kept
// in the preferences store under m_CashKey ("Cash"). The balance is not held in memory: every call
// reads the store, and every change is written at once (the store commits before it returns).
// A key never written reads as 0; the wallet never stores a negative balance.
//
// Displays listen to two channels that RaiseEvents() raises: the balance as decimal text on
// m_CashUpdateEventSO, then m_OnCashChangeEventSO ("the balance may have changed"). Grants made
// without raising (the level reward, the watched-ad cash) show on the displays at the next
// RaiseEvents(), which the scene flow calls after every scene load. Main thread only.

#include <string>

#include "core/EventChannels.h"
#include "core/SO.h"
#include "core/VoidEventChannelSO.h"
#include "engine/Object.h"

namespace Vorning {

class EconomySO : public SO {
 public:
  // Designer.
  std::string m_CashKey = "Cash";
  engine::Ref<StringEventChannelSO> m_CashUpdateEventSO;
  engine::Ref<VoidEventChannelSO> m_OnCashChangeEventSO;

  ~EconomySO() override;

  // The stored balance (0 when absent).
  int Cash() const;
  // Adds `amount` (may be negative) and stores the sum with a floor of 0, then RaiseEvents().
  void AddCash(int amount);
  // The same arithmetic and store, raising nothing.
  void AddCashWithNoRaiseEvents(int amount);
  // Raises the stored balance as text ("1250"), then the cash-change channel. Either channel
  // missing is a configuration error, logged; the other is still raised.
  void RaiseEvents();
};

}  // namespace Vorning
