/*
 * Builds a test screen that puts the economy's panels on one canvas and joins them by events. The
 * managers and a level for the upgrade panels to read come first, then the cash counter, since
 * both coin bursts fly to its coin. Each panel is built before the burst that starts from it. Four
 * buttons at the bottom then hide all panels and show one, so what a player sees depends only on
 * which objects are active.
 */
#include "scenes/EconomyDemoScene.h"

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "graphics/Camera.h"
#include "monetization/AdsManager.h"
#include "monetization/AnalyticsManager.h"
#include "monetization/FirebaseRemoteConfiguration.h"
#include "monetization/firebasecall.h"
#include "race/Level.h"
#include "race/VornButtons.h"
#include "scene/SceneManager.h"
#include "scenes/EconomyPanels.h"
#include "scenes/FlowScenes.h"
#include "ui/Ui.h"

namespace scenes {

namespace {

using namespace engine;

void BuildEconomyDemo(World& world) {
  World::ConstructionScope scope(world);
  GameObject& cam = world.CreateObject("Main Camera");
  cam.SetTag("MainCamera");
  cam.AddComponent<Camera>().SetClearFlags(CameraClear::Sky);

  world.CreateObject("AdsManager").AddComponent<AdsManager>();
  GameObject& firebase = world.CreateObject("Firebase");
  firebase.AddComponent<FirebaseRemoteConfiguration>();
  firebase.AddComponent<firebasecall>();
  world.CreateObject("AnalyticsManager").AddComponent<AnalyticsManager>();

  // The level the upgrade panels take their shapes from (its shape buttons are not on this screen).
  GameObject& buttons = world.CreateObject("ShapeButtons");
  VornButtons& vorn = buttons.AddComponent<VornButtons>();
  buttons.SetActive(false);
  Level& level = world.CreateObject("Level").AddComponent<Level>();
  level.vornButtons = &vorn;
  level.Shape1Index = Shapes::Car;
  level.Shape2Index = Shapes::Boat;
  level.Shape3Index = Shapes::AirPlane;

  Canvas& canvas = CreateCanvas(world, "Canvas");
  Transform& root = canvas.transform();
  Text& title = CreateText(root, "Title", "Economy", {600, 100}, 70);
  title.rectTransform().SetAnchoredPosition({-200, 880});

  const CashCounter cash = BuildCashCounter(root);

  RewardMeter meter = BuildRewardMeter(root, 50);
  UnlockPanel unlock = BuildUnlockPanel(root);
  GameObject& upgrades = CreateUiObject(root, "Upgrades", {1000, 420});
  // The centres fall at -330, 0 and 330; panels 300 wide leave gaps of 30.
  for (int i = 0; i < 3; ++i) BuildUpgradePanel(upgrades.transform(), i, -330.0f + 330.0f * static_cast<float>(i));
  upgrades.SetActive(false);

  // The meter's reward and the offer's cash fly into the counter; the wallet's displays follow.
  CoinBurst meterCoins = BuildCoinBurst(root, *meter.reward->gameObject().GetComponent<RectTransform>(), *cash.coin);
  // Built without a burst, because the burst needs this panel's Watch button as its starting
  // point; the link is made below.
  CoinsPanel offer = BuildCoinsPanel(root, nullptr);
  offer.root->SetActive(false);
  CoinBurst offerCoins = BuildCoinBurst(root, *offer.watch->gameObject().GetComponent<RectTransform>(), *cash.coin);
  offer.script->cashAnim = offerCoins.root;

  // The meter is done: it goes and the coins fly.
  meter.meter->onStop.Add(meter.root, "SetActive", false);
  // The burst hangs under the canvas and not under the meter, so hiding the meter just before does
  // not hide the coins.
  meter.meter->onStop.Add(meterCoins.root, "SetActive", true);
  for (Button* b : {unlock.get, unlock.ok, unlock.noThanks}) b->onClick.Add(unlock.root, "SetActive", false);

  // The row of buttons that show one panel each.
  GameObject& row = CreateUiObject(root, "Show", {1040, 130});
  row.GetComponent<RectTransform>()->SetAnchoredPosition({0, -720});
  // Must keep the order of the names below: one index picks both the button's name and its panel.
  std::vector<GameObject*> panels{meter.root, unlock.root, &upgrades, offer.root};
  const char* names[] = {"Meter", "Unlock", "Upgrades", "Offer"};
  for (int i = 0; i < 4; ++i) {
    Button& b = CreateButton(row.transform(), names[i], names[i], {250, 120});
    // Centres at -390, -130, 130 and 390, so buttons 250 wide stand 10 apart.
    b.rectTransform().SetAnchoredPosition({-390.0f + 260.0f * static_cast<float>(i), 0});
    std::vector<Ref<GameObject>> all(panels.begin(), panels.end());
    Ref<GameObject> mine(panels[static_cast<std::size_t>(i)]);
    // The listener outlives this function, so it holds its own copies of the references and checks
    // each one before use.
    b.onClick.AddListener([all, mine] {
      // One panel at a time; tapping the open one shows it afresh (one more showing).
      for (const Ref<GameObject>& p : all) {
        if (GameObject* o = p.Get()) o->SetActive(false);
      }
      if (GameObject* o = mine.Get()) o->SetActive(true);
    });
  }

  BuildSceneManagers(world);
}

}  // namespace

void RegisterEconomyDemoScene() {
  SceneManager::Register(kEconomyDemoScene, [](World& w) { BuildEconomyDemo(w); });
}

}  // namespace scenes
