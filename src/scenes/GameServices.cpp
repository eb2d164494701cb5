/*
 * Builds the ads object, a hidden no-connection panel and the watchdog that is handed that panel,
 * then returns pointers to all three. The panel comes first because the watchdog needs its root
 * and the retry button needs the watchdog as its target. The panel's icon is painted in code.
 */
#include "scenes/GameServices.h"

#include <cmath>

#include "audio/AudioSource.h"
#include "monetization/AdsManager.h"
#include "monetization/CheckInternet.h"
#include "scenes/GameSounds.h"
#include "scenes/ScreenKit.h"
#include "ui/Ui.h"

namespace scenes {

namespace {

// Three arcs and a dot: the wifi mark, in the ribbon's colour.
engine::SpritePtr WifiMark() {
  // Painted on the first call only, so the ribbon colour is read once and every later call shares
  // the sprite.
  static engine::SpritePtr sprite = [] {
    constexpr int kSize = 128;
    engine::SpritePainter p(kSize, kSize);
    const engine::Color ink = ScreenColor("PanelRibbon", {0.23f, 0.62f, 0.95f, 1.0f});
    const engine::Vector2 centre{kSize / 2.0f, 20.0f};
    for (float radius : {36.0f, 66.0f, 96.0f}) {
      p.Fill(engine::Rect(0, 0, kSize, kSize), ink, [&](engine::Vector2 q) {
        const float dx = q.x - centre.x, dy = q.y - centre.y;
        const float d = std::sqrt(dx * dx + dy * dy);
        // Keeps pixels within 7 of the radius, so radius 36 covers distances 29 to 43 and the next
        // arc starts at 59. The dx test cuts each ring to a wedge of about 46 degrees either side
        // of the vertical.
        return dy > 0.0f && std::abs(dx) < dy * 1.05f && std::abs(d - radius) < 7.0f;
      });
    }
    p.FillCircle(centre + engine::Vector2{0.0f, 8.0f}, 11.0f, ink);
    return p.ToSprite("wifi_mark");
  }();
  return sprite;
}

}  // namespace

GameServiceObjects BuildGameServices(engine::World& world) {
  GameServiceObjects out;
  out.ads = &world.CreateObject("AdsManager");
  out.ads->AddComponent<AdsManager>();

  // The no-connection panel over every screen, the game's and the ads' stand-ins alike.
  engine::Canvas& canvas = engine::CreateCanvas(world, "NoInternetCanvas");
  canvas.sortingOrder = 50;
  world.DontDestroyOnLoad(canvas.gameObject());
  PanelParts panel = MakePanel(canvas.transform(), "NoInternet", "NO CONNECTION", {780.0f, 820.0f});
  engine::Transform& card = panel.card->transform();
  engine::Image& mark =
      engine::CreateImage(card, "Wifi", {220.0f, 220.0f}, engine::Colors::white, WifiMark());
  mark.rectTransform().SetAnchoredPosition({0.0f, 140.0f});
  mark.raycastTarget = false;
  PanelText(card, "Message", "Check your internet connection and try again.", {680.0f, 170.0f}, 48.0f)
      .rectTransform()
      .SetAnchoredPosition({0.0f, -60.0f});
  engine::Button& retry = MainButton(card, "Retry", "RETRY");
  retry.rectTransform().SetAnchoredPosition({0.0f, -260.0f});
  // Hidden only once its children are built; the watchdog still reaches it through the pointer set
  // below.
  panel.root->SetActive(false);
  out.noInternetPanel = panel.root;

  // The watchdog plays its own tap sound on a retry.
  engine::GameObject& host = world.CreateObject("CheckInternet");
  auto& tap = host.AddComponent<engine::AudioSource>();
  tap.playOnAwake = false;
  tap.SetClip(GameSounds::Make("click"));
  tap.SetVolume(0.6f);
  out.watchdog = &host.AddComponent<CheckInternet>();
  out.watchdog->PanelToShow = panel.root;
  // The handler is named by a string, so renaming the watchdog's method means changing it here
  // too.
  retry.onClick.Add(out.watchdog, "Retry");
  return out;
}

}  // namespace scenes
