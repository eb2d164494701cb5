#include "scenes/GameHud.h"
#include "scenes/EconomyPanels.h"

#include <map>
#include <string>

#include "audio/AudioSource.h"
#include "scenes/GameSounds.h"
#include "core/AudioPlayer.h"
#include "core/RandomAudioDelegateSO.h"
#include "core/VoidChannelListener.h"
#include "engine/Assets.h"
#include "engine/Log.h"
#include "race/AIController.h"
#include "race/CanvasFollow.h"
#include "race/GamePause.h"
#include "race/LevelBar.h"
#include "race/PlayerController.h"
#include "race/VornButtons.h"
#include "scenes/CenteredRow.h"
#include "scenes/LevelSelectScreen.h"
#include "scenes/NameTagPlacement.h"
#include "scenes/ShapeButtonKeys.h"
#include "scenes/ResultsScreen.h"
#include "scenes/ShapeIcons.h"
#include "services/Application.h"
#include "interface/TextBinders.h"
#include "ui/Ui.h"

namespace scenes {

using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::RectTransform;
using engine::Text;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

namespace {

// The palette colour `name`, or `fallback` (with a warning) when the look lacks it.
Color Paint(const Look& look, const char* name, const Color& fallback) {
  auto it = look.palette.find(name);
  if (it != look.palette.end()) return it->second;
  engine::Log::Warning(std::string("look.json: the palette has no colour '") + name +
                       "'; the race screen uses its own.");
  return fallback;
}

const char* const kRacerColours[kRacerCount] = {"Player", "RacerBlue", "RacerGreen", "RacerRed"};
const Color kRacerFallbacks[kRacerCount] = {{1.0f, 0.69f, 0.125f, 1.0f},
                                            {0.24f, 0.48f, 0.95f, 1.0f},
                                            {0.24f, 0.75f, 0.35f, 1.0f},
                                            {0.91f, 0.31f, 0.24f, 1.0f}};
const Color kInk{0.106f, 0.165f, 0.227f, 1.0f};

// A rounded button face in `fill` with a rim in `rim`, nine-sliced; painted once per colour pair
// and shared by every visit of the scene.
engine::SpritePtr ButtonFace(const Color& fill, const Color& rim, const std::string& name) {
  static std::map<std::string, engine::SpritePtr> painted;
  const std::string key = name + fill.ToHex() + rim.ToHex();
  if (auto it = painted.find(key); it != painted.end()) return it->second;
  constexpr int kSize = 96;
  constexpr float kRadius = 30.0f;
  engine::SpritePainter p(kSize, kSize);
  p.FillRoundedRect(engine::Rect(0, 0, kSize, kSize), kRadius, rim);
  p.FillRoundedRect(engine::Rect(7, 7, kSize - 14, kSize - 14), kRadius - 7.0f, fill);
  return painted[key] = p.ToSprite(name, engine::Vector4(40.0f));
}

// A text in the look's text colour and outline.
Text& Label(const Look& look, Transform& parent, const std::string& name, const std::string& content,
            Vector2 size, float fontSize) {
  Text& text = engine::CreateText(parent, name, content, size, fontSize);
  text.color = Paint(look, "Text", engine::Colors::white);
  text.outlineColor = Paint(look, "TextOutline", kInk);
  text.outlineWidth = fontSize / 14.0f;
  text.raycastTarget = false;
  return text;
}

// A sound asset of one generated clip ("ClickSound", "FinishJingle"), made once.
Vorning::RandomAudioDelegateSO& Sound(const std::string& asset, const char* clip, float volume) {
  auto& sound = engine::Assets::Get<Vorning::RandomAudioDelegateSO>(asset);
  if (sound.clips.empty()) {
    sound.clips.push_back(GameSounds::Make(clip));
    sound.volume = {volume, volume};
  }
  return sound;
}

// The object's own audio source and a player of `sound` on it.
Vorning::AudioPlayer& SoundPlayer(GameObject& object, Vorning::RandomAudioDelegateSO& sound) {
  object.AddComponent<engine::AudioSource>().playOnAwake = false;
  auto& player = object.AddComponent<Vorning::AudioPlayer>();
  player.m_audioDelegateSO = &sound;
  return player;
}

void BindText(Text& text, Vorning::StringEventChannelSO* channel, std::string tmpl = "{0}") {
  auto& binder = text.gameObject().AddComponent<Vorning::TxtStringEventChannelBinder>();
  binder.m_StringEventChannelSO = channel;
  binder.m_Template = std::move(tmpl);
}

// Anchored to the top (or bottom) centre of its parent, `offset` from there.
void PinTop(RectTransform& rt, float offset) {
  rt.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
  rt.SetPivot({0.5f, 1.0f});
  rt.SetAnchoredPosition({0.0f, -offset});
}
void PinBottom(RectTransform& rt, float offset) {
  rt.SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
  rt.SetPivot({0.5f, 0.0f});
  rt.SetAnchoredPosition({0.0f, offset});
}

// The level bar: a dark track with the finish's chequered flag at its right end and one marker
// per racer; the player's marker is the biggest and drawn last.
void BuildLevelBar(const Look& look, Transform& canvas, const RaceAssets& assets) {
  constexpr Vector2 kBar{820.0f, 84.0f};
  GameObject& bar = engine::CreateUiObject(canvas, kLevelBarName, kBar);
  PinTop(RectTransform::Of(bar), 200.0f);
  Image& track = engine::CreateImage(bar.transform(), "Track", {kBar.x, 26.0f},
                                     Paint(look, "HudBarBack", {0.106f, 0.165f, 0.227f, 0.55f}),
                                     engine::Sprites::RoundedPanel(13));
  track.type = engine::ImageType::Sliced;
  track.raycastTarget = false;

  engine::SpritePainter flag(64, 64);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      const bool dark = (x + y) % 2 == 0;
      flag.FillRoundedRect(
          engine::Rect(x * 16.0f, y * 16.0f, 16, 16), 0.0f,
          dark ? Paint(look, "FinishDark", kInk) : Paint(look, "FinishLight", engine::Colors::white));
    }
  }
  Image& finish = engine::CreateImage(bar.transform(), "Finish", {60.0f, 60.0f}, engine::Colors::white,
                                      flag.ToSprite("hud_finish"));
  finish.rectTransform().SetAnchoredPosition({kBar.x / 2.0f + 40.0f, 0.0f});
  finish.raycastTarget = false;

  auto& levelBar = bar.AddComponent<LevelBar>();
  // Computer racers first, so the player's marker lies on top.
  const std::size_t order[kRacerCount] = {1, 2, 3, 0};
  std::array<engine::Slider*, kRacerCount> sliders{};
  for (std::size_t racer : order) {
    const bool player = racer == 0;
    const float marker = player ? 72.0f : 52.0f;
    GameObject& root = engine::CreateUiObject(bar.transform(), std::string("Slider_") + kRacerColours[racer],
                                              {kBar.x, marker});
    auto& slider = root.AddComponent<engine::Slider>();
    slider.SetInteractable(false);  // a display, not a control
    GameObject& area = engine::CreateUiObject(root.transform(), "Handle Slide Area");
    RectTransform::Of(area).Stretch(0.0f, 0.0f, 0.0f, 0.0f);
    // The slider stretches its handle over the area's height and puts it at the value.
    Image& rim = engine::CreateImage(area.transform(), "Handle", {marker, 0.0f}, engine::Colors::white,
                                     engine::Sprites::Circle(96));
    rim.rectTransform().SetAnchors({0.0f, 0.0f}, {0.0f, 1.0f});
    rim.raycastTarget = false;
    Image& dot = engine::CreateImage(rim.transform(), "Dot", {marker - 14.0f, marker - 14.0f},
                                     Paint(look, kRacerColours[racer], kRacerFallbacks[racer]),
                                     engine::Sprites::Circle(96));
    dot.raycastTarget = false;
    slider.handleRect = &rim.rectTransform();
    slider.SetValueWithoutNotify(0.0f);
    slider.UpdateVisuals();
    sliders[racer] = &slider;
  }
  for (std::size_t racer = 0; racer < kRacerCount; ++racer) {
    levelBar.m_PlayerProgressEventList.emplace_back(assets.progress[racer]);
    levelBar.m_PlayerPointsSlidersInMap.emplace_back(sliders[racer]);
  }
}

// The three shape buttons: a rounded face (highlighted when chosen) with the shape's icon on it.
VornButtons& BuildShapeButtons(const Look& look, Transform& canvas, PlayerController& player,
                               const std::array<AIController*, 3>& ais) {
  constexpr float kButton = 260.0f;
  constexpr float kGap = 320.0f;
  GameObject& panel = engine::CreateUiObject(canvas, kShapeButtonsName, {3.0f * kGap, kButton});
  PinBottom(RectTransform::Of(panel), 120.0f);
  auto& tick = panel.AddComponent<engine::AudioSource>();
  tick.playOnAwake = false;
  tick.SetVolume(0.5f);
  tick.SetClip(GameSounds::Make("tick"));

  auto& buttons = panel.AddComponent<VornButtons>();
  const Color rim = Paint(look, "HudButtonRim", kInk);
  buttons.SelectedShape =
      ButtonFace(Paint(look, "HudButtonSelected", kRacerFallbacks[0]), rim, "hud_button_selected");
  buttons.NotSelectedShape = ButtonFace(Paint(look, "HudButton", engine::Colors::white), rim, "hud_button");
  buttons.shapesSprites = ShapeIcons();
  buttons._playerController = &player;
  buttons._AiBlueController = ais[0];
  buttons._AiGreenController = ais[1];
  buttons._AiRedController = ais[2];

  panel.AddComponent<CenteredRow>().spacing = kGap;
  auto& keys = panel.AddComponent<ShapeButtonKeys>();
  const char* const clicks[] = {"OnClickShape1", "OnClickShape2", "OnClickShape3"};
  for (int i = 0; i < 3; ++i) {
    Image& face = engine::CreateImage(panel.transform(), "Button" + std::to_string(i), {kButton, kButton},
                                      engine::Colors::white, buttons.NotSelectedShape);
    face.type = engine::ImageType::Sliced;
    face.rectTransform().SetAnchoredPosition({kGap * static_cast<float>(i - 1), 0.0f});
    auto& button = face.gameObject().AddComponent<engine::Button>();
    button.targetGraphic = &face;
    button.onClick.Add(&SoundPlayer(face.gameObject(), Sound("ClickSound", "click", 0.6f)), "Play");
    button.onClick.Add(&buttons, clicks[i]);
    Image& icon = engine::CreateImage(face.transform(), "Icon", {kButton * 0.72f, kButton * 0.72f},
                                      Paint(look, "HudIcon", kInk), ShapeIcon(Shapes::Human));
    icon.raycastTarget = false;
    buttons.BgImages.emplace_back(&face);
    buttons.TargetImages.emplace_back(&icon);
    keys.buttons.emplace_back(&button);
  }
  return buttons;
}

// What shows while the game is paused (its window minimised or in the background): a dim over
// everything, which keeps taps off the controls, and "PAUSED". Hidden until then.
GameObject& BuildPausedOverlay(const Look& look, Transform& canvas) {
  Image& dim = engine::CreateImage(canvas, kPausedOverlayName, {0.0f, 0.0f},
                                   Paint(look, "HudDim", {0.0f, 0.0f, 0.0f, 0.6f}));
  dim.rectTransform().Stretch();
  Text& word = Label(look, dim.transform(), "Text", "PAUSED", {900.0f, 220.0f}, 150.0f);
  word.outline = true;
  dim.gameObject().SetActive(false);
  return dim.gameObject();
}

}  // namespace

HudObjects BuildGameHud(engine::World& world, const Look& look, const RaceAssets& assets,
                        PlayerController& player, const std::array<AIController*, 3>& ais) {
  engine::Canvas& canvas = engine::CreateCanvas(world, kCanvasName);
  Transform& root = canvas.transform();
  HudObjects hud;

  Text& title = Label(look, root, kLevelTitleName, "", {900.0f, 110.0f}, 78.0f);
  PinTop(title.rectTransform(), 70.0f);
  BindText(title, assets.levelTitle);

  BuildLevelBar(look, root, assets);
  BuildCashCounter(root);
  BuildLevelSelectButton(root);
  hud.buttons = &BuildShapeButtons(look, root, player, ais);
  if (Transform* bar = root.Find(kLevelBarName)) hud.levelBar = &RectTransform::Of(bar->gameObject());
  hud.buttonRow = &RectTransform::Of(hud.buttons->gameObject());

  // The place, big, once the player is through the finish gate (empty until then).
  Text& place = Label(look, root, kPlaceTextName, "", {900.0f, 280.0f}, 230.0f);
  place.rectTransform().SetAnchoredPosition({0.0f, 420.0f});
  place.color = Paint(look, "Player", kRacerFallbacks[0]);
  BindText(place, assets.placeText);

  // The results: the place, the unlock progress, the reward meter, the cash offer and "Next".
  hud.completePanel = BuildResultsScreen(root, assets, kBaseReward).root;
  auto& show = canvas.gameObject().AddComponent<Vorning::VoidChannelListener>();
  show.m_VoidChannelSO = assets.levelComplete;
  show.m_Delay = 1.0f;
  show.m_Response.Add(hud.completePanel, "SetActive", true);
  show.m_Response.Add(&place.gameObject(), "SetActive", false);

  // The jingle as the player crosses the finish.
  GameObject& jingle = world.CreateObject("FinishJingle", &root);
  auto& sound = SoundPlayer(jingle, Sound("FinishJingle", "jingle", 0.8f));
  auto& cue = jingle.AddComponent<Vorning::VoidChannelListener>();
  cue.m_VoidChannelSO = assets.levelComplete;
  cue.m_Response.Add(&sound, "Play");

  // Over everything else: the game freezes itself while paused, and says so.
  auto& pause = canvas.gameObject().AddComponent<GamePause>();
  pause.player = &player;
  pause.overlay = &BuildPausedOverlay(look, root);
  hud.pause = &pause;
  return hud;
}

GameObject& BuildNameTag(engine::World& world, const Look& look, const RaceAssets& assets,
                         std::size_t racer, const HudObjects& hud) {
  GameObject& tag = world.CreateObject(std::string("NameTag_") + kRacerColours[racer]);
  auto& follow = tag.AddComponent<CanvasFollow>();
  follow.m_OnPlayerShapeChange = assets.shapeChange[racer];
  follow.offset = {0.0f, 2.3f, 0.0f};

  // The tag's forward axis points at the camera; the canvas is turned round so its face does.
  GameObject& canvasObject = world.CreateObject("Canvas", &tag.transform());
  auto& canvas = canvasObject.AddComponent<engine::Canvas>();
  canvas.renderMode = engine::RenderMode::WorldSpace;
  RectTransform& rt = RectTransform::Of(canvasObject);
  rt.SetSizeDelta({360.0f, 90.0f});
  canvasObject.transform().SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
  canvasObject.transform().SetLocalScale(Vector3(0.006f));

  Image& pill = engine::CreateImage(canvasObject.transform(), "Back", {340.0f, 84.0f},
                                    Paint(look, kRacerColours[racer], kRacerFallbacks[racer]),
                                    engine::Sprites::RoundedPanel(40));
  pill.type = engine::ImageType::Sliced;
  pill.raycastTarget = false;
  Text& name = Label(look, pill.transform(), "Name", "", {330.0f, 84.0f}, 54.0f);
  name.outlineWidth = 4.0f;
  BindText(name, assets.racerName[racer]);

  auto& placement = tag.AddComponent<NameTagPlacement>();
  placement.follow = &follow;
  placement.face = &rt;
  placement.above = hud.levelBar;
  placement.below = hud.buttonRow;
  placement.own = racer == 0;
  placement.coveredBy.emplace_back(hud.completePanel);
  return tag;
}

}  // namespace scenes
