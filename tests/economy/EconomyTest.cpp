/*
 * Checks the wallet from three sides: the balance it returns, the values written to the
 * preferences store, and the messages on its two channels. The fixture records channel messages in
 * one list, which keeps their relative order, and recovers the writes by parsing the trace. A
 * table of cases runs through one parameterized test, while separate tests cover a changed key, a
 * missing channel and calls made by name through a response list.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "economy/EconomySO.h"
#include "engine/Engine.h"
#include "prefs/Prefs.h"
#include "prefs/PrefsStore.h"
#include "support/LogCapture.h"

using namespace Vorning;
using engine::Assets;
using engine::Prefs;

namespace {

// A wallet with both channels on a fresh in-memory store; records what the channels deliver and
// every write to the store (from the trace).
struct EconomyTest : ::testing::Test {
  EconomySO& wallet = Assets::Get<EconomySO>("Economy");
  StringEventChannelSO& cashText = Assets::Get<StringEventChannelSO>("CashText");
  VoidEventChannelSO& cashChanged = Assets::Get<VoidEventChannelSO>("OnCashChange");
  std::vector<std::string> delivered;  // "text:<balance>" and "changed", in order
  std::ostringstream trace;
  test::LogCapture logs;

  EconomyTest() {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    Prefs::Install(engine::PrefsStore::OpenInMemory());
    wallet.m_CashUpdateEventSO = &cashText;
    wallet.m_OnCashChangeEventSO = &cashChanged;
    cashText.Sub(Handler<std::string>([this](const std::string& s) { delivered.push_back("text:" + s); }));
    // Both handlers append to the same list, so an expectation such as {"text:40", "changed"} also
    // fixes that the text goes out before the change signal.
    cashChanged.OnEventRaised += Handler<>([this] { delivered.push_back("changed"); });
    engine::Trace::Start(trace);
  }
  ~EconomyTest() override {
    // The trace writes into a member stream, so it has to stop before the members are destroyed.
    engine::Trace::Stop();
    Prefs::Close();
    Assets::Clear();
  }

  // The values written under `key`, in order.
  std::vector<int> Writes(const std::string& key) const {
    std::vector<int> out;
    std::istringstream in(trace.str());
    for (std::string line; std::getline(in, line);) {
      const auto j = nlohmann::json::parse(line);
      // The order of the tests matters: j is const, and reading an absent key from a const JSON
      // object with [] is undefined, so "op" and "key" are read only once the line is known to be
      // a prefs entry.
      if (j["kind"] == "prefs" && j["op"] == "set" && j["key"] == key) out.push_back(j["value"].get<int>());
    }
    return out;
  }
};

struct WalletCase {
  const char* what;
  std::optional<int> stored;  // the balance before, none for a key never written
  std::function<void(EconomySO&)> act;
  int cash;
  std::vector<int> writes;
  std::vector<std::string> delivered;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// WalletCase; a failing case is then shown by its description.
void PrintTo(const WalletCase& c, std::ostream* os) { *os << c.what; }

// The two extreme cases pin the arithmetic at the int limits: INT_MAX - 10 + 100 does not fit an
// int and must stay at INT_MAX, while INT_MAX + INT_MIN is -1 and must be floored to 0.
const WalletCase kWalletCases[] = {
    {"a fresh install reads 0 and announces \"0\"",
     std::nullopt,
     [](EconomySO& w) { w.RaiseEvents(); },
     0,
     {},
     {"text:0", "changed"}},
    {"adding stores the sum and announces it",
     1000,
     [](EconomySO& w) { w.AddCash(250); },
     1250,
     {1250},
     {"text:1250", "changed"}},
    {"a negative sum is stored as 0",
     30,
     [](EconomySO& w) { w.AddCash(-50); },
     0,
     {0},
     {"text:0", "changed"}},
    {"adding 0 rewrites the balance and refreshes both channels",
     40,
     [](EconomySO& w) { w.AddCash(0); },
     40,
     {40},
     {"text:40", "changed"}},
    {"a grant without raising is stored at once and announced by nothing",
     100,
     [](EconomySO& w) { w.AddCashWithNoRaiseEvents(200); },
     300,
     {300},
     {}},
    {"a spend without raising floors at 0 too",
     10,
     [](EconomySO& w) { w.AddCashWithNoRaiseEvents(-11); },
     0,
     {0},
     {}},
    {"the grant shows at the next announcement",
     100,
     [](EconomySO& w) {
       w.AddCashWithNoRaiseEvents(200);
       w.RaiseEvents();
     },
     300,
     {300},
     {"text:300", "changed"}},
    {"a sum past the largest whole number stays at it",
     INT_MAX - 10,
     [](EconomySO& w) { w.AddCash(100); },
     INT_MAX,
     {INT_MAX},
     {"text:2147483647", "changed"}},
    {"the largest spend from the largest balance leaves 0",
     INT_MAX,
     [](EconomySO& w) { w.AddCash(INT_MIN); },
     0,
     {0},
     {"text:0", "changed"}},
    {"announcing reads the store, not a copy",
     5,
     [](EconomySO& w) {
       // This write is traced too, so it is the source of the 77 in the expected writes;
       // RaiseEvents adds none.
       Prefs::SetInt("Cash", 77);
       w.RaiseEvents();
     },
     77,
     {77},
     {"text:77", "changed"}},
};

// EconomyTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class Wallet : public EconomyTest, public ::testing::WithParamInterface<WalletCase> {};

TEST_P(Wallet, StoresAndAnnounces) {
  const WalletCase& c = GetParam();
  if (c.stored) {
    // The starting balance is stored with the trace off, so Writes returns just what the case's
    // action wrote.
    engine::Trace::Stop();
    Prefs::SetInt("Cash", *c.stored);
    engine::Trace::Start(trace);
  }
  c.act(wallet);
  EXPECT_EQ(wallet.Cash(), c.cash);
  // The default of -1 separates a key never written from a stored 0: on a fresh install Cash()
  // gives 0, yet this read must give -1, as announcing alone stores nothing.
  EXPECT_EQ(Prefs::GetInt("Cash", -1), c.stored || !c.writes.empty() ? c.cash : -1);
  EXPECT_EQ(Writes("Cash"), c.writes);
  EXPECT_EQ(delivered, c.delivered);
  EXPECT_TRUE(logs.errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Economy, Wallet, ::testing::ValuesIn(kWalletCases));

TEST_F(EconomyTest, TheDesignerPicksTheKey) {
  wallet.m_CashKey = "Coins";
  wallet.AddCash(5);
  EXPECT_EQ(Prefs::GetInt("Coins"), 5);
  EXPECT_FALSE(Prefs::HasKey("Cash"));
  EXPECT_EQ(delivered, (std::vector<std::string>{"text:5", "changed"}));
}

TEST_F(EconomyTest, AMissingChannelIsReportedAfterTheBalanceWasStored) {
  wallet.m_OnCashChangeEventSO = nullptr;
  wallet.AddCash(30);
  EXPECT_EQ(Prefs::GetInt("Cash"), 30);
  // The text still went out, so only the channel that is not set is skipped.
  EXPECT_EQ(delivered, (std::vector<std::string>{"text:30"}));
  ASSERT_EQ(logs.errors.size(), 1u);
  EXPECT_NE(logs.errors[0].find("m_OnCashChangeEventSO"), std::string::npos) << logs.errors[0];

  logs.errors.clear();
  delivered.clear();
  wallet.m_OnCashChangeEventSO = &cashChanged;
  wallet.m_CashUpdateEventSO = nullptr;
  wallet.RaiseEvents();
  // The reverse case: a missing text channel does not hold back the change signal that follows it.
  EXPECT_EQ(delivered, (std::vector<std::string>{"changed"}));
  ASSERT_EQ(logs.errors.size(), 1u);
  EXPECT_NE(logs.errors[0].find("m_CashUpdateEventSO"), std::string::npos) << logs.errors[0];
}

TEST_F(EconomyTest, ResponseListsGrantAndRefreshByName) {
  engine::ResponseList list;
  list.Add(engine::Ref<engine::Object>(wallet), "AddCash", 200);
  list.Add(engine::Ref<engine::Object>(wallet), "RaiseEvents");
  list.Invoke();
  EXPECT_EQ(wallet.Cash(), 200);
  // AddCash announces on its own and RaiseEvents announces again, hence two pairs with the same
  // balance.
  EXPECT_EQ(delivered, (std::vector<std::string>{"text:200", "changed", "text:200", "changed"}));
}

}  // namespace
