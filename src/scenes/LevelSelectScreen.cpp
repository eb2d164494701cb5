/*
 * Builds the level selection, which is registered as the MainMenu scene, and a button that opens
 * it from another canvas. The scene is laid out from the number of levels in the game data: a card
 * with a title and a close button, and a masked window over a grid of boxes. LevelSelection
 * receives the clicks and holds the boxes' locks and highlights, so it is created before the grid.
 * Scene changes go through Loader, which sets an asset's target before it is played or tied to a
 * button.
 */
#include "scenes/LevelSelectScreen.h"

#include <algorithm>
#include <string>

#include "core/SceneLoaderSO.h"
#include "engine/Assets.h"
#include "engine/Log.h"
#include "graphics/Camera.h"
#include "graphics/Graphics.h"
#include "levels/Demo_LevelManager.h"
#include "levels/LevelSelection.h"
#include "levels/Scenes.h"
#include "prefs/Prefs.h"
#include "scene/SceneManager.h"
#include "scenes/AdsFrontHost.h"
#include "scenes/EconomyPanels.h"
#include "scenes/FlowScenes.h"
#include "scenes/GameHud.h"
#include "scenes/GameScene.h"
#include "scenes/LevelScreenParts.h"
#include "scenes/ScreenKit.h"
#include "ui/Ui.h"

namespace scenes {

using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::RectTransform;
using engine::Transform;
using engine::Vector2;

namespace {

const Color kInk{0.106f, 0.165f, 0.227f, 1.0f};
const Color kOrange{1.0f, 0.69f, 0.125f, 1.0f};
const Color kBlue{0.24f, 0.48f, 0.95f, 1.0f};

constexpr int kColumns = 4;
constexpr int kVisibleRows = 5;  // more rows scroll
constexpr float kBox = 190.0f;
constexpr float kPitch = 220.0f;

// Writes the scene name into the asset it got. Callers hand the asset's address to buttons, so it
// has to outlive them.
Vorning::SceneLoaderSO& Loader(const char* asset, Vorning::Scenes scene) {
  auto& loader = engine::Assets::Get<Vorning::SceneLoaderSO>(asset);
  loader.m_SceneName = Vorning::SceneName(scene);
  return loader;
}

// Box `i`: the face with the level's number, its lock over it and its highlight around it.
LevelBox BuildBox(Transform& grid, int i, int rows, LevelSelection& selection) {
  // i counts from 0 while the name and number shown are i + 1. With 6 rows, box 5 is in row 1,
  // column 1, which gives x = -110 and y = 330.
  const int row = i / kColumns, col = i % kColumns;
  Image& face = engine::CreateImage(grid, "Level" + std::to_string(i + 1), {kBox, kBox}, engine::Colors::white,
                                    RoundedFace(ScreenColor("LevelBox", kBlue), ScreenColor("HudButtonRim", kInk)));
  face.type = engine::ImageType::Sliced;
  face.rectTransform().SetAnchoredPosition(
      {kPitch * (static_cast<float>(col) - (kColumns - 1) / 2.0f),
       kPitch * ((static_cast<float>(rows) - 1.0f) / 2.0f - static_cast<float>(row))});
  auto& button = face.gameObject().AddComponent<engine::Button>();
  button.targetGraphic = &face;
  AddButtonFeel(button);
  // The method is called by its name, so a rename in LevelSelection has to be made here too; i
  // stays the zero-based index.
  button.onClick.Add(&selection, "WatchAdToPlayThisLevel", i);
  OutlinedText(face.transform(), "Number", std::to_string(i + 1), {kBox, kBox}, 92.0f);

  Image& lock = engine::CreateImage(face.transform(), "Lock", {kBox, kBox}, engine::Colors::white,
                                    RoundedFace(ScreenColor("LevelBoxLocked", Color::FromHex("#DCE3EA")),
                                                ScreenColor("HudButtonRim", kInk)));
  lock.type = engine::ImageType::Sliced;
  // The lock covers the whole face; it is left out of pointer hits so that they land on the face,
  // which carries the button.
  lock.raycastTarget = false;
  Image& mark = engine::CreateImage(lock.transform(), "Icon", {kBox * 0.55f, kBox * 0.55f},
                                    ScreenColor("LevelLock", Color::FromHex("#7A8794")), LockIcon());
  mark.raycastTarget = false;

  // The ring reaches 22 past the box on each side. At Pulse's peak of 1.06 it extends about 124
  // from the box's centre, within the 140 between an outer box's centre and the window's edge.
  Image& ring = engine::CreateImage(face.transform(), "Selected", {kBox + 44.0f, kBox + 44.0f}, engine::Colors::white,
                                    RoundedRing(ScreenColor("HudButtonSelected", kOrange), 12));
  ring.type = engine::ImageType::Sliced;
  ring.raycastTarget = false;
  ring.gameObject().AddComponent<Pulse>();
  return {&lock.gameObject(), &ring.gameObject()};
}

void BuildCamera(engine::World& world, const Look& look) {
  GameObject& cam = world.CreateObject("Main Camera");
  cam.SetTag("MainCamera");
  cam.AddComponent<engine::Camera>().SetClearFlags(engine::CameraClear::Sky);
  engine::Graphics::Of(world).settings() = look.render;
}

}  // namespace

void BuildLevelSelectScene(engine::World& world, const GameData& data) {
  engine::World::ConstructionScope scope(world);
  BuildCamera(world, data.look);
  HostAdsFront(world);

  engine::Canvas& canvas = engine::CreateCanvas(world, kCanvasName);
  Transform& root = canvas.transform();
  auto& selection = world.CreateObject("LevelSelection").AddComponent<LevelSelection>();

  const int count = static_cast<int>(data.levels.size());
  // Rounds up: 21 levels give (21 + 3) / 4 = 6 rows, and no levels give 0.
  const int rows = (count + kColumns - 1) / kColumns;
  const float gridHeight = kPitch * static_cast<float>(rows);
  const float viewHeight = kPitch * static_cast<float>(std::min(rows, kVisibleRows));
  Image& card = engine::CreateImage(root, "Card", {kPitch * kColumns + 100.0f, viewHeight + 300.0f},
                                    ScreenColor("MenuPanel", engine::Colors::white), engine::Sprites::RoundedPanel(48));
  card.type = engine::ImageType::Sliced;
  card.rectTransform().SetAnchoredPosition({0.0f, -40.0f});
  const float top = (viewHeight + 300.0f) / 2.0f;

  Image& ribbon = engine::CreateImage(card.transform(), "Ribbon", {700.0f, 150.0f}, engine::Colors::white,
                                      RoundedFace(ScreenColor("HudButtonSelected", kOrange),
                                                  ScreenColor("HudButtonRim", kInk)));
  ribbon.type = engine::ImageType::Sliced;
  ribbon.raycastTarget = false;
  ribbon.rectTransform().SetAnchoredPosition({0.0f, top});
  OutlinedText(ribbon.transform(), "Title", "LEVELS", {680.0f, 140.0f}, 92.0f);

  engine::Button& close = IconButton(card.transform(), "Close", 120.0f, ScreenColor("RacerRed", Color::FromHex("#E94E3C")),
                                     CrossIcon(), engine::Colors::white);
  close.rectTransform().SetAnchoredPosition({kPitch * kColumns / 2.0f + 30.0f, top + 10.0f});
  close.onClick.Add(&Loader("BackToGameLoader", Vorning::Scenes::Splash), "Play", 0.0f);
  // The cash counter stays in its corner on every screen around the race.
  BuildCashCounter(root);

  // The grid: a masked window onto the column of boxes, which a drag scrolls.
  // A margin round the boxes keeps the highlight's ring inside the window.
  constexpr float kMargin = 30.0f;
  Image& window = engine::CreateImage(card.transform(), "Grid", {kPitch * kColumns + 2 * kMargin, viewHeight + 2 * kMargin});
  window.rectTransform().SetAnchoredPosition({0.0f, -40.0f});
  window.gameObject().AddComponent<engine::Mask>().showMaskGraphic = false;
  GameObject& boxes =
      engine::CreateUiObject(window.transform(), "Boxes", {kPitch * kColumns, gridHeight + 2 * kMargin});
  RectTransform& column = RectTransform::Of(boxes);
  // ScrollColumn counts its offset from the top, so the column hangs from the window's top centre
  // and offset 0 shows the first row.
  column.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
  column.SetPivot({0.5f, 1.0f});
  column.SetAnchoredPosition({0.0f, 0.0f});
  auto& scroll = window.gameObject().AddComponent<ScrollColumn>();
  // Has to be set before ScrollTo below, which does nothing without a content.
  scroll.content = &column;
  // Boxes go in by rising index, the same number their clicks send.
  for (int i = 0; i < count; ++i) selection.LevelBoxes.push_back(BuildBox(boxes.transform(), i, rows, selection));
  // Opened on the row of the furthest level reached.
  const int reached = std::clamp(engine::Prefs::GetInt(Demo_LevelManager::kProgressKey, 0), 0, std::max(count - 1, 0));
  // Puts that row at the bottom of the window: index 21 is in row 5 and scrolls by 220. For the
  // first five rows the value is 0 or less and ScrollTo holds it at 0.
  scroll.ScrollTo(kPitch * static_cast<float>(reached / kColumns - kVisibleRows + 1));

  BuildSceneManagers(world);
}

void RegisterLevelSelectScene() {
  // The data is fetched when the scene is built, not at registration. If that fails, the scene
  // shows the error as text in place of the grid and still gets its scene managers.
  engine::SceneManager::Register(Vorning::SceneName(Vorning::Scenes::MainMenu), [](engine::World& world) {
    std::string error;
    const GameData* data = SharedGameData(&error);
    if (!data) {
      engine::Log::Error("MainMenu: " + error);
      engine::CreateText(engine::CreateCanvas(world, kCanvasName).transform(), "Error",
                         "The game data cannot be read:\n" + error, {1000.0f, 1200.0f}, 44.0f);
      BuildSceneManagers(world);
      return;
    }
    BuildLevelSelectScene(world, *data);
  });
}

engine::Button& BuildLevelSelectButton(Transform& canvas) {
  Image& face = engine::CreateImage(canvas, kLevelsButtonName, {130.0f, 130.0f}, engine::Colors::white, RoundFace());
  Image& mark = engine::CreateImage(face.transform(), "Icon", {72.0f, 72.0f}, ScreenColor("HudButtonRim", kInk),
                                    GridIcon());
  mark.raycastTarget = false;
  auto& button = face.gameObject().AddComponent<engine::Button>();
  button.targetGraphic = &face;
  AddButtonFeel(button);
  RectTransform& rt = button.rectTransform();
  rt.SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
  rt.SetPivot({0.0f, 1.0f});
  rt.SetAnchoredPosition({186.0f, -50.0f});  // beside the pause button
  button.onClick.Add(&Loader("LevelSelectLoader", Vorning::Scenes::MainMenu), "Play", 0.0f);
  return button;
}

// Uses the same loader asset and scene as the button above, so both ways lead to the same place.
void OpenLevelSelect() { Loader("LevelSelectLoader", Vorning::Scenes::MainMenu).Play(0.0f); }

}  // namespace scenes
