/*
 * Builds the canvas for the offline services' ads, forms and toast, and keeps it matching their
 * state. InstallServiceViews creates the object tree once and hands the parts that change to a
 * component on the canvas root. After that, the component polls OfflineAds and ServiceScreen in
 * each LateUpdate and shows, hides or refills those parts, so nothing has to notify it. Input goes
 * the other way: button listeners call OfflineAds or ServiceScreen and leave the views alone, and
 * the result appears at a later Sync.
 */
#include "serviceui/ServiceViews.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "graphics/Screen.h"
#include "services/OfflineAds.h"
#include "services/ServiceScreen.h"
#include "ui/Ui.h"

namespace engine::services {

namespace {

// Window width in dp, whatever its size in pixels: a window 1080 pixels wide has 3 pixels per dp.
constexpr float kDpAcross = 360.0f;
const Color kDim{0.0f, 0.0f, 0.0f, 0.92f};
const Color kAdPanel{0.96f, 0.96f, 0.98f, 1.0f};
const Color kAdInk{0.15f, 0.16f, 0.2f, 1.0f};
const Color kBannerInk{0.92f, 0.92f, 0.95f, 1.0f};

std::string FormatName(AdFormat f) {
  switch (f) {
    case AdFormat::Interstitial: return "Interstitial";
    case AdFormat::Rewarded: return "Rewarded";
    case AdFormat::AppOpen: return "App open";
    case AdFormat::Banner: return "Banner";
    case AdFormat::Mrec: return "MREC";
  }
  return "Ad";
}

std::string NetworkName(AdNetwork n) {
  return n == AdNetwork::Mediation ? "Mediation network" : "Direct network";
}

Text& Label(Transform& parent, const std::string& name, const std::string& text, Vector2 size, float fontSize,
            Color color = Colors::white) {
  Text& t = CreateText(parent, name, text, size, fontSize);
  t.color = color;
  // Light text gets an outline, judged by the red channel alone: white and the orange of the stars
  // (1.0) get one, the dark kAdInk (0.15) does not.
  t.outline = color.r > 0.5f;
  return t;
}

// A full-screen dimmer that takes the pointer, so the game below gets nothing.
Image& Cover(Transform& parent, const std::string& name, Color color) {
  Image& img = CreateImage(parent, name, {100, 100}, color);
  img.rectTransform().Stretch();
  img.raycastTarget = true;
  return img;
}

// The pointers are filled in by InstallServiceViews and not owned here. Sync uses them without a
// null check, so they must be set before the first LateUpdate; bannerViews starts empty and
// SyncBanners fills it.
class ServiceViewsComponent final : public Component {
 public:
  Canvas* canvas = nullptr;
  Transform* banners = nullptr;
  GameObject* overlay = nullptr;
  Text* overlayTitle = nullptr;
  Text* overlayFormat = nullptr;
  Text* countdown = nullptr;
  Image* progress = nullptr;
  GameObject* consent = nullptr;
  GameObject* review = nullptr;
  GameObject* toast = nullptr;
  Text* toastText = nullptr;
  std::vector<Image*> bannerViews;

  void LateUpdate() override { Sync(); }

  void Sync() {
    const Vector2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    const float deviceScale = screen.x / kDpAcross;
    OfflineAds::SetDeviceScale(deviceScale);
    const Vector2 size = canvas->SizeFor(screen);
    const float unitsPerDp = size.x / kDpAcross;
    // Two scales are in play: pixels per dp turns the window height into dp, and canvas units per
    // dp places the views. A 1080 by 1920 window is 640 dp high; if the canvas is 1080 units wide
    // there, each dp is 3 units.
    SyncBanners(screen.y / deviceScale, unitsPerDp);
    SyncOverlay();
    consent->SetActive(ServiceScreen::consentFormUp());
    review->SetActive(ServiceScreen::reviewPanelUp());
    const auto t = ServiceScreen::toast();
    toast->SetActive(t.has_value());
    if (t && toastText->text() != *t) toastText->SetText(*t);
  }

  void SyncBanners(float heightDp, float unitsPerDp) {
    const auto list = OfflineAds::visibleBanners(kDpAcross, heightDp);
    // Views are pooled: the list grows to the largest number of banners seen at once and is never
    // shortened, and the loop below hides the spare ones.
    while (bannerViews.size() < list.size()) {
      const std::string name = "Banner" + std::to_string(bannerViews.size());
      Image& img = CreateImage(*banners, name, {100, 100}, Colors::black);
      // Anchor and pivot sit in the top left corner, so a banner's position is its offset from
      // there.
      img.rectTransform().SetAnchors({0, 1}, {0, 1});
      img.rectTransform().SetPivot({0, 1});
      Text& label = Label(img.transform(), "Label", "", {100, 100}, 30.0f, kBannerInk);
      label.rectTransform().Stretch();
      label.bestFit = true;
      bannerViews.push_back(&img);
    }
    for (std::size_t i = 0; i < bannerViews.size(); ++i) {
      Image& img = *bannerViews[i];
      if (i >= list.size()) {
        if (img.gameObject().activeSelf()) img.gameObject().SetActive(false);
        continue;
      }
      const OfflineAds::VisibleBanner& b = list[i];
      if (!img.gameObject().activeSelf()) img.gameObject().SetActive(true);
      RectTransform& rt = img.rectTransform();
      // The banner rectangle counts y downwards and the canvas counts it upwards, hence the minus
      // sign. At 3 units per dp, y = 590 with a height of 50 gives a position of -1770 and a
      // height of 150.
      const Vector2 pos{b.rect.x * unitsPerDp, -b.rect.y * unitsPerDp};
      const Vector2 sz{b.rect.width * unitsPerDp, b.rect.height * unitsPerDp};
      if (rt.anchoredPosition() != pos) rt.SetAnchoredPosition(pos);
      if (rt.sizeDelta() != sz) rt.SetSizeDelta(sz);
      const Color bg = b.network == AdNetwork::Mediation
                           ? Color{b.background.r, b.background.g, b.background.b, b.background.a}
                           : Color{0.1f, 0.12f, 0.18f, 1.0f};
      img.color = bg;
      Text* label = img.transform().Find("Label")
                        ? img.transform().Find("Label")->gameObject().GetComponent<Text>()
                        : nullptr;
      const std::string text = "Ad · " + FormatName(b.format) + " · " +
                               (b.network == AdNetwork::Mediation ? "mediation" : "direct");
      if (label && label->text() != text) {
        label->SetText(text);
        // The font follows the banner height up to a cap: 100 units give 35, while 150 would give
        // 52.5 and is held at 44.
        label->fontSize = std::min(sz.y * 0.35f, 44.0f);
      }
    }
  }

  void SyncOverlay() {
    const OfflineAds::Showing* s = OfflineAds::showing();
    // An ad can be current before it is presented, and the overlay stays down until it is.
    const bool up = s && s->presented;
    if (overlay->activeSelf() != up) overlay->SetActive(up);
    if (!up) return;
    overlayTitle->SetText(NetworkName(s->network));
    overlayFormat->SetText(FormatName(s->format) + " ad · " + s->unit);
    // Rounded up so that the last second still shows as 1: 11.2 seconds left read as 12. The small
    // subtraction keeps rounding noise, such as 12.0000001, from reading as 13.
    const int left = static_cast<int>(std::ceil(s->remaining() - 1e-6));
    std::string text;
    if (s->rewarded) {
      text = s->earned ? "Reward earned" : "Reward in " + std::to_string(left) + " s";
    } else {
      text = s->ended ? "Ad over" : "Ad ends in " + std::to_string(left) + " s";
    }
    countdown->SetText(text);
    // An ad of no length counts as finished, which also avoids dividing by zero; time past the end
    // is held at a full bar.
    const float done = s->length > 0 ? static_cast<float>(std::min(1.0, s->elapsed / s->length)) : 1.0f;
    progress->SetFillAmount(done);
  }
};

}  // namespace

GameObject& InstallServiceViews(World& world) {
  // A canvas from an earlier call is returned as it is, so installing twice adds no second set of
  // views or listeners. Both the name and the component must match.
  for (GameObject* root : world.RootObjects()) {
    if (root->name() == "ServiceCanvas" && root->GetComponent<ServiceViewsComponent>()) return *root;
  }
  World::ConstructionScope scope(world);
  Canvas& canvas = CreateCanvas(world, "ServiceCanvas");
  canvas.sortingOrder = 30000;  // above the game's canvases
  world.DontDestroyOnLoad(canvas.gameObject());
  Transform& root = canvas.transform();
  auto& views = canvas.gameObject().AddComponent<ServiceViewsComponent>();
  views.canvas = &canvas;

  GameObject& banners = CreateUiObject(root, "Banners");
  banners.GetComponent<RectTransform>()->Stretch();
  views.banners = &banners.transform();

  // The full-screen ad.
  Image& cover = Cover(root, "AdOverlay", kDim);
  views.overlay = &cover.gameObject();
  Transform& ov = cover.transform();
  Image& panel = CreateImage(ov, "Ad", {940, 1500}, kAdPanel, Sprites::RoundedPanel());
  panel.rectTransform().SetAnchoredPosition({0, -40});
  Button& body = panel.gameObject().AddComponent<Button>();
  body.targetGraphic = &panel;
  body.onClick.AddListener([] { OfflineAds::ClickShowing(); });
  Label(panel.transform(), "Advertisement", "ADVERTISEMENT", {800, 60}, 36.0f, kAdInk)
      .rectTransform()
      .SetAnchoredPosition({0, 660});
  views.overlayTitle = &Label(panel.transform(), "Network", "", {860, 110}, 76.0f, kAdInk);
  views.overlayTitle->rectTransform().SetAnchoredPosition({0, 420});
  views.overlayFormat = &Label(panel.transform(), "Format", "", {860, 80}, 44.0f, kAdInk);
  views.overlayFormat->rectTransform().SetAnchoredPosition({0, 300});
  views.overlayFormat->bestFit = true;
  Label(panel.transform(), "Offline", "A test ad of the offline ad network", {820, 70}, 38.0f, kAdInk)
      .rectTransform()
      .SetAnchoredPosition({0, 60});
  views.countdown = &Label(panel.transform(), "Countdown", "", {860, 120}, 72.0f, kAdInk);
  views.countdown->rectTransform().SetAnchoredPosition({0, -300});
  Image& track = CreateImage(panel.transform(), "Track", {760, 36}, Color{0.8f, 0.8f, 0.84f, 1.0f},
                             Sprites::RoundedPanel());
  track.rectTransform().SetAnchoredPosition({0, -440});
  track.raycastTarget = false;
  Image& fill = CreateImage(track.transform(), "Fill", {760, 36}, Color{1.0f, 0.69f, 0.125f, 1.0f});
  // The fill is as large as the track and is cut off from the right, so an amount of 0.5 shows its
  // left 380 units.
  fill.type = ImageType::Filled;
  fill.fillMethod = FillMethod::Horizontal;
  fill.fillOrigin = FillOrigin::Left;
  fill.SetFillAmount(0.0f);
  fill.raycastTarget = false;
  views.progress = &fill;
  // Child of the overlay and not of the ad panel, so it sits 40 units in from the overlay's top
  // right corner, wherever the panel is.
  Button& close = CreateButton(ov, "Close", "×", {130, 130});
  close.rectTransform().SetAnchors({1, 1}, {1, 1});
  close.rectTransform().SetPivot({1, 1});
  close.rectTransform().SetAnchoredPosition({-40, -40});
  close.onClick.AddListener([] { OfflineAds::CloseShowing(); });
  if (Text* mark = close.transform().Find("Label")->gameObject().GetComponent<Text>())
    mark->fontSize = 110.0f;

  // The consent form.
  Image& consentCover = Cover(root, "ConsentForm", Color{0, 0, 0, 0.6f});
  views.consent = &consentCover.gameObject();
  Image& form = CreateImage(consentCover.transform(), "Panel", {920, 900}, kAdPanel, Sprites::RoundedPanel());
  Label(form.transform(), "Title", "Your privacy", {820, 100}, 66.0f, kAdInk)
      .rectTransform()
      .SetAnchoredPosition({0, 330});
  Text& bodyText =
      Label(form.transform(), "Body",
            "Vorning Racer and its ad partners use data from this device to show ads and to measure "
            "how the game is played. You can change your choice in the settings.",
            {800, 400}, 38.0f, kAdInk);
  bodyText.rectTransform().SetAnchoredPosition({0, 60});
  Button& accept = CreateButton(form.transform(), "Accept", "Accept", {520, 140});
  // Set while the panel is still the parent, so the offset is measured against the panel.
  accept.rectTransform().SetAnchoredPosition({0, -310});
  accept.onClick.AddListener([] { ServiceScreen::AcceptConsent(); });
  // Reparent the button under the cover so its path is ConsentForm/Accept.
  accept.transform().SetParent(&consentCover.transform(), true);

  // The review panel.
  Image& reviewCover = Cover(root, "ReviewPanel", Color{0, 0, 0, 0.5f});
  views.review = &reviewCover.gameObject();
  Image& rp = CreateImage(reviewCover.transform(), "Panel", {860, 640}, kAdPanel, Sprites::RoundedPanel());
  Label(rp.transform(), "Title", "Rate Vorning Racer", {780, 90}, 60.0f, kAdInk)
      .rectTransform()
      .SetAnchoredPosition({0, 200});
  Label(rp.transform(), "Stars", "★★★★★", {700, 130}, 110.0f, Color{1.0f, 0.69f, 0.125f, 1.0f})
      .rectTransform()
      .SetAnchoredPosition({0, 40});
  Button& submit = CreateButton(rp.transform(), "Submit", "Submit", {460, 130});
  submit.rectTransform().SetAnchoredPosition({0, -190});
  submit.onClick.AddListener([] { ServiceScreen::CloseReview(); });
  submit.transform().SetParent(&reviewCover.transform(), true);

  // The toast.
  Image& toast =
      CreateImage(root, "Toast", {820, 120}, Color{0.1f, 0.1f, 0.1f, 0.85f}, Sprites::RoundedPanel());
  // Anchored to the middle of the bottom edge, with its position 300 units above it.
  toast.rectTransform().SetAnchors({0.5f, 0}, {0.5f, 0});
  toast.rectTransform().SetAnchoredPosition({0, 300});
  toast.raycastTarget = false;
  views.toast = &toast.gameObject();
  views.toastText = &Label(toast.transform(), "Text", "", {780, 100}, 44.0f);
  views.toastText->bestFit = true;

  // Hidden until a Sync finds something to show. The component sits on the canvas root, which is
  // not switched off here, so it keeps ticking while these are off.
  cover.gameObject().SetActive(false);
  consentCover.gameObject().SetActive(false);
  reviewCover.gameObject().SetActive(false);
  toast.gameObject().SetActive(false);
  return canvas.gameObject();
}

}  // namespace engine::services
