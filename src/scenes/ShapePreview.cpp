/*
 * Builds a card on the canvas and a stage of models far below the track, and lets a second camera
 * draw the stage inside the card. BuildShapePreview fills the progress asset first, then wires one
 * shape channel to the buttons, the stage's switcher and ShapePreviewLevel. When the scene comes
 * to life, ShapePreviewLevel sets the level, trims the buttons and shows the card, then raises the
 * first shape once. From then on InsetView fits the camera to the card's view on each late update,
 * or switches it off.
 */
#include "scenes/ShapePreview.h"

#include <algorithm>
#include <set>
#include <string>

#include "core/ShapeEventChannelSO.h"
#include "core/VoidChannelListener.h"
#include "engine/Assets.h"
#include "engine/Log.h"
#include "graphics/Camera.h"
#include "graphics/Screen.h"
#include "levels/Demo_LevelManager.h"
#include "levels/GameProgressSO.h"
#include "levels/Vorner.h"
#include "levels/VornerBtns.h"
#include "prefs/Prefs.h"
#include "race/MeshRotator.h"
#include "scenes/CenteredRow.h"
#include "scenes/LevelScreenParts.h"
#include "scenes/RacerBuilder.h"
#include "scenes/ScreenKit.h"
#include "scenes/ShapeIcons.h"
#include "ui/EventSystem.h"
#include "ui/Ui.h"

namespace scenes {

using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::RectTransform;
using engine::Transform;
using engine::Vector3;

namespace {

const Color kInk{0.106f, 0.165f, 0.227f, 1.0f};
const Color kViewBack = Color::FromHex("#CDEFFF");

// The stage stands this far below the track: out of the race camera's reach (its far plane is
// 400), and the preview camera sees nothing but the stage (its far plane is 30).
const Vector3 kStage{0.0f, -1000.0f, 0.0f};

constexpr float kCardWidth = 300.0f;
constexpr float kCardHeight = 420.0f;
constexpr float kView = 268.0f;
constexpr float kShapeButton = 84.0f;
constexpr std::size_t kButtons = 3;

// The asset is fetched by name and its fields are written again on each call, so a repeated call
// for the same shape changes nothing.
Vorning::ShapeSO& ShapeAsset(Shapes shape) {
  auto& asset = engine::Assets::Get<Vorning::ShapeSO>("Shape_" + std::string(ShapeName(shape)));
  asset.m_shapeName = std::string(ShapeName(shape));
  asset.m_shapeSprite = ShapeIcon(shape);
  return asset;
}

}  // namespace

Vorning::GameProgressSO& PreviewProgress(const GameData& data) {
  auto& progress = engine::Assets::Get<Vorning::GameProgressSO>("GameProgress");
  // Both lists are emptied first: the assets outlive a scene, and a second call would otherwise
  // append to the earlier levels and shapes.
  progress.m_levels.clear();
  progress.m_shapes.clear();
  std::set<Shapes> seen;
  for (std::size_t i = 0; i < data.levels.size(); ++i) {
    auto& level = engine::Assets::Get<Vorning::LevelSO>("Level_" + std::to_string(i));
    level.shapes.clear();
    for (Shapes shape : data.levels[i].shapes) {
      Vorning::ShapeSO& asset = ShapeAsset(shape);
      level.shapes.emplace_back(&asset);
      // A level keeps its whole list, while the overall list takes a shape at its first appearance
      // only: levels {Car, Boat} and {Car, Tank} give Car, Boat, Tank.
      if (seen.insert(shape).second) progress.m_shapes.emplace_back(&asset);
    }
    progress.m_levels.emplace_back(&level);
  }
  return progress;
}

void InsetView::LateUpdate() {
  engine::Camera* cam = camera.Get();
  RectTransform* rt = view.Get();
  // Nothing is drawn without a window (a headless run): no need to find out where.
  if (!cam || !world().rendering()) return;
  // A missing or inactive view leaves `draw` false, so closing the card also switches the camera
  // off below.
  bool draw = rt && rt->gameObject().activeInHierarchy();
  if (draw) {
    Vector3 corners[4];
    rt->GetWorldCorners(corners);  // screen pixels on a screen canvas
    // At least 1, so that a window of no size cannot cause a division by zero.
    const float w = static_cast<float>(std::max(engine::Screen::width(), 1));
    const float h = static_cast<float>(std::max(engine::Screen::height(), 1));
    const engine::Vector2 centre{(corners[0].x + corners[2].x) / 2.0f, (corners[0].y + corners[2].y) / 2.0f};
    // The camera takes its rect as fractions of the screen: a view from x 960 to 1440 on a screen
    // 1920 wide starts at 0.5 and is 0.25 wide.
    cam->SetRect({corners[0].x / w, corners[0].y / h, (corners[2].x - corners[0].x) / w,
                  (corners[2].y - corners[0].y) / h});
    // Something over the view (a panel, the pause) hides it: the camera would draw over that.
    GameObject* top = engine::EventSystem::Of(world()).Raycast(centre);
    draw = top && top->transform().IsChildOf(rt->transform());
  }
  if (cam->enabled() != draw) cam->SetEnabled(draw);
}

void ShapePreviewLevel::Awake() {
  Vorning::GameProgressSO* p = progress.Get();
  // Without levels the method ends before the card is shown, and as the card is built hidden it
  // stays so.
  if (!p || p->m_levels.empty()) {
    engine::Log::Error("The shape preview has no levels to show; it stays hidden.");
    return;
  }
  if (Demo_LevelManager* manager = Demo_LevelManager::Instance()) {
    // Kept within the list: with five levels, a currLevel of 7 becomes 4. The level is stored
    // before CurrentLevel is read below, so that the buttons are trimmed for the level being
    // played.
    const int level = std::clamp(manager->currLevel, 0, static_cast<int>(p->m_levels.size()) - 1);
    if (p->CurrentIndex() != level) engine::Prefs::SetInt(Vorning::GameProgressSO::LEVEL_PROGRESS_KEY, level);
  }
  Vorning::VornerBtns* b = buttons.Get();
  Vorning::LevelSO* current = p->CurrentLevel();
  if (b && current) {
    // A level of one or two shapes: the buttons it has no shape for go.
    while (b->m_vorningBtns.size() > current->shapes.size()) {
      // Buttons go from the end, so those left still match the shapes by position: three buttons
      // and two shapes hide button 2. An empty reference is removed from the list as well, which
      // keeps the loop moving.
      if (engine::Button* extra = b->m_vorningBtns.back().Get()) extra->gameObject().SetActive(false);
      b->m_vorningBtns.pop_back();
    }
  }
  if (GameObject* c = card.Get()) c->SetActive(true);
}

void ShapePreviewLevel::LateUpdate() {
  if (m_Opened) return;
  // Set before the checks, so there is one attempt only; a level without shapes or a missing
  // channel is not tried again on later frames.
  m_Opened = true;
  Vorning::GameProgressSO* p = progress.Get();
  Vorning::LevelSO* current = p ? p->CurrentLevel() : nullptr;
  if (current && !current->shapes.empty() && channel) channel->RaiseEvent(current->shapes.front().Get());
}

ShapePreviewObjects BuildShapePreview(engine::World& world, const GameData& data, Transform& canvas,
                                      Vorning::VoidEventChannelSO* levelComplete) {
  engine::World::ConstructionScope scope(world);
  ShapePreviewObjects out;
  Vorning::GameProgressSO& progress = PreviewProgress(data);
  auto& channel = engine::Assets::Get<Vorning::ShapeEventChannelSO>("PreviewShape");

  // A root made after the level manager's, so it comes to life after the manager has picked the
  // level; it shows the card (built hidden) once it has brought it to that level.
  GameObject& keeper = world.CreateObject("ShapePreviewLevel");
  auto& level = keeper.AddComponent<ShapePreviewLevel>();
  level.progress = &progress;
  level.channel = &channel;

  // The stage: every shape any level offers, turning slowly; the switcher shows one.
  GameObject& stage = world.CreateObject("ShapePreviewStage");
  stage.transform().SetPosition(kStage);
  GameObject& turntable = world.CreateObject("Turntable", &stage.transform());
  turntable.transform().SetLocalEulerAngles({0.0f, 200.0f, 0.0f});  // the front towards the camera
  auto& spin = turntable.AddComponent<MeshRotator>();
  spin.rotationSpeed = 35.0f;
  spin.rotationDir = {0.0f, 1.0f, 0.0f};
  // Levels often offer the same shape; the set makes sure it gets a single model on the turntable.
  std::set<Shapes> built;
  for (const LevelData& l : data.levels) {
    for (Shapes shape : l.shapes) {
      if (!built.insert(shape).second) continue;
      GameObject& model = BuildShapeModel(world, data, RacerKind::Player, shape, &turntable.transform());
      model.transform().SetLocalPosition({0.0f, 0.0f, 0.3f});  // a model stands 0.3 behind its origin: centred
      if (shape == Shapes::AirPlane) model.transform().SetLocalScale(Vector3(0.45f));  // the tall balloon fits too
      // Models wait inactive, so the stage is empty until a shape is raised on the channel.
      model.SetActive(false);
    }
  }
  auto& vorner = turntable.AddComponent<Vorning::Vorner>();
  vorner.m_GameProgressSO = &progress;
  vorner.m_ShapeChangeEvent = &channel;
  out.stage = &vorner;

  GameObject& camObject = world.CreateObject("ShapePreviewCamera", &stage.transform());
  // Placed relative to the stage, so it moves along if kStage changes. From 1.6 up and 4.8 back, a
  // tilt of 12 degrees drops the line of sight by about 1.0 over that distance, so it meets the
  // turntable's axis about 0.6 above the stage.
  camObject.transform().SetLocalPosition({0.0f, 1.6f, -4.8f});
  camObject.transform().SetLocalEulerAngles({12.0f, 0.0f, 0.0f});
  auto& cam = camObject.AddComponent<engine::Camera>();
  cam.SetInset(true);
  cam.SetFieldOfView(36.0f);
  cam.SetFarClipPlane(30.0f);
  cam.SetClearFlags(engine::CameraClear::SolidColor);
  cam.SetBackgroundColor(ScreenColor("PreviewBack", kViewBack));
  cam.SetEnabled(false);  // until the view shows
  out.camera = &cam;

  // The card.
  Image& card = engine::CreateImage(canvas, "ShapePreview", {kCardWidth, kCardHeight},
                                    ScreenColor("Panel", engine::Colors::white), engine::Sprites::RoundedPanel(40));
  card.type = engine::ImageType::Sliced;
  RectTransform& rt = card.rectTransform();
  // Anchor and pivot are both the top right corner, so the offset is the margin from that corner
  // of the canvas: 24 in from the right and 310 down.
  rt.SetAnchors({1.0f, 1.0f}, {1.0f, 1.0f});
  rt.SetPivot({1.0f, 1.0f});
  rt.SetAnchoredPosition({-24.0f, -310.0f});
  out.card = &card.gameObject();
  level.card = &card.gameObject();

  Image& view = engine::CreateImage(card.transform(), "View", {kView, kView}, ScreenColor("PreviewBack", kViewBack));
  // Works out to y 60 from the card's centre: the view's top is then at 194, 16 below the card's
  // top edge at 210.
  view.rectTransform().SetAnchoredPosition({0.0f, (kCardHeight - kView) / 2.0f - 16.0f});
  // Sits on the camera's object and not on the card: it has to keep running after the card is
  // hidden in order to switch the camera off.
  auto& inset = camObject.AddComponent<InsetView>();
  inset.camera = &cam;
  inset.view = &view.rectTransform();

  GameObject& row = engine::CreateUiObject(card.transform(), "Shapes", {kCardWidth, kShapeButton});
  // Works out to y -150, which leaves 18 between the buttons and the card's lower edge.
  RectTransform::Of(row).SetAnchoredPosition({0.0f, -kCardHeight / 2.0f + kShapeButton / 2.0f + 18.0f});
  row.AddComponent<CenteredRow>().spacing = kShapeButton + 10.0f;
  auto& buttons = row.AddComponent<Vorning::VornerBtns>();
  buttons.m_GameProgressSO = &progress;
  buttons.m_OnShapeChangeEvent = &channel;
  for (std::size_t i = 0; i < kButtons; ++i) {
    engine::Button& b = IconButton(row.transform(), "Shape" + std::to_string(i), kShapeButton,
                                   ScreenColor("HudButton", engine::Colors::white), nullptr,
                                   ScreenColor("HudIcon", kInk));
    // The three buttons start at x -94, 0 and 94; with their gaps they take 272 of the card's 300.
    // The icon is left null above because the shape behind a button depends on the level.
    b.rectTransform().SetAnchoredPosition({(kShapeButton + 10.0f) * (static_cast<float>(i) - 1.0f), 0.0f});
    buttons.m_vorningBtns.emplace_back(&b);
  }
  out.buttons = &buttons;
  level.buttons = &buttons;

  engine::Button& close = IconButton(card.transform(), "Close", 64.0f, ScreenColor("RacerRed", Color::FromHex("#E94E3C")),
                                     CrossIcon(), engine::Colors::white);
  // The centre is 14 inside the corner and the button is 64 wide, so it sticks out 18 past the
  // card's top and right edges.
  close.rectTransform().SetAnchoredPosition({kCardWidth / 2.0f - 14.0f, kCardHeight / 2.0f - 14.0f});
  close.onClick.Add(&card.gameObject(), "SetActive", false);

  // Without a channel no listener is made, and completing the level does not hide the card from
  // here.
  if (levelComplete) {
    auto& hide = card.gameObject().AddComponent<Vorning::VoidChannelListener>();
    hide.m_VoidChannelSO = levelComplete;
    hide.m_Response.Add(&card.gameObject(), "SetActive", false);
  }
  card.gameObject().SetActive(false);
  return out;
}

}  // namespace scenes
