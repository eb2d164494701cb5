/*
 * Turns a stored cost into a level on a panel, and carries a tap through a rewarded ad back to
 * that panel. A tap runs Upgrade, then UpgradeAction, then RequestUpgrade, which notes the panel
 * in m_Instance and sets the reward index before the ad is shown; the grant registered in Awake
 * later calls UpgradeItem on the noted panel. UpgradeItem writes the new cost to the preferences
 * and Rerender reads it back, so progress lives in the store and m_Level is derived from it.
 * StartUp must choose the shape before its Rerender, because the shape decides the key.
 */
#include "economy/UpgradeSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/Extensions.h"
#include "core/Handler.h"
#include "engine/Log.h"
#include "engine/Operations.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "monetization/AdsFront.h"
#include "monetization/Data_Tallowick.h"
#include "prefs/Prefs.h"
#include "race/Level.h"
#include "ui/Button.h"
#include "ui/Text.h"

namespace Vorning {
namespace {
const bool kOps = engine::Operations::Define<UpgradeSystem>({{"Rerender", &UpgradeSystem::Rerender},
                                                              {"Upgrade", &UpgradeSystem::Upgrade},
                                                              {"UpgradeItem", &UpgradeSystem::UpgradeItem}});

// The dispatch upgrades the panel tapped last, when it is still there.
void RegisterGrant() {
  // The lambda captures no panel and looks it up when the grant runs, so it makes no difference
  // which panel's Awake registered it. It returns false, with nothing written, when the panel is
  // gone.
  Data_Tallowick::SetGrant(Data_Tallowick::kUpgradeShape, [] {
    UpgradeSystem* panel = UpgradeSystem::CurrentInstance();
    if (!panel || panel->IsPendingDestroy()) return false;
    panel->UpgradeItem();
    return true;
  });
}

void SetText(engine::GameObject* object, const std::string& text) {
  if (!object) return;
  if (auto* t = object->GetComponent<engine::Text>()) t->SetText(text);
}
void SetActive(engine::GameObject* object, bool active) {
  if (object) object->SetActive(active);
}
}  // namespace

int UpgradeSystem::LevelOf(int storedCost, int start, int factor) {
  // In single precision, as the stored format was always read. A cost under the first (a store
  // edited or damaged) would take the logarithm of 0: it reads as the first level.
  const int q = std::max(1, start > 0 ? storedCost / start : 1);
  // The integer division above drops the remainder, so a cost between two steps reads as the lower
  // level: with 50 and 2, a stored 399 gives q = 7 and about 3.8, which is level 3.
  const float level = std::log(static_cast<float>(q)) / std::log(static_cast<float>(factor)) + 1.0f;
  // Written as a negated "less than" so that NaN is caught too: a factor of 1 divides by ln 1 = 0,
  // giving infinity or NaN, and casting either to int is undefined. Rerender then caps the result
  // at maxLevel.
  if (!(level < static_cast<float>(std::numeric_limits<int>::max()))) return std::numeric_limits<int>::max();
  return std::max(1, static_cast<int>(level));
}

std::string UpgradeSystem::KeyOf(Shapes s) { return std::string(kKeyPrefix) + std::string(ShapeName(s)); }

void UpgradeSystem::Awake() {
  (void)kOps;
  RegisterGrant();
}

void UpgradeSystem::Start() { StartRoutine(StartUp()); }

engine::Routine UpgradeSystem::StartUp() {
  co_await engine::WaitForEndOfFrame{};
  if (VoidEventChannelSO* channel = OnCashChange.Get()) {
    channel->OnEventRaised += Handler<>(this, &UpgradeSystem::Rerender);
    // OnDisable can come before the routine reaches this point; the flag makes it remove a handler
    // only after one was added.
    m_Subscribed = true;
  }
  if (Level* level = world().FindObjectOfType<Level>()) {
    // A currIdx other than 0, 1 or 2 leaves the shape as it was.
    if (currIdx == 0) shape = level->Shape1Index;
    if (currIdx == 1) shape = level->Shape2Index;
    if (currIdx == 2) shape = level->Shape3Index;
  } else {
    engine::Log::Warning("UpgradeSystem on '" + gameObject().name() + "': no active level to take the shape from");
  }
  // A picture is matched by its position, so the list must follow the numeric order of Shapes.
  // Empty entries are skipped.
  for (std::size_t i = 0; i < spriteImiges.size(); ++i) {
    if (engine::GameObject* picture = spriteImiges[i].Get())
      picture->SetActive(static_cast<int>(i) == static_cast<int>(shape));
  }
  Rerender();
}

void UpgradeSystem::OnDisable() {
  if (!m_Subscribed) return;
  // The handler is built afresh, so it must name the same object and method as the one added in
  // StartUp.
  if (VoidEventChannelSO* channel = OnCashChange.Get()) channel->OnEventRaised -= Handler<>(this, &UpgradeSystem::Rerender);
  m_Subscribed = false;
}

void UpgradeSystem::OnDestroy() {
  // Another panel may have been tapped since; its reference has to survive the destruction of this
  // one.
  if (m_Instance.Get() == this) m_Instance = nullptr;
}

engine::GameObject* UpgradeSystem::Child(const char* name) const {
  return Extensions::FindChild(engine::Ref<engine::GameObject>(&gameObject()), name);
}

void UpgradeSystem::Rerender() {
  playerPrefsKey = KeyOf(shape);
  // A shape with no stored cost reads as startCost, which is level 1.
  const int stored = engine::Prefs::GetInt(playerPrefsKey, startCost);
  m_Level = LevelOf(stored, startCost, multiplyFactor);
  // A stored cost past the last level (another version's longer ladder) shows the last level.
  const bool atMax = m_Level >= maxLevel;
  if (atMax) m_Level = maxLevel;

  engine::GameObject* price = nullptr;
  if (engine::Transform* t = gameObject().transform().Find("Price")) price = &t->gameObject();
  if (!price) engine::Log::Warning("UpgradeSystem on '" + gameObject().name() + "' has no direct child 'Price'");
  if (atMax) {
    SetActive(price, true);
    SetText(price, "MAX");
    SetActive(Child("Cash"), false);
    SetActive(Child("Free"), false);
  } else {
    SetActive(price, false);
    SetActive(Child("Free"), true);
  }
  SetText(Child("Level"), atMax ? "MAX" : std::to_string(m_Level));

  engine::Button* button = gameObject().GetComponent<engine::Button>();
  if (!button) {
    engine::Log::Warning("UpgradeSystem on '" + gameObject().name() + "' has no button");
    return;
  }
  // Rerender runs many times in a panel's life. Without removing the previous listener, one tap
  // would request several ads. At the last level none is added again.
  button->onClick.RemoveListener(m_UpgradeListener);
  m_UpgradeListener = 0;
  if (!atMax) {
    UpgradeAction = [this] { RequestUpgrade(); };
    m_UpgradeListener = button->onClick.AddListener([this] { Upgrade(); });
  } else {
    UpgradeAction = nullptr;
  }
}

void UpgradeSystem::Upgrade() {
  // A copy: the request redraws the panel, which sets UpgradeAction again.
  const std::function<void()> action = UpgradeAction;
  if (action) action();
}

void UpgradeSystem::RequestUpgrade() {
  // The panel and the reward index are set before the ad is shown, so a grant that arrives during
  // the call already finds both.
  m_Instance = this;
  Data_Tallowick::rewardIdx = Data_Tallowick::kUpgradeShape;
  if (AdsFront* ads = AdsFront::Instance()) {
    ads->ShowRewardedAd();
  } else {
    engine::Log::Error("UpgradeSystem on '" + gameObject().name() + "': no ads front for the upgrade");
  }
  Rerender();
}

void UpgradeSystem::UpgradeItem() {
  playerPrefsKey = KeyOf(shape);
  // Multiplied in 64 bits, as the product can pass the int range: 1677721600 times 2 is
  // 3355443200, which is stored as 2147483647.
  const std::int64_t next =
      static_cast<std::int64_t>(engine::Prefs::GetInt(playerPrefsKey, startCost)) * multiplyFactor;
  engine::Prefs::SetInt(playerPrefsKey, static_cast<int>(std::clamp<std::int64_t>(
                                            next, 0, std::numeric_limits<std::int32_t>::max())));
  Rerender();
}

}  // namespace Vorning
