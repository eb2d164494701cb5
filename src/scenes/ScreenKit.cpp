#include "scenes/ScreenKit.h"

#include <map>

#include "audio/AudioSource.h"
#include "core/AudioPlayer.h"
#include "core/RandomAudioDelegateSO.h"
#include "engine/Assets.h"
#include "interface/ButtonFeel.h"
#include "interface/TweenWidgets.h"
#include "monetization/BannerShower.h"
#include "scenes/FlowScenes.h"
#include "scenes/GameSounds.h"
#include "scenes/MenuNavigator.h"
#include "ui/Ui.h"

namespace scenes {

using engine::Color;
using engine::Image;
using engine::Text;
using engine::Transform;
using engine::Vector2;

namespace {

const Color kInk{0.106f, 0.165f, 0.227f, 1.0f};
const Color kOrange{1.0f, 0.69f, 0.125f, 1.0f};

// A rounded face in `fill` with a rim in `rim`, nine-sliced; painted once per colour pair.
engine::SpritePtr Face(const Color& fill, const Color& rim, int rimWidth) {
  static std::map<std::string, engine::SpritePtr> painted;
  const std::string key = fill.ToHex() + rim.ToHex() + std::to_string(rimWidth);
  if (auto it = painted.find(key); it != painted.end()) return it->second;
  constexpr int kSize = 96;
  constexpr float kRadius = 34.0f;
  engine::SpritePainter p(kSize, kSize);
  p.FillRoundedRect(engine::Rect(0, 0, kSize, kSize), kRadius, rim);
  const float w = static_cast<float>(rimWidth);
  p.FillRoundedRect(engine::Rect(w, w, kSize - 2 * w, kSize - 2 * w), kRadius - w, fill);
  return painted[key] = p.ToSprite("screen_face_" + key, engine::Vector4(42.0f));
}

Vorning::RandomAudioDelegateSO& ClickSound() {
  auto& sound = engine::Assets::Get<Vorning::RandomAudioDelegateSO>("ClickSound");
  if (sound.clips.empty()) {
    sound.clips.push_back(GameSounds::Make("click"));
    sound.volume = {0.6f, 0.6f};
  }
  return sound;
}

void StyleLabel(engine::Button& button, float fontSize, const Color& color, bool outline) {
  Transform* label = button.transform().Find("Label");
  if (!label) return;
  if (auto* text = label->gameObject().GetComponent<Text>()) {
    text->fontSize = fontSize;
    text->color = color;
    text->outline = outline;
    text->outlineColor = ScreenColor("TextOutline", kInk);
    text->outlineWidth = fontSize / 14.0f;
  }
}

}  // namespace

Color ScreenColor(const std::string& name, const Color& fallback) { return FlowColor(name, fallback); }

void PrepareTextOutlines() {
  engine::Font::PrepareDefaultOutlines({
      1.0f / 14.0f,    // the screens' and the HUD's texts: a fourteenth of their size
      4.0f / 54.0f,    // the racers' name tags
      4.0f / 60.0f,    // the economy panels' buttons
      12.0f / 190.0f,  // the place on the results
      2.0f / 36.0f,    // the version
      3.0f / 44.0f,    // the service screens' texts, outlined by default (3 units): the banner
      3.0f / 56.0f,    // ... the consent form's buttons
  });
  // The splash's and the boot screen's titles (a few large letters, on screen for a moment) keep
  // their 8 copies: the atlas has room for about 10 widths.
}

void AddButtonFeel(engine::Button& button) {
  engine::GameObject& go = button.gameObject();
  if (!go.GetComponent<engine::AudioSource>()) go.AddComponent<engine::AudioSource>().playOnAwake = false;
  auto& player = go.AddComponent<Vorning::AudioPlayer>();
  player.m_audioDelegateSO = &ClickSound();
  button.onClick.Add(&player, "Play");
  // A button that pops in scales itself: the squash holds the scale it finds at creation every
  // frame, so on such a button it would keep it at the pop's start (0: never seen) for good.
  if (go.GetComponent<Vorning::DoScale>()) return;
  auto& squash = go.AddComponent<Vorning::BtnPressAnim>();
  squash.m_TargetScale = {0.92f, 0.92f, 1.0f};
  squash.m_SmoothTime = 0.08f;
}

PanelParts MakePanel(Transform& parent, const std::string& name, const std::string& title, Vector2 size,
                     float y) {
  PanelParts parts;
  Image& dim =
      engine::CreateImage(parent, name, {0.0f, 0.0f}, ScreenColor("HudDim", {0.0f, 0.0f, 0.0f, 0.6f}));
  dim.rectTransform().Stretch();
  parts.root = &dim.gameObject();
  dim.gameObject().AddComponent<BannerShower>();  // a full screen: no banner over it
  dim.gameObject().AddComponent<MenuNavigator>();  // the D-pad and confirm work its buttons

  const Color white = ScreenColor("Panel", {1.0f, 0.98f, 0.94f, 1.0f});
  const Color ribbon = ScreenColor("PanelRibbon", {0.23f, 0.62f, 0.95f, 1.0f});
  Image& card = engine::CreateImage(dim.transform(), "Card", size, engine::Colors::white,
                                    Face(white, ScreenColor("PanelRim", {0.85f, 0.88f, 0.92f, 1.0f}), 6));
  card.type = engine::ImageType::Sliced;
  card.rectTransform().SetAnchoredPosition({0.0f, y});
  parts.card = &card;

  Image& band =
      engine::CreateImage(card.transform(), "Ribbon", {size.x + 60.0f, 150.0f}, engine::Colors::white,
                          Face(ribbon, ScreenColor("HudButtonRim", kInk), 6));
  band.type = engine::ImageType::Sliced;
  band.raycastTarget = false;
  band.rectTransform().SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
  band.rectTransform().SetAnchoredPosition({0.0f, -10.0f});
  parts.title = &OutlinedText(band.transform(), "Title", title, {size.x, 140.0f}, 84.0f);

  // Pops in on real time (it plays while the game stands still).
  auto& pop = card.gameObject().AddComponent<Vorning::DoScale>();
  pop.from = {0.7f, 0.7f, 1.0f};
  pop.to = {1.0f, 1.0f, 1.0f};
  pop.duration = 0.25f;
  pop.ease = engine::Ease::OutBack;
  return parts;
}

engine::Button& MainButton(Transform& parent, const std::string& name, const std::string& label,
                           Vector2 size) {
  engine::Button& button = engine::CreateButton(parent, name, label, size);
  if (auto* face = button.GetComponent<Image>()) {
    face->sprite = Face(ScreenColor("HudButtonSelected", kOrange), ScreenColor("HudButtonRim", kInk), 7);
    face->type = engine::ImageType::Sliced;
    face->color = engine::Colors::white;
  }
  StyleLabel(button, 76.0f, ScreenColor("Text", engine::Colors::white), true);
  AddButtonFeel(button);
  return button;
}

engine::Button& TextButton(Transform& parent, const std::string& name, const std::string& label,
                           Vector2 size) {
  engine::Button& button = engine::CreateButton(parent, name, label, size);
  if (auto* face = button.GetComponent<Image>()) {
    face->sprite = Face(ScreenColor("PanelButton", {0.92f, 0.95f, 0.98f, 1.0f}),
                        ScreenColor("PanelRim", {0.85f, 0.88f, 0.92f, 1.0f}), 5);
    face->type = engine::ImageType::Sliced;
    face->color = engine::Colors::white;
  }
  StyleLabel(button, 56.0f, ScreenColor("PanelInk", kInk), false);
  AddButtonFeel(button);
  return button;
}

Text& PanelText(Transform& parent, const std::string& name, const std::string& content, Vector2 size,
                float fontSize) {
  Text& text = engine::CreateText(parent, name, content, size, fontSize);
  text.color = ScreenColor("PanelInk", kInk);
  text.outline = false;
  text.raycastTarget = false;
  return text;
}

Text& OutlinedText(Transform& parent, const std::string& name, const std::string& content, Vector2 size,
                   float fontSize) {
  Text& text = engine::CreateText(parent, name, content, size, fontSize);
  text.color = ScreenColor("Text", engine::Colors::white);
  text.outline = true;
  text.outlineColor = ScreenColor("TextOutline", kInk);
  text.outlineWidth = fontSize / 14.0f;
  text.raycastTarget = false;
  return text;
}

}  // namespace scenes
