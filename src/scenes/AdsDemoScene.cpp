#include "scenes/AdsDemoScene.h"

#include <memory>
#include <string>

#include "engine/Engine.h"
#include "monetization/AdHandoffs.h"
#include "monetization/AdsHandler.h"
#include "monetization/AdsManager.h"
#include "monetization/AnalyticsManager.h"
#include "monetization/FirebaseRemoteConfiguration.h"
#include "monetization/firebasecall.h"
#include "monetization/BannerShower.h"
#include "scene/SceneManager.h"
#include "ui/Ui.h"

namespace scenes {

namespace {

using namespace engine;

Button& DemoButton(Transform& root, const std::string& name, const std::string& label, float y) {
  Button& b = CreateButton(root, name, label, {640, 130});
  b.rectTransform().SetAnchoredPosition({0, y});
  return b;
}

void BuildAdsDemo(World& world) {
  World::ConstructionScope scope(world);
  GameObject& front = world.CreateObject("AdsManager");
  front.AddComponent<AdsManager>();
  // The bootstrap with the remote configuration, which sets the front's interstitial switch from
  // "showInter", and the analytics front that the revenue and rewards go to.
  GameObject& firebase = world.CreateObject("Firebase");
  firebase.AddComponent<FirebaseRemoteConfiguration>();
  firebase.AddComponent<firebasecall>();
  world.CreateObject("AnalyticsManager").AddComponent<AnalyticsManager>();

  Canvas& canvas = CreateCanvas(world, "Canvas");
  Transform& root = canvas.transform();
  Text& title = CreateText(root, "Title", "Ads", {900, 100}, 70);
  title.rectTransform().SetAnchoredPosition({0, 700});
  Text& rewards = CreateText(root, "Rewards", "Rewards: 0", {900, 80}, 44);
  rewards.rectTransform().SetAnchoredPosition({0, 560});

  // The rewards this scene has seen, after whatever the analytics front does with them.
  auto count = std::make_shared<int>(0);
  Ref<Text> rewardsText(rewards);
  AdHandoffs& handoffs = AdHandoffs::Get();
  handoffs.rewardedAdWatched = [count, rewardsText, before = handoffs.rewardedAdWatched] {
    if (before) before();
    ++*count;
    if (Text* t = rewardsText.Get()) t->SetText("Rewards: " + std::to_string(*count));
  };

  auto& handler = canvas.gameObject().AddComponent<Vorning::AdsHandler>();
  DemoButton(root, "Rewarded", "Rewarded ad", 340).onClick.AddListener([&handler] { handler.ShowRewardAd(); });
  DemoButton(root, "Interstitial", "Interstitial", 180).onClick.AddListener([&handler] {
    handler.ShowInterstitialAd();
  });
  // A panel with BannerShower: open, the current banner goes; closed, it comes back.
  GameObject& panel = world.CreateObject("BannerFreePanel");
  panel.AddComponent<BannerShower>();
  panel.SetActive(false);
  Ref<GameObject> panelRef(panel);
  DemoButton(root, "Banner", "Banner off / on", 20).onClick.AddListener([panelRef] {
    if (GameObject* p = panelRef.Get()) p->SetActive(!p->activeSelf());
  });
}

}  // namespace

void RegisterAdsDemoScene() {
  SceneManager::Register(kAdsDemoScene, [](World& w) { BuildAdsDemo(w); });
}

}  // namespace scenes
