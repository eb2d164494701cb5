/*
 * Builds a small scene in code: a canvas with a running clock, a hidden panel with a retry button,
 * and an object carrying the connectivity watchdog. The watchdog is given the panel to show, and
 * the button's click leads back to the watchdog. Registration hands the scene manager the function
 * that builds all this in the world it is given.
 */
#include "scenes/ConnectivityDemoScene.h"

#include <cstdio>
#include <string>

#include "engine/Engine.h"
#include "monetization/CheckInternet.h"
#include "scene/SceneManager.h"
#include "ui/Ui.h"

namespace scenes {

namespace {

using namespace engine;

// Shows the game time, so a frozen game is seen to stand still.
class GameClockText : public Component {
 public:
  Ref<Text> text;
  void Update() override {
    if (Text* t = text.Get()) {
      char buffer[32];
      std::snprintf(buffer, sizeof buffer, "Game time %.1f s", Time::time());
      t->SetText(buffer);
    }
  }
};

void BuildConnectivityDemo(World& world) {
  World::ConstructionScope scope(world);
  Canvas& canvas = CreateCanvas(world, "Canvas");
  Transform& root = canvas.transform();
  Text& clock = CreateText(root, "Clock", "Game time 0.0 s", {900, 100}, 60);
  clock.rectTransform().SetAnchoredPosition({0, 300});
  clock.gameObject().AddComponent<GameClockText>().text = Ref<Text>(clock);

  Image& panel = CreateImage(root, "NoInternet", {900, 600}, Color{0.1f, 0.1f, 0.2f, 0.92f});
  Text& message = CreateText(panel.transform(), "Message", "No internet connection", {850, 120}, 54);
  message.rectTransform().SetAnchoredPosition({0, 120});
  Button& retry = CreateButton(panel.transform(), "Retry", "Retry", {420, 140});
  retry.rectTransform().SetAnchoredPosition({0, -120});
  // Hidden from the start, before the watchdog that is to show it is created.
  panel.gameObject().SetActive(false);

  GameObject& host = world.CreateObject("CheckInternet");
  CheckInternet& watchdog = host.AddComponent<CheckInternet>();
  watchdog.PanelToShow = Ref<GameObject>(panel.gameObject());
  // The handler is named by a text, so the compiler does not notice when the watchdog's method is
  // renamed.
  retry.onClick.Add(Ref<Object>(watchdog), "Retry");
}

}  // namespace

void RegisterConnectivityDemoScene() {
  SceneManager::Register(kConnectivityDemoScene, [](World& w) { BuildConnectivityDemo(w); });
}

}  // namespace scenes
