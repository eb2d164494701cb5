#include "monetization/UmpManager.h"
#include "scenes/InterfacePanels.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "animation/Animator.h"
#include "audio/AudioSource.h"
#include "core/AudioPlayer.h"
#include "core/RandomAudioDelegateSO.h"
#include "core/RateUsSO.h"
#include "engine/Assets.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "interface/ButtonFeel.h"
#include "interface/InputStringEventChannelBinder.h"
#include "interface/RateUs.h"
#include "interface/ToggleBoolEventChannelBinder.h"
#include "interface/TweenWidgets.h"
#include "scenes/GameData.h"
#include "scenes/GameScene.h"
#include "scenes/GameSounds.h"
#include "scenes/ScreenKit.h"
#include "ui/Ui.h"

namespace scenes {

using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::Rect;
using engine::RectTransform;
using engine::SpritePainter;
using engine::SpritePtr;
using engine::Text;
using engine::Transform;
using engine::Vector2;

namespace {

const Color kInk{0.106f, 0.165f, 0.227f, 1.0f};

// The panels' own colours, from the look's palette.
Color SwitchOnColor() { return ScreenColor("SwitchOn", Color::FromHex("#3DBE5A")); }
Color SwitchOffColor() { return ScreenColor("SwitchOff", Color::FromHex("#C9CED6")); }
Color StarFillColor() { return ScreenColor("StarFill", Color::FromHex("#FFC61A")); }
Color StarEmptyColor() { return ScreenColor("StarEmpty", Color::FromHex("#DCE3EC")); }
Color InkColor() { return ScreenColor("PanelInk", kInk); }

// Painted once per name and shared by every visit of a scene.
template <class PaintFn>
SpritePtr Painted(const std::string& name, int w, int h, PaintFn&& paint, engine::Vector4 border = {}) {
  static std::map<std::string, SpritePtr> painted;
  if (auto it = painted.find(name); it != painted.end()) return it->second;
  SpritePainter p(w, h);
  paint(p);
  return painted[name] = p.ToSprite(name, border);
}

std::vector<Vector2> StarPoints(Vector2 c, float outer, float inner) {
  std::vector<Vector2> pts;
  constexpr float kPi = 3.14159265f;
  for (int i = 0; i < 10; ++i) {
    const float r = i % 2 == 0 ? outer : inner;
    const float a = kPi / 2.0f + static_cast<float>(i) * kPi / 5.0f;
    pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
  }
  return pts;
}

// A white star (tinted by the image); the outline is a second, darker star behind it.
SpritePtr StarSprite() {
  return Painted("panel_star", 128, 128, [](SpritePainter& p) {
    p.FillPolygon(StarPoints({64, 62}, 62, 27), Color(1, 1, 1, 1));
  });
}

// A switch's face: a pill with the knob at the left (off) or the right (on), in white so the
// image tints it; the knob stays white.
SpritePtr SwitchSprite(bool on, const Color& fill) {
  return Painted(std::string(on ? "switch_on" : "switch_off") + fill.ToHex(), 176, 96, [&](SpritePainter& p) {
    p.FillRoundedRect(Rect(0, 0, 176, 96), 48, fill);
    p.FillCircle({on ? 128.0f : 48.0f, 48.0f}, 38, Color(1, 1, 1, 1));
  });
}

SpritePtr IconSprite(const std::string& kind, const Color& ink) {
  return Painted("panel_icon_" + kind + ink.ToHex(), 128, 128, [&](SpritePainter& p) {
    if (kind == "sound") {  // a speaker and two waves
      p.FillRoundedRect(Rect(14, 46, 26, 36), 4, ink);
      p.FillPolygon({{36, 50}, {70, 22}, {70, 106}, {36, 78}}, ink);
      p.Line({86, 48}, {92, 64}, 8, ink);
      p.Line({92, 64}, {86, 80}, 8, ink);
      p.Line({100, 34}, {112, 64}, 8, ink);
      p.Line({112, 64}, {100, 94}, 8, ink);
    } else if (kind == "music") {  // a double note
      p.FillCircle({36, 34}, 18, ink);
      p.FillCircle({92, 44}, 18, ink);
      p.Line({50, 36}, {50, 104}, 9, ink);
      p.Line({106, 46}, {106, 114}, 9, ink);
      p.FillPolygon({{46, 96}, {110, 108}, {110, 122}, {46, 110}}, ink);
    } else if (kind == "haptic") {  // a phone between shakes
      p.FillRoundedRect(Rect(40, 14, 48, 100), 10, ink);
      p.FillRoundedRect(Rect(47, 26, 34, 74), 4, Color(1, 1, 1, 1));
      p.Line({22, 40}, {30, 52}, 7, ink);
      p.Line({30, 52}, {22, 64}, 7, ink);
      p.Line({22, 64}, {30, 76}, 7, ink);
      p.Line({106, 40}, {98, 52}, 7, ink);
      p.Line({98, 52}, {106, 64}, 7, ink);
      p.Line({106, 64}, {98, 76}, 7, ink);
    }
  });
}

// A pointing hand, finger up: white with a dark rim.
SpritePtr HandSprite(const Color& rim) {
  return Painted("panel_hand" + rim.ToHex(), 128, 160, [&](SpritePainter& p) {
    auto hand = [&](float grow, const Color& c) {
      p.FillRoundedRect(Rect(48 - grow, 70 - grow, 26 + 2 * grow, 84 + 2 * grow), 13 + grow, c);  // finger
      p.FillRoundedRect(Rect(28 - grow, 8 - grow, 78 + 2 * grow, 76 + 2 * grow), 22 + grow, c);   // fist
      p.FillRoundedRect(Rect(12 - grow, 40 - grow, 30 + 2 * grow, 22 + 2 * grow), 11 + grow, c);  // thumb
    };
    hand(6, rim);
    hand(0, Color(1, 1, 1, 1));
    p.Line({76, 62}, {100, 62}, 4, rim);  // the folded fingers
    p.Line({76, 42}, {100, 42}, 4, rim);
  });
}

// A click player on `object` (the star buttons' on the prompt's holder, which stays active; each
// switch's on its row).
Vorning::AudioPlayer& ClickPlayer(GameObject& object) {
  auto& sound = engine::Assets::Get<Vorning::RandomAudioDelegateSO>("ClickSound");
  if (sound.clips.empty()) {
    sound.clips.push_back(GameSounds::Make("click"));
    sound.volume = {0.6f, 0.6f};
  }
  object.AddComponent<engine::AudioSource>().playOnAwake = false;
  auto& player = object.AddComponent<Vorning::AudioPlayer>();
  player.m_audioDelegateSO = &sound;
  return player;
}
void Click(engine::Button& button, Vorning::AudioPlayer& player) { button.onClick.Add(&player, "Play"); }
void Click(engine::Toggle& toggle, Vorning::AudioPlayer& player) {
  engine::Ref<Vorning::AudioPlayer> ref(player);
  toggle.onValueChanged.AddListener([ref](bool) {
    if (Vorning::AudioPlayer* p = ref.Get()) p->Play();
  });
}

// A row of the settings card: icon, name and a switch; the whole row is the toggle.
engine::Toggle& SwitchRow(Transform& card, const std::string& name, const std::string& label,
                          const std::string& icon, float y, Vorning::BoolEventChannelSO* channel) {
  GameObject& row = engine::CreateUiObject(card, name, {640.0f, 130.0f});
  RectTransform::Of(row).SetAnchoredPosition({0.0f, y});
  auto& toggle = row.AddComponent<engine::Toggle>();
  Image& mark = engine::CreateImage(row.transform(), "Icon", {100.0f, 100.0f}, InkColor(),
                                    IconSprite(icon, Color(1, 1, 1, 1)));
  mark.rectTransform().SetAnchoredPosition({-270.0f, 0.0f});
  mark.raycastTarget = false;
  Text& text = PanelText(row.transform(), "Label", label, {300.0f, 110.0f}, 58.0f);
  text.alignment = engine::TextAnchor::MiddleLeft;
  text.rectTransform().SetAnchoredPosition({-40.0f, 0.0f});
  text.raycastTarget = true;  // tapping the name flips the switch too
  Image& back = engine::CreateImage(row.transform(), "Switch", {176.0f, 96.0f}, Color(1, 1, 1, 1),
                                    SwitchSprite(false, SwitchOffColor()));
  back.rectTransform().SetAnchoredPosition({230.0f, 0.0f});
  Image& on = engine::CreateImage(back.transform(), "On", {176.0f, 96.0f}, Color(1, 1, 1, 1),
                                  SwitchSprite(true, SwitchOnColor()));
  on.raycastTarget = false;
  toggle.targetGraphic = &back;
  toggle.graphic = &on;
  Click(toggle, ClickPlayer(row));
  if (channel) {
    row.AddComponent<Vorning::ToggleBoolEventChannelBinder>().m_BoolEventChannelSO = channel;
  } else {
    engine::Log::Error("The settings panel has no channel for '" + name + "'; its switch changes nothing");
  }
  return toggle;
}

}  // namespace

SettingsChannels SettingsChannels::Shared() {
  auto cached = [](auto& channel) {
    channel.m_RaiseOnSubChange = true;
    return &channel;
  };
  SettingsChannels c;
  c.sound = cached(engine::Assets::Get<Vorning::BoolEventChannelSO>("SoundToggle"));
  c.music = cached(engine::Assets::Get<Vorning::BoolEventChannelSO>("MusicToggle"));
  c.haptic = cached(engine::Assets::Get<Vorning::BoolEventChannelSO>("HapticToggle"));
  c.userName = cached(engine::Assets::Get<Vorning::StringEventChannelSO>("UserName"));
  return c;
}

SettingsPanelObjects BuildSettingsPanel(Transform& canvas, const SettingsChannels& channels) {
  engine::World::ConstructionScope scope(canvas.gameObject().world());
  SettingsPanelObjects out;
  PanelParts parts = MakePanel(canvas, kSettingsPanelName, "SETTINGS", {760.0f, 1160.0f});
  out.panel = parts.root;
  Transform& face = parts.card->transform();
  parts.card->raycastTarget = true;  // a tap on the card is not a tap outside it

  out.sound = &SwitchRow(face, "Sound", "Sound", "sound", 330.0f, channels.sound);
  out.music = &SwitchRow(face, "Music", "Music", "music", 180.0f, channels.music);
  out.haptic = &SwitchRow(face, "Haptic", "Vibration", "haptic", 30.0f, channels.haptic);

  Text& caption = PanelText(face, "NameLabel", "YOUR NAME", {640.0f, 70.0f}, 44.0f);
  caption.rectTransform().SetAnchoredPosition({0.0f, -95.0f});
  engine::InputField& name = engine::CreateInputField(face, "Name", "Type your name", {640.0f, 110.0f});
  name.rectTransform().SetAnchoredPosition({0.0f, -180.0f});
  name.characterLimit = 16;  // what a name tag shows readably
  if (auto* field = name.GetComponent<Image>()) field->color = StarEmptyColor();
  if (channels.userName) {
    name.gameObject().AddComponent<Vorning::InputStringEventChannelBinder>().m_StringEventChannelSO =
        channels.userName;
  }
  out.name = &name;

  engine::Button& close = MainButton(face, "Close", "DONE", {440.0f, 150.0f});
  close.rectTransform().SetAnchoredPosition({0.0f, -345.0f});
  close.onClick.Add(parts.root, "SetActive", false);
  out.close = &close;

  // The consent form again, as the form itself says the settings offer.
  engine::Button& privacy = TextButton(face, "Privacy", "PRIVACY CHOICES", {580.0f, 90.0f});
  privacy.rectTransform().SetAnchoredPosition({0.0f, -480.0f});
  privacy.onClick.AddListener([] { UmpManager::ShowPrivacyOptions(); });
  out.privacy = &privacy;

  // A tap on the dim outside the card closes the panel too. No guard between taps: the first one
  // closes it, and the guard runs on game time, which stands still behind the pause panel (a panel
  // opened there again would not close by a tap outside).
  auto& outside = parts.root->AddComponent<Vorning::ClickOutSideHandler>();
  outside.delay = 0.0f;
  outside.m_ChildRect = &RectTransform::Of(face.gameObject());
  outside.OnClick.Add(parts.root, "SetActive", false);
  parts.root->SetActive(false);
  return out;
}

RatePromptObjects BuildRatePrompt(Transform& canvas) {
  engine::World::ConstructionScope scope(canvas.gameObject().world());
  RatePromptObjects out;
  GameObject& holder = engine::CreateUiObject(canvas, kRatePromptName);
  RectTransform::Of(holder).Stretch();
  auto& rate = holder.AddComponent<Vorning::RateUs>();
  rate.m_StorePage = &engine::Assets::Get<Vorning::RateUsSO>("RateUsSO");
  out.holder = &holder;
  out.rateUs = &rate;
  Vorning::AudioPlayer& click = ClickPlayer(holder);

  PanelParts parts = MakePanel(holder.transform(), kRatePanelName, "RATE US", {900.0f, 760.0f});
  out.panel = parts.root;
  rate.RateUsPanel = parts.root;
  Transform& face = parts.card->transform();

  Text& ask = PanelText(face, "Message", "Enjoying the race?", {820.0f, 90.0f}, 60.0f);
  ask.rectTransform().SetAnchoredPosition({0.0f, 170.0f});
  Text& hint = PanelText(face, "Hint", "Tap a star to rate us", {820.0f, 70.0f}, 42.0f);
  hint.rectTransform().SetAnchoredPosition({0.0f, 90.0f});

  GameObject& row = engine::CreateUiObject(face, "Stars", {800.0f, 170.0f});
  RectTransform::Of(row).SetAnchoredPosition({0.0f, -40.0f});
  std::vector<engine::Ref<Transform>> stars;
  for (int i = 0; i < 5; ++i) {
    // The empty star is the button; its filled star shows once rated this far.
    Image& empty = engine::CreateImage(row.transform(), "Star" + std::to_string(i + 1), {150.0f, 150.0f},
                                       StarEmptyColor(), StarSprite());
    empty.rectTransform().SetAnchoredPosition({160.0f * static_cast<float>(i - 2), 0.0f});
    auto& button = empty.gameObject().AddComponent<engine::Button>();
    button.targetGraphic = &empty;
    Click(button, click);
    button.onClick.Add(&rate, "Rate", i + 1);
    Image& fill =
        engine::CreateImage(empty.transform(), "Fill", {150.0f, 150.0f}, StarFillColor(), StarSprite());
    fill.raycastTarget = false;
    fill.gameObject().SetActive(false);
    rate.Stars.emplace_back(&fill.gameObject());
    stars.emplace_back(&empty.transform());
  }
  // The animation stops where it is once rated: the stars settle at their own size.
  for (engine::Ref<Transform>& star : stars) {
    star->gameObject().GetComponent<engine::Button>()->onClick.AddListener([stars] {
      for (const engine::Ref<Transform>& t : stars) {
        if (Transform* s = t.Get()) s->SetLocalScale(engine::Vector3(1.0f));
      }
    });
  }
  Image& hand = engine::CreateImage(row.transform(), "Pointer", {110.0f, 138.0f}, Color(1, 1, 1, 1),
                                    HandSprite(ScreenColor("TextOutline", kInk)));
  hand.rectTransform().SetAnchoredPosition({330.0f, -150.0f});
  hand.raycastTarget = false;
  rate.Pointer = &hand.gameObject();

  // The stars pulse one after the other and the hand bobs, until the player rates.
  // Their controller is the game data's (assets/animators/stars.json, checked at start-up).
  std::string error;
  const GameData* data = SharedGameData(&error);
  if (AnimatorPtr controller = data ? data->animator("stars") : nullptr) {
    auto& animator = row.AddComponent<engine::Animator>();
    animator.SetController(controller);
    rate.StarsAnimator = &animator;
  } else {
    engine::Log::Warning("The rate prompt's stars stand still: " + (data ? "no animators/stars.json" : error));
  }

  // A smaller choice, a moment later: not now.
  engine::Button& later = TextButton(face, "Later", "NOT NOW", {400.0f, 110.0f});
  later.rectTransform().SetAnchoredPosition({0.0f, -275.0f});
  later.onClick.Add(&rate, "HidePanel");
  later.gameObject().AddComponent<engine::CanvasGroup>();
  auto& appear = later.gameObject().AddComponent<Vorning::DoFade>();
  appear.fromAlpha = 0.0f;
  appear.toAlpha = 1.0f;
  appear.delay = 1.0f;
  appear.duration = 0.3f;

  parts.root->SetActive(false);
  holder.SetActive(false);
  return out;
}

}  // namespace scenes
