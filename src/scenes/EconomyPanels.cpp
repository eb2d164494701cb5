/*
 * Builds the economy's widgets in code under a parent that the caller gives. Each builder lays out
 * its pieces with the small helpers at the top, adds the script that runs the panel, fills in the
 * script's pointers and returns a struct of pointers for the caller to wire further. The builders
 * do not look for one another: a finished coin burst raises the economy asset's events, while the
 * counter follows the cash text channel, and both assets come from FlowAssets. Positions are
 * offsets in canvas units, and pieces made later are meant to cover earlier ones, so the order of
 * creation is part of the layout.
 */
#include "scenes/EconomyPanels.h"

#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "animation/Animator.h"
#include "animation/AnimatorController.h"
#include "engine/World.h"
#include "interface/TextBinders.h"
#include "interface/TweenWidgets.h"
#include "scenes/FlowScenes.h"
#include "scenes/ScreenKit.h"
#include "scenes/ShapeIcons.h"
#include "scenes/Skins.h"
#include "ui/Sprites.h"
#include "ui/Ui.h"

namespace scenes {

using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::RectTransform;
using engine::Text;
using engine::Transform;
using engine::Vector2;

namespace {

// The economy's colours, from the look's palette.
Color Ink() { return FlowColor("EconomyInk", {0.106f, 0.165f, 0.227f, 1.0f}); }
Color PanelColor() { return FlowColor("EconomyPanel", {1.0f, 1.0f, 1.0f, 1.0f}); }
Color Ribbon() { return FlowColor("EconomyRibbon", {1.0f, 0.690f, 0.125f, 1.0f}); }
Color CoinColor() { return FlowColor("EconomyCoin", {1.0f, 0.784f, 0.239f, 1.0f}); }
Color CoinRim() { return FlowColor("EconomyCoinRim", {0.878f, 0.604f, 0.071f, 1.0f}); }
Color ClaimColor() { return FlowColor("EconomyClaim", {0.239f, 0.745f, 0.353f, 1.0f}); }

// A gold coin, painted once: a rim, the face and a raised inner ring.
engine::SpritePtr CoinSprite() {
  // Painted on the first call and kept until the program ends, so later calls share one sprite,
  // and a palette change after that first call does not recolour it.
  static engine::SpritePtr sprite = [] {
    constexpr int kSize = 96;
    engine::SpritePainter p(kSize, kSize);
    const Vector2 c{kSize / 2.0f, kSize / 2.0f};
    // The circles go from largest to smallest, each over the last: 39 on 46 leaves a rim of 7
    // pixels, and 23 on 27 leaves a ring of 4.
    p.FillCircle(c, 46.0f, CoinRim());
    p.FillCircle(c, 39.0f, CoinColor());
    p.FillCircle(c, 27.0f, CoinRim());
    p.FillCircle(c, 23.0f, CoinColor());
    return p.ToSprite("economy_coin");
  }();
  return sprite;
}

// A white play mark in a dark circle: the sign of a rewarded ad on a button.
engine::SpritePtr PlayMarkSprite() {
  static engine::SpritePtr sprite = [] {
    constexpr int kSize = 64;
    engine::SpritePainter p(kSize, kSize);
    p.FillCircle({32.0f, 32.0f}, 31.0f, {0.0f, 0.0f, 0.0f, 0.35f});
    // The three corners average x = 32.7, so the mark's weight sits about on the circle's centre
    // at 32, although its box runs from 24 to 50.
    p.FillPolygon({{24.0f, 16.0f}, {50.0f, 32.0f}, {24.0f, 48.0f}}, engine::Colors::white);
    return p.ToSprite("economy_play");
  }();
  return sprite;
}

// Makes a text that takes no taps, so a label laid over a button does not block it. An outlined
// label is white with an ink edge that grows with the type (size 70 gives an edge of 5); a plain
// one is ink without an edge, for light backgrounds.
Text& Label(Transform& parent, const std::string& name, const std::string& content, Vector2 size, float fontSize,
            Vector2 at, bool outlined = true) {
  Text& text = engine::CreateText(parent, name, content, size, fontSize);
  text.rectTransform().SetAnchoredPosition(at);
  text.raycastTarget = false;
  if (outlined) {
    text.color = engine::Colors::white;
    text.outlineColor = Ink();
    text.outlineWidth = fontSize / 14.0f;
  } else {
    text.color = Ink();
    text.outlineWidth = 0.0f;
  }
  return text;
}

// Slicing keeps the rounded corners at their own size while the middle stretches, so a wide ribbon
// and a tall card both keep an even rounding.
Image& Panel(Transform& parent, const std::string& name, Vector2 size, const Color& color, int radius = 40) {
  Image& image = engine::CreateImage(parent, name, size, color, engine::Sprites::RoundedPanel(radius));
  image.type = engine::ImageType::Sliced;
  return image;
}

// A white card with a coloured ribbon header carrying `title`.
Image& Card(Transform& parent, const std::string& name, Vector2 size, const std::string& title) {
  Image& card = Panel(parent, name, size, PanelColor(), 48);
  Image& ribbon = Panel(card.transform(), "Ribbon", {size.x - 60.0f, 130.0f}, Ribbon(), 36);
  ribbon.raycastTarget = false;
  // The ribbon is 130 high and its centre lies 20 below the card's top edge, so 45 stand out above
  // the card and 85 cover it. Content near the top has to stay below that.
  ribbon.rectTransform().SetAnchoredPosition({0.0f, size.y / 2.0f - 20.0f});
  Label(ribbon.transform(), "Title", title, {size.x - 100.0f, 110.0f}, 72.0f, {0.0f, 0.0f});
  return card;
}

// A rounded button of `color` with a white outlined label, and the play mark on its left when it
// asks for a rewarded ad.
engine::Button& MainButton(Transform& parent, const std::string& name, const std::string& label, Vector2 size,
                           Vector2 at, const Color& color, bool playMark) {
  engine::Button& button = engine::CreateButton(parent, name, label, size);
  button.rectTransform().SetAnchoredPosition(at);
  // The background and the label are looked up on the finished button, and a piece that is not
  // found is skipped without an error. The label is found by name, so it has to stay "Label".
  if (Image* back = button.gameObject().GetComponent<Image>()) {
    back->sprite = engine::Sprites::RoundedPanel(36);
    back->type = engine::ImageType::Sliced;
    back->color = color;
  }
  if (Transform* t = button.transform().Find("Label")) {
    if (Text* text = t->gameObject().GetComponent<Text>()) {
      text->color = engine::Colors::white;
      text->outlineColor = Ink();
      text->outlineWidth = 4.0f;
      text->fontSize = 60.0f;
      if (playMark) text->rectTransform().SetAnchoredPosition({36.0f, 0.0f});
    }
  }
  if (playMark) {
    Image& mark = engine::CreateImage(button.transform(), "PlayMark", {78.0f, 78.0f}, engine::Colors::white,
                                      PlayMarkSprite());
    mark.raycastTarget = false;
    // The mark's centre is 70 in from the left edge: on a button 460 wide that is x = -160, which
    // leaves 31 free beside the 78 wide mark. The label was moved right above to make room.
    mark.rectTransform().SetAnchoredPosition({-size.x / 2.0f + 70.0f, 0.0f});
  }
  AddButtonFeel(button);
  return button;
}

// A secondary text button that pops in `delay` seconds (real time) after its panel shows.
engine::Button& TextButton(Transform& parent, const std::string& name, const std::string& label, Vector2 at,
                           float delay) {
  engine::Button& button = engine::CreateButton(parent, name, label, {420.0f, 100.0f});
  button.rectTransform().SetAnchoredPosition(at);
  // The background is made fully transparent rather than removed, so the button keeps its Image
  // and only the text is seen.
  if (Image* back = button.gameObject().GetComponent<Image>()) back->color = {1.0f, 1.0f, 1.0f, 0.0f};
  if (Transform* t = button.transform().Find("Label")) {
    if (Text* text = t->gameObject().GetComponent<Text>()) {
      text->color = {0.45f, 0.5f, 0.56f, 1.0f};
      text->outlineWidth = 0.0f;
      text->fontSize = 48.0f;
    }
  }
  // With a delay of 0 no tween is added and the button has its full size from the start.
  if (delay > 0.0f) {
    auto& pop = button.gameObject().AddComponent<Vorning::DoScale>();
    pop.from = {0.0f, 0.0f, 0.0f};
    pop.to = {1.0f, 1.0f, 1.0f};
    pop.duration = 0.25f;
    pop.delay = delay;
    pop.ease = engine::Ease::OutBack;
  }
  AddButtonFeel(button);
  return button;
}

// The card pops in when shown.
void PopIn(GameObject& object) {
  auto& pop = object.AddComponent<Vorning::DoScale>();
  // Starts at 0.6 and not at 0, so the card is readable almost at once; the OutBack ease runs a
  // little past full size before it settles.
  pop.from = {0.6f, 0.6f, 1.0f};
  pop.to = {1.0f, 1.0f, 1.0f};
  pop.duration = 0.25f;
  pop.ease = engine::Ease::OutBack;
}

// The needle's swing: from one end of the dial to the other and back, a sine in time.
std::shared_ptr<const engine::AnimatorController> NeedleSwing(float amplitude) {
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->name = "NeedleSwing";
  engine::AnimationClip clip;
  clip.name = "Swing";
  clip.length = 1.6f;
  clip.loop = true;
  std::vector<std::pair<float, float>> points;
  constexpr int kSamples = 32;
  // Takes 33 points, 0.05 s apart, with both ends included. The angle is 0 at the start,
  // +amplitude at 0.4 s, 0 at 0.8 s, -amplitude at 1.2 s and 0 again at 1.6 s, so the loop closes
  // without a jump.
  for (int i = 0; i <= kSamples; ++i) {
    const float t = clip.length * static_cast<float>(i) / kSamples;
    points.emplace_back(t, amplitude * std::sin(6.2831853f * static_cast<float>(i) / kSamples));
  }
  clip.curves.push_back({"", engine::AnimatedProperty::LocalEulerZ, engine::AnimationCurve::FromPoints(points)});
  controller->clips.push_back(std::move(clip));
  return controller;
}

// A band of the dial: the sector of `halfWidth` degrees either side of upright.
void DialBand(Transform& dial, const std::string& name, float radius, float halfWidth, const Color& color) {
  Image& band = engine::CreateImage(dial, name, {radius * 2.0f, radius * 2.0f}, color, engine::Sprites::Circle(256));
  band.raycastTarget = false;
  band.type = engine::ImageType::Filled;
  band.fillMethod = engine::FillMethod::Radial360;
  band.fillOrigin = engine::FillOrigin::Top360;
  band.fillClockwise = true;
  // The fill starts upright and runs clockwise over twice the half width; turning the image back
  // by the half width centres it on upright. For 90 degrees the fill is 0.5 and the turn 90, which
  // gives the upper half disc.
  band.SetFillAmount(2.0f * halfWidth / 360.0f);
  band.rectTransform().transform().SetLocalEulerAngles({0.0f, 0.0f, halfWidth});
}

}  // namespace

CashCounter BuildCashCounter(Transform& parent) {
  const FlowAssets assets = FlowAssets::Get();
  CashCounter out;
  Image& pill = Panel(parent, kCashCounterName, {300.0f, 104.0f}, PanelColor(), 52);
  pill.raycastTarget = false;
  RectTransform& rt = pill.rectTransform();
  // Anchors and pivot are both the parent's top right corner, so the pill keeps its 24 unit margin
  // there whatever size the parent has.
  rt.SetAnchors({1.0f, 1.0f}, {1.0f, 1.0f});
  rt.SetPivot({1.0f, 1.0f});
  rt.SetAnchoredPosition({-24.0f, -24.0f});
  Image& coin = engine::CreateImage(pill.transform(), "Coin", {92.0f, 92.0f}, engine::Colors::white, CoinSprite());
  coin.raycastTarget = false;
  coin.rectTransform().SetAnchoredPosition({-98.0f, 0.0f});
  Text& amount = Label(pill.transform(), "Amount", "0", {190.0f, 90.0f}, 60.0f, {44.0f, 0.0f}, false);
  amount.bestFit = true;
  // From here on the channel drives the amount. Nothing in this builder reads the wallet, so the
  // "0" above is only a starting text.
  auto& binder = amount.gameObject().AddComponent<Vorning::TxtStringEventChannelBinder>();
  binder.m_StringEventChannelSO = &assets.cashText;
  out.root = &pill.gameObject();
  out.amount = &amount;
  out.coin = &coin.rectTransform();
  return out;
}

// Prepares a flight of coins from one element to another and leaves it hidden; the caller starts
// it by activating the returned root. The root hides itself again at the end, so the same burst
// can be shown any number of times. Both elements have to exist before this is called.
CoinBurst BuildCoinBurst(Transform& canvas, RectTransform& from, RectTransform& to, int coins) {
  const FlowAssets assets = FlowAssets::Get();
  GameObject& root = engine::CreateUiObject(canvas, kCoinBurstName, {10.0f, 10.0f});
  auto& tween = root.AddComponent<Vorning::CoinsTween>();
  // Called with the parent for a new coin, so the tween needs no ready-made coin object; it
  // captures nothing and so does not depend on this function's locals.
  tween.coinTemplate = [](engine::World&, Transform* parent) -> GameObject& {
    Image& coin = engine::CreateImage(*parent, "Coin", {84.0f, 84.0f}, engine::Colors::white, CoinSprite());
    coin.raycastTarget = false;
    return coin.gameObject();
  };
  tween.coinsAmout = coins;
  tween.canvas = &root.transform();
  tween.spawnPos = &from;
  tween.targetPos = &to;
  // The scatter is up to 170 to each side and 120 up or down, wider than high; z stays 0 so the
  // coins remain in the canvas plane.
  tween.randomnessMin = {-170.0f, -120.0f, 0.0f};
  tween.randomnessMax = {170.0f, 120.0f, 0.0f};
  tween.spreadEase = engine::Ease::OutBack;
  tween.punchScaleFactor = {1.25f, 1.25f, 1.0f};
  // The coins are in: the counter shows what was granted, and the burst is ready to play again.
  tween.OnComplete.Add(&assets.economy, "RaiseEvents");
  tween.OnComplete.Add(&root, "SetActive", false);
  root.SetActive(false);
  CoinBurst out;
  out.root = &root;
  out.tween = &tween;
  return out;
}

// Builds the cash offer. `cashAnim` is the object to show when the cash flies, and it may be null
// here: a burst that starts at the Watch button can only be built afterwards, and the caller then
// sets it on the returned script. The "+200" is fixed text, so it has to be kept in step with what
// the script grants.
CoinsPanel BuildCoinsPanel(Transform& parent, GameObject* cashAnim) {
  const FlowAssets assets = FlowAssets::Get();
  Image& card = Card(parent, kCoinsPanelName, {760.0f, 560.0f}, "FREE CASH");
  Image& coin = engine::CreateImage(card.transform(), "Coin", {150.0f, 150.0f}, engine::Colors::white, CoinSprite());
  coin.raycastTarget = false;
  coin.rectTransform().SetAnchoredPosition({-150.0f, 20.0f});
  Label(card.transform(), "Amount", "+200", {320.0f, 140.0f}, 110.0f, {90.0f, 20.0f}, false);
  engine::Button& watch =
      MainButton(card.transform(), "Watch", "GET", {460.0f, 150.0f}, {0.0f, -170.0f}, ClaimColor(), true);
  auto& script = card.gameObject().AddComponent<Vorning::CoinsPanelScript>();
  script.economySO = &assets.economy;
  script.cashAnim = cashAnim;
  // The method is named by a string, so renaming it in the script means changing it here too; the
  // compiler will not notice a mismatch.
  watch.onClick.Add(&script, "watchadsButtonClicked");
  PopIn(card.gameObject());
  CoinsPanel out;
  out.root = &card.gameObject();
  out.script = &script;
  out.watch = &watch;
  return out;
}

// Builds the dial with its swinging needle, the reward text and the two buttons, then hands them
// to the meter script. One constant, kLeftSide, sets the bands, the marks, the swing and the
// script's own end angle, so what is drawn and what the script is told stay on one scale.
RewardMeter BuildRewardMeter(Transform& parent, int baseReward, bool active) {
  const FlowAssets assets = FlowAssets::Get();
  constexpr float kLeftSide = 90.0f;
  constexpr float kRadius = 300.0f;
  Image& card = Card(parent, kRewardMeterName, {920.0f, 1100.0f}, "REWARD");
  // Hidden before the children and scripts are added, so with `active` false all of them are built
  // under an inactive card and the caller has to show it.
  if (!active) card.gameObject().SetActive(false);
  Transform& root = card.transform();

  // The dial: the half disc of x2, the x4 and x8 bands over it, a white hub hiding the middle. The
  // bands are drawn as upper half discs and narrower (radial fills), so nothing of the dial needs a
  // cover below its foot.
  GameObject& dial = engine::CreateUiObject(root, "Dial", {kRadius * 2.0f, kRadius * 2.0f});
  dial.GetComponent<RectTransform>()->SetAnchoredPosition({0.0f, 40.0f});
  // Widest band first, as each narrower one covers the middle of the last. The half widths are 90,
  // 58.5 and 27.9 degrees, so x2 stays visible only at the two ends.
  DialBand(dial.transform(), "Band2", kRadius, kLeftSide, FlowColor("EconomyBand2", {0.239f, 0.482f, 0.949f, 1.0f}));
  DialBand(dial.transform(), "Band4", kRadius, 0.65f * kLeftSide, FlowColor("EconomyBand4", Ribbon()));
  DialBand(dial.transform(), "Band8", kRadius, 0.31f * kLeftSide,
           FlowColor("EconomyBand8", {0.239f, 0.745f, 0.353f, 1.0f}));
  // Only the hub's upper half: the bands are upper half discs, and below their foot the hub
  // would be the card's own colour over the card.
  Image& hub = engine::CreateImage(dial.transform(), "Hub", {kRadius * 0.9f, kRadius * 0.9f}, PanelColor(),
                                   engine::Sprites::Circle(256));
  // The hub has a radius of 135, which turns the bands into a ring from 135 to 300.
  hub.raycastTarget = false;
  hub.type = engine::ImageType::Filled;
  hub.fillMethod = engine::FillMethod::Vertical;
  hub.fillOrigin = engine::FillOrigin::Top;
  hub.SetFillAmount(0.5f);
  // Each band's multiplier on it, half way along the ring.
  const std::pair<const char*, float> marks[] = {{"x2", 0.825f}, {"x4", 0.48f}, {"x8", 0.0f}};
  // Each fraction is the middle of the part of its band left visible: x2 between 0.65 and 1 gives
  // 0.825, x4 between 0.31 and 0.65 gives 0.48. If the band widths change, these have to follow.
  for (const auto& [mark, at] : marks) {
    for (float side : {-1.0f, 1.0f}) {
      // At upright both sides give the same spot, so x8 is written once.
      if (at == 0.0f && side > 0.0f) continue;
      // The angle is measured from upright and not from the x axis, hence sine for x and cosine
      // for y. For x4 it is 43.2 degrees either way, at a radius of 219, about the middle of the
      // ring.
      const float a = side * at * kLeftSide * 3.14159265f / 180.0f;
      const float r = kRadius * 0.73f;
      Label(dial.transform(), std::string("Mark") + mark + (side < 0 ? "L" : "R"), mark, {130.0f, 80.0f}, 56.0f,
            {-std::sin(a) * r, std::cos(a) * r});
    }
  }

  // The needle turns about its foot, the dial's centre.
  Image& needleImage = engine::CreateImage(dial.transform(), "Needle", {30.0f, kRadius * 0.98f}, Ink(),
                                           engine::Sprites::RoundedPanel(14));
  needleImage.type = engine::ImageType::Sliced;
  needleImage.raycastTarget = false;
  RectTransform& needle = needleImage.rectTransform();
  // The pivot lies 0.06 up the needle's 294 units, so about 18 hang below the dial's centre and
  // the tip reaches 276, inside the bands' edge at 300.
  needle.SetPivot({0.5f, 0.06f});
  needle.SetAnchoredPosition({0.0f, 0.0f});
  // The swing ends at 87.3 degrees, just short of the 90 where the dial ends, so the needle does
  // not lie flat on the dial's foot.
  needleImage.gameObject().AddComponent<engine::Animator>(NeedleSwing(kLeftSide * 0.97f));
  // Made after the needle to lie over it: its radius of 40 hides the short tail below the pivot.
  Image& knob = engine::CreateImage(dial.transform(), "Knob", {80.0f, 80.0f}, Ink(), engine::Sprites::Circle(96));
  knob.raycastTarget = false;

  Text& reward = Label(root, "Reward", "+" + std::to_string(baseReward), {600.0f, 140.0f}, 110.0f, {0.0f, -150.0f});
  reward.color = CoinColor();
  Image& coin = engine::CreateImage(root, "Coin", {110.0f, 110.0f}, engine::Colors::white, CoinSprite());
  coin.raycastTarget = false;
  coin.rectTransform().SetAnchoredPosition({-250.0f, -150.0f});

  engine::Button& claim =
      MainButton(root, "Claim", "CLAIM", {560.0f, 160.0f}, {0.0f, -320.0f}, ClaimColor(), true);
  engine::Button& noThanks = TextButton(root, "NoThanks", "No thanks", {0.0f, -460.0f}, 1.5f);

  auto& meter = card.gameObject().AddComponent<Vorning::RewardSpeedoMeter>();
  meter.needle = &needle;
  meter.btn = &claim;
  meter.noThanksBtn = &noThanks;
  meter.needleLeftSideAngle = kLeftSide;
  meter.rewardTxt = &reward;
  // The same number as in the text above, so the script starts from the reward the player sees.
  meter.currentReward = baseReward;
  meter.onStopInvokeDelay = 1.0f;
  meter.economySO = &assets.economy;
  PopIn(card.gameObject());

  RewardMeter out;
  out.root = &card.gameObject();
  out.meter = &meter;
  out.claim = &claim;
  out.noThanks = &noThanks;
  out.needle = &needle;
  out.reward = &reward;
  return out;
}

// Builds one upgrade panel that is a single large button; its pictures, badge and captions take no
// taps, so the whole area reacts. `currIdx` goes into the object's name and to the script, so two
// panels under one parent need different values.
UpgradePanel BuildUpgradePanel(Transform& parent, int currIdx, float x) {
  const FlowAssets assets = FlowAssets::Get();
  engine::Button& button = engine::CreateButton(parent, kUpgradePanelPrefix + std::to_string(currIdx), "",
                                                {300.0f, 400.0f});
  button.rectTransform().SetAnchoredPosition({x, 0.0f});
  if (Image* back = button.gameObject().GetComponent<Image>()) {
    back->sprite = engine::Sprites::RoundedPanel(40);
    back->type = engine::ImageType::Sliced;
    back->color = PanelColor();
  }
  AddButtonFeel(button);
  Transform& root = button.transform();
  // The panel brings its own texts, so the button's built-in label is switched off.
  if (Transform* label = root.Find("Label")) label->gameObject().SetActive(false);

  // One picture per shape value; the panel shows its own shape's.
  GameObject& pictures = engine::CreateUiObject(root, "Pictures", {180.0f, 180.0f});
  pictures.GetComponent<RectTransform>()->SetAnchoredPosition({0.0f, 70.0f});
  // The list follows the order of ShapeIcons, so a position in it is a shape value; the pictures
  // lie on one another and only one is meant to be visible.
  std::vector<engine::Ref<GameObject>> images;
  const auto& icons = ShapeIcons();
  for (std::size_t i = 0; i < icons.size(); ++i) {
    Image& icon = engine::CreateImage(pictures.transform(), "Shape" + std::to_string(i), {180.0f, 180.0f}, Ink(),
                                      icons[i]);
    icon.raycastTarget = false;
    images.emplace_back(icon.gameObject());
  }
  // Wide enough for "LEVEL MAX": the level's box takes "MAX" a little smaller than a number.
  Image& levelBadge = Panel(root, "LevelBadge", {260.0f, 64.0f}, Ribbon(), 32);
  levelBadge.raycastTarget = false;
  levelBadge.rectTransform().SetAnchoredPosition({0.0f, 165.0f});
  // Caption and number share the badge without touching: the caption's box runs from -118 to 6 and
  // the number's from 10 to 114, inside a badge from -130 to 130.
  Label(levelBadge.transform(), "Caption", "LEVEL", {124.0f, 56.0f}, 34.0f, {-56.0f, 0.0f});
  Text& level = Label(levelBadge.transform(), "Level", "1", {104.0f, 56.0f}, 44.0f, {62.0f, 0.0f});
  level.bestFit = true;
  level.minSize = 24.0f;

  // "Free" for an ad, "Price" at the last level; "Cash" is the price in cash, which upgrades do
  // not ask (it shows only in a panel laid out for one).
  Image& free = Panel(root, "Free", {250.0f, 100.0f}, ClaimColor(), 36);
  free.raycastTarget = false;
  free.rectTransform().SetAnchoredPosition({0.0f, -130.0f});
  Image& mark = engine::CreateImage(free.transform(), "PlayMark", {64.0f, 64.0f}, engine::Colors::white,
                                    PlayMarkSprite());
  mark.raycastTarget = false;
  mark.rectTransform().SetAnchoredPosition({-80.0f, 0.0f});
  Label(free.transform(), "Text", "FREE", {160.0f, 80.0f}, 50.0f, {30.0f, 0.0f});
  Text& price = Label(root, "Price", "MAX", {250.0f, 100.0f}, 64.0f, {0.0f, -130.0f});
  price.color = Ribbon();
  // Free, Price and Cash occupy the same spot, so no more than one should show; the panel starts
  // with Free.
  price.gameObject().SetActive(false);
  GameObject& cash = engine::CreateUiObject(root, "Cash", {250.0f, 100.0f});
  cash.GetComponent<RectTransform>()->SetAnchoredPosition({0.0f, -130.0f});
  cash.SetActive(false);

  // The script receives only the channel, the pictures and the index, no pointers to the badge or
  // the price pieces. Check how it reaches them before renaming or reordering the children.
  auto& system = button.gameObject().AddComponent<Vorning::UpgradeSystem>();
  system.OnCashChange = &assets.onCashChange;
  system.spriteImiges = std::move(images);
  system.currIdx = currIdx;
  UpgradePanel out;
  out.root = &button.gameObject();
  out.system = &system;
  out.button = &button;
  return out;
}

// Makes one item per skin, in the order of Skins(). The picture is the icon of the skin's shape,
// so two skins of one shape look alike here and differ by name.
std::vector<Vorning::RewardMetaData> DefaultUnlockItems() {
  std::vector<Vorning::RewardMetaData> items;
  for (const Skin& skin : Skins()) items.push_back({ShapeIcon(skin.shape), skin.showings, skin.name});
  return items;
}

// Builds the panel that uncovers the next reward step by step. The script gets the pictures, texts
// and buttons, but no click handlers are set here, so the caller has to decide what the three
// returned buttons do.
UnlockPanel BuildUnlockPanel(Transform& parent, std::vector<Vorning::RewardMetaData> items, bool active) {
  Image& card = Card(parent, kUnlockPanelName, {860.0f, 1020.0f}, "NEXT REWARD");
  if (!active) card.gameObject().SetActive(false);
  Transform& root = card.transform();
  Image& frame = Panel(root, "Frame", {400.0f, 400.0f}, {0.93f, 0.95f, 0.97f, 1.0f}, 48);
  frame.raycastTarget = false;
  frame.rectTransform().SetAnchoredPosition({0.0f, 150.0f});
  Image& original = engine::CreateImage(frame.transform(), "Picture", {320.0f, 320.0f}, Ribbon());
  original.raycastTarget = false;
  original.preserveAspect = true;
  // The overlay: the same picture in grey over it, filled from the top by what is still covered.
  Image& overlay = engine::CreateImage(frame.transform(), "Overlay", {320.0f, 320.0f}, {0.62f, 0.66f, 0.7f, 1.0f});
  overlay.raycastTarget = false;
  // Box size and aspect rule match the picture's below it; if they differed, the grey cover would
  // not line up with the picture.
  overlay.preserveAspect = true;
  overlay.type = engine::ImageType::Filled;
  overlay.fillMethod = engine::FillMethod::Vertical;
  overlay.fillOrigin = engine::FillOrigin::Top;
  Text& name = Label(root, "Name", "", {760.0f, 90.0f}, 60.0f, {0.0f, -110.0f}, false);
  Text& label = Label(root, "Label", "100%", {760.0f, 90.0f}, 60.0f, {0.0f, -195.0f});
  label.color = Ribbon();

  engine::Button& get = MainButton(root, "Get", "GET IT", {500.0f, 140.0f}, {0.0f, -310.0f}, ClaimColor(), false);
  // Get and Ok lie on the same spot, so only one of them may be visible; both objects go to the
  // script below for that choice.
  engine::Button& ok = MainButton(root, "Ok", "CONTINUE", {500.0f, 140.0f}, {0.0f, -310.0f}, ClaimColor(), false);
  engine::Button& noThanks = TextButton(root, "NoThanks", "No thanks", {0.0f, -425.0f}, 0.8f);

  auto& system = card.gameObject().AddComponent<Vorning::UnlockRewardSystem>();
  // An empty list means the default items, so a caller cannot ask for a panel without any rewards
  // by passing one.
  system.m_UnlockItems = items.empty() ? DefaultUnlockItems() : std::move(items);
  system.m_OriginalImg = &original;
  system.m_OverLayImg = &overlay;
  system.m_UiTxt = &label;
  system.m_ShapeNameTxt = &name;
  system.noThanksBtnOnUnlock = &noThanks.gameObject();
  system.m_GetBtnObj = &get.gameObject();
  system.m_OkBtnObj = &ok.gameObject();
  PopIn(card.gameObject());

  UnlockPanel out;
  out.root = &card.gameObject();
  out.system = &system;
  out.get = &get;
  out.noThanks = &noThanks;
  out.ok = &ok;
  out.label = &label;
  return out;
}

}  // namespace scenes
