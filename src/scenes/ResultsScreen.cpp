#include "scenes/ResultsScreen.h"

#include "engine/Operations.h"
#include "interface/TextBinders.h"
#include "monetization/AdsHandler.h"
#include "monetization/BannerShower.h"
#include "scenes/EconomyPanels.h"
#include "scenes/GameHud.h"
#include "scenes/InterfacePanels.h"
#include "scenes/MenuNavigator.h"
#include "scenes/ScreenKit.h"
#include "scenes/Skins.h"
#include "ui/Ui.h"

namespace scenes {

using engine::Color;
using engine::GameObject;
using engine::Text;

namespace {

[[maybe_unused]] const bool kOperations = engine::Operations::Define<ResultsFlow>({
    {"AfterUnlock", &ResultsFlow::AfterUnlock},
    {"ClaimUnlock", &ResultsFlow::ClaimUnlock},
    {"AfterMeter", &ResultsFlow::AfterMeter},
});

void SetShown(const engine::Ref<GameObject>& object, bool on) {
  if (GameObject* go = object.Get()) go->SetActive(on);
}

// Colours the place by its medal, every frame (the text follows the place channel).
class PlaceTint : public engine::Component {
 public:
  engine::Ref<Text> text;
  void Update() override {
    Text* t = text.Get();
    if (!t) return;
    const std::string name = PlaceColourName(t->text());
    if (name == m_Shown) return;
    m_Shown = name;
    const Color plain = ScreenColor("Text", engine::Colors::white);
    t->color = name == "Text"          ? plain
               : name == "PlaceGold"   ? ScreenColor(name, {1.0f, 0.78f, 0.18f, 1.0f})
               : name == "PlaceSilver" ? ScreenColor(name, {0.82f, 0.86f, 0.9f, 1.0f})
                                       : ScreenColor(name, {0.85f, 0.55f, 0.3f, 1.0f});
  }

 private:
  std::string m_Shown;
};

}  // namespace

std::string PlaceColourName(const std::string& place) {
  if (place == "1st") return "PlaceGold";
  if (place == "2nd") return "PlaceSilver";
  if (place == "3rd") return "PlaceBronze";
  return "Text";
}

void ResultsFlow::OnEnable() { Show(1); }

void ResultsFlow::AfterUnlock() {
  if (m_Step == 1) Show(2);
}

void ResultsFlow::ClaimUnlock() {
  if (m_Step != 1) return;
  if (Vorning::UnlockRewardSystem* system = unlocks.Get()) GrantSkin(system->unlockedIndex());
  AfterUnlock();
}

void ResultsFlow::AfterMeter() {
  if (m_Step != 2) return;
  SetShown(burst, true);  // the reward flies into the cash counter
  Show(3);
}

void ResultsFlow::Show(int step) {
  m_Step = step;
  SetShown(unlock, step == 1);
  SetShown(meter, step == 2);
  SetShown(offer, step == 3);
  SetShown(next, step == 3);
  // The rate prompt decides for itself when it is enabled (only at its level).
  if (step == 3) SetShown(rate, true);
}

ResultsScreen BuildResultsScreen(engine::Transform& canvas, const RaceAssets& assets, int baseReward) {
  ResultsScreen out;
  engine::Image& dim = engine::CreateImage(canvas, kCompletePanelName, {0.0f, 0.0f},
                                           ScreenColor("HudDim", {0.0f, 0.0f, 0.0f, 0.6f}));
  dim.rectTransform().Stretch();  // also keeps taps off the race screen below
  GameObject& root = dim.gameObject();
  root.AddComponent<BannerShower>();  // a full screen: no banner over it
  root.AddComponent<MenuNavigator>();
  engine::Transform& t = root.transform();
  out.root = &root;

  // The header: the level and the place, large, on a ribbon at the top.
  engine::Image& ribbon = engine::CreateImage(t, "Header", {980.0f, 330.0f}, engine::Colors::white,
                                              engine::Sprites::RoundedPanel(48));
  ribbon.color = ScreenColor("PanelRibbon", {0.23f, 0.62f, 0.95f, 1.0f});
  ribbon.type = engine::ImageType::Sliced;
  ribbon.raycastTarget = false;
  ribbon.rectTransform().SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
  ribbon.rectTransform().SetPivot({0.5f, 1.0f});
  ribbon.rectTransform().SetAnchoredPosition({0.0f, -150.0f});
  Text& title = OutlinedText(ribbon.transform(), "Title", "", {940.0f, 90.0f}, 64.0f);
  title.rectTransform().SetAnchoredPosition({0.0f, 105.0f});
  auto& titleBinder = title.gameObject().AddComponent<Vorning::TxtStringEventChannelBinder>();
  titleBinder.m_StringEventChannelSO = assets.levelTitle;
  titleBinder.m_Template = "{0} COMPLETE";
  Text& place = OutlinedText(ribbon.transform(), "Place", "", {940.0f, 210.0f}, 190.0f);
  place.rectTransform().SetAnchoredPosition({0.0f, -50.0f});
  place.outlineWidth = 12.0f;
  place.gameObject().AddComponent<Vorning::TxtStringEventChannelBinder>().m_StringEventChannelSO =
      assets.placeText;
  place.gameObject().AddComponent<PlaceTint>().text = &place;

  // Above the dim: the results' own cash counter, where the coins fly to.
  CashCounter cash = BuildCashCounter(t);

  auto& flow = root.AddComponent<ResultsFlow>();
  out.flow = &flow;

  UnlockPanel unlock = BuildUnlockPanel(t);
  unlock.root->GetComponent<engine::RectTransform>()->SetAnchoredPosition({0.0f, -120.0f});
  unlock.get->onClick.Add(&flow, "ClaimUnlock");
  for (engine::Button* b : {unlock.ok, unlock.noThanks}) b->onClick.Add(&flow, "AfterUnlock");
  flow.unlock = unlock.root;
  flow.unlocks = unlock.system;

  RewardMeter meter = BuildRewardMeter(t, baseReward);
  meter.root->GetComponent<engine::RectTransform>()->SetAnchoredPosition({0.0f, -160.0f});
  meter.meter->onStop.Add(&flow, "AfterMeter");
  flow.meter = meter.root;
  CoinBurst burst = BuildCoinBurst(t, *meter.reward->GetComponent<engine::RectTransform>(), *cash.coin);
  flow.burst = burst.root;

  CoinBurst offerBurst = BuildCoinBurst(t, *cash.coin, *cash.coin);
  CoinsPanel offer = BuildCoinsPanel(t, offerBurst.root);
  offer.root->GetComponent<engine::RectTransform>()->SetAnchoredPosition({0.0f, 60.0f});
  offer.root->SetActive(false);
  flow.offer = offer.root;
  // The offer's coins fly from the offer to the counter.
  offerBurst.tween->spawnPos = offer.watch->GetComponent<engine::RectTransform>();

  engine::Button& next = MainButton(t, kNextButtonName, "NEXT", {600.0f, 180.0f});
  next.rectTransform().SetAnchoredPosition({0.0f, -560.0f});
  // An interstitial when the ads front has one to show, then back through "Splash" to the game
  // scene with the next level; once.
  // (The race screen's AdsHandler: made with the screen, it shows the banner before the race.)
  Vorning::AdsHandler* ads = canvas.gameObject().GetComponent<Vorning::AdsHandler>();
  if (!ads) ads = &canvas.gameObject().AddComponent<Vorning::AdsHandler>();
  next.onClick.Add(ads, "ShowInterstitialAd");
  next.onClick.Add(assets.nextLevel, "Play", 0.0f);
  engine::Ref<engine::Button> pressed(&next);
  next.onClick.AddListener([pressed] {
    if (engine::Button* b = pressed.Get()) b->SetInteractable(false);
  });
  next.gameObject().SetActive(false);
  flow.next = &next.gameObject();
  out.next = &next;

  root.SetActive(false);
  // Over the results: the rate prompt, which opens by itself at its level when the offer comes.
  RatePromptObjects rate = BuildRatePrompt(canvas);
  flow.rate = rate.holder;
  return out;
}

}  // namespace scenes
