#include "scenes/GameScene.h"

#include <memory>
#include <optional>

#include "audio/AudioSource.h"
#include "engine/Assets.h"
#include "engine/Log.h"
#include "graphics/Camera.h"
#include "graphics/Graphics.h"
#include "monetization/BannerShower.h"
#include "monetization/FirebaseEventSender.h"
#include "levels/Demo_LevelManager.h"
#include "levels/Scenes.h"
#include "interface/Settings.h"
#include "race/AIController.h"
#include "race/CameraController.h"
#include "race/Faker.h"
#include "race/GamePause.h"
#include "race/PlayerController.h"
#include "race/VornButtons.h"
#include "scene/SceneManager.h"
#include "scenes/Autoplay.h"
#include "scenes/FlowScenes.h"
#include "scenes/GameHud.h"
#include "scenes/GameSounds.h"
#include "scenes/LevelSelectScreen.h"
#include "scenes/NameTagPlacement.h"
#include "scenes/RaceRecorder.h"
#include "scenes/NearLineFade.h"
#include "scenes/NearRacerFade.h"
#include "scenes/PauseMenu.h"
#include "scenes/RacerBuilder.h"
#include "scenes/ShapePreview.h"
#include "scenes/ShapeHint.h"
#include "scenes/StartScreen.h"
#include "scenes/TrackBuilder.h"
#include "services/Application.h"
#include "ui/Ui.h"

namespace scenes {

using engine::Assets;
using engine::GameObject;

namespace {

const char* const kRacerKeys[kRacerCount] = {"Player", "Blue", "Green", "Red"};
const RacerKind kKinds[kRacerCount] = {RacerKind::Player, RacerKind::Blue, RacerKind::Green, RacerKind::Red};


// A settings channel, cached so a screen bound later shows the last value.
template <class C>
C& SettingsChannel(const std::string& name) {
  auto& channel = Assets::Get<C>(name);
  channel.m_RaiseOnSubChange = true;
  return channel;
}

}  // namespace

RaceAssets RaceAssets::Get() {
  RaceAssets a;
  for (std::size_t i = 0; i < kRacerCount; ++i) {
    const std::string key = kRacerKeys[i];
    a.shapeChange[i] = &Assets::Get<Vorning::TransformEventChannelSO>("ShapeChange_" + key);
    a.progress[i] = &Assets::Get<Vorning::FloatEventChannelSO>("Progress_" + key);
    a.progress[i]->m_RaiseOnSubChange = true;
    a.racerName[i] = &Assets::Get<Vorning::StringEventChannelSO>("RacerName_" + key);
    a.racerName[i]->m_RaiseOnSubChange = true;
  }
  a.levelTitle = &Assets::Get<Vorning::StringEventChannelSO>("LevelTitle");
  a.levelTitle->m_RaiseOnSubChange = true;
  a.placeText = &Assets::Get<Vorning::StringEventChannelSO>("PlayerPlaceText");
  a.placeText->m_RaiseOnSubChange = true;
  a.levelComplete = &Assets::Get<Vorning::VoidEventChannelSO>("LevelComplete");
  a.gameStart = &Assets::Get<Vorning::VoidEventChannelSO>("GameStart");
  a.nextLevel = &Assets::Get<Vorning::SceneLoaderSO>("NextLevelLoader");
  a.nextLevel->m_SceneName = Vorning::SceneName(Vorning::Scenes::Splash);
  return a;
}

GameSceneObjects BuildGameScene(engine::World& world, const GameData& data, GameSceneOptions options) {
  engine::World::ConstructionScope scope(world);
  const RaceAssets assets = RaceAssets::Get();
  GameSceneObjects out;

  // A fresh level: no place yet, the progress of every racer at the start.
  assets.placeText->RaiseEvent("");
  for (auto* progress : assets.progress) progress->RaiseEvent(0.0f);
  assets.racerName[0]->RaiseEvent(Vorning::Settings::ShownName(Vorning::Settings::UserName()));

  engine::Graphics::Of(world).settings() = data.look.render;

  // The racers: the player first (the computer racers read its progress).
  std::array<GameObject*, kRacerCount> racers{};
  for (std::size_t i = 0; i < kRacerCount; ++i) {
    RacerWiring wiring;
    wiring.shapeChannel = assets.shapeChange[i];
    wiring.player = out.player;
    racers[i] = &BuildRacer(world, data, kKinds[i], wiring, RacerStart(data, kKinds[i]));
    if (i == 0) {
      out.player = racers[0]->GetComponent<PlayerController>();
    } else {
      out.ais[i - 1] = racers[i]->GetComponent<AIController>();
    }
  }
  GameObject* human = out.player->humanShape.Get();
  GameObject& camera =
      BuildRaceCamera(world, data, human ? human->transform() : racers[0]->transform(), assets.levelComplete);
  out.camera = camera.GetComponent<CameraController>();
  out.player->camController = out.camera;

  const HudObjects hud = BuildGameHud(world, data.look, assets, *out.player, out.ais);
  out.buttons = hud.buttons;
  // The banner shows before the race (the start screen) and is kept off the shape buttons: it
  // hides while they show.
  out.buttons->gameObject().AddComponent<BannerShower>();
  // A player stuck on a stretch its shape cannot cross sees the button that crosses it pulse.
  auto& hint = hud.buttons->gameObject().AddComponent<ShapeHint>();
  hint.player = out.player;
  hint.buttons = out.buttons;
  hint.IgnoreMe = data.tuning.probeIgnore;
  // A computer racer passing under the camera is drawn see-through where it would hide the player.
  auto& fade = camera.AddComponent<NearRacerFade>();
  fade.player = out.player;
  for (AIController* ai : out.ais) fade.racers.emplace_back(ai);
  // A laser gate's beam the player has passed would cross the whole screen over the racer.
  camera.AddComponent<NearLineFade>().player = out.player;
  out.completePanel = hud.completePanel;
  out.pause = hud.pause;
  for (std::size_t i = 0; i < kRacerCount; ++i) BuildNameTag(world, data.look, assets, i, hud);
  auto& faker = world.CreateObject("Faker").AddComponent<Faker>();
  for (std::size_t i = 1; i < kRacerCount; ++i)
    faker.m_StringEventChannelSOs.emplace_back(assets.racerName[i]);

  // The levels: only the one played is built, by the manager when it picks it.
  LevelWiring levelWiring;
  levelWiring.buttons = out.buttons;
  levelWiring.placeText = assets.placeText;
  for (std::size_t i = 0; i < kRacerCount; ++i) {
    levelWiring.shapeChannels.emplace_back(assets.shapeChange[i]);
    levelWiring.progressChannels.emplace_back(assets.progress[i]);
  }
  GameObject& levelsRoot = world.CreateObject("Levels");

  GameObject& managerObject = world.CreateObject("LevelManager");
  managerObject.AddComponent<engine::AudioSource>().SetLoop(true);
  auto& manager = managerObject.AddComponent<Demo_LevelManager>();
  manager.levels.resize(data.levels.size());
  manager.m_BuildLevel = [&world, &data, levelWiring, root = engine::Ref<GameObject>(levelsRoot)](int i) {
    return &BuildLevel(world, data, static_cast<std::size_t>(i), levelWiring,
                       {.active = false, .parent = root ? &root->transform() : nullptr});
  };
  manager.m_LevelMusic = [&data](int i) {
    return GameSounds::Make(data.levels.at(static_cast<std::size_t>(i)).music);
  };
  manager.m_CurrentLevelTxtEvent = assets.levelTitle;
  manager.m_OnLevelComplete = assets.levelComplete;
  manager.m_OnGameStart = assets.gameStart;
  out.manager = &manager;
  // Level start and level complete for the analytics services.
  auto& events = world.CreateObject("FirebaseEventSender").AddComponent<Vorning::FirebaseEventSender>();
  events.onGameStart = assets.gameStart;
  events.onGameComplete = assets.levelComplete;
  out.player->onReachedFinish.Add(&manager, "NextLevel");
  // The shape preview on the race screen, made after the manager: it shows the level played.
  const ShapePreviewObjects preview = BuildShapePreview(world, data, hud.pause->transform(), assets.levelComplete);

  // The player's settings: stored and applied here (the music switch on the level music), shown by
  // any settings screen bound to the same channels; the player's name tag follows the name.
  auto& settings = world.CreateObject("Settings").AddComponent<Vorning::Settings>();
  settings.m_SoundToggler = &SettingsChannel<Vorning::BoolEventChannelSO>("SoundToggle");
  settings.m_MusicToggler = &SettingsChannel<Vorning::BoolEventChannelSO>("MusicToggle");
  settings.m_HapticToggler = &SettingsChannel<Vorning::BoolEventChannelSO>("HapticToggle");
  settings.m_UsernameInputEventSO = &SettingsChannel<Vorning::StringEventChannelSO>("UserName");
  settings.m_MusicAudioSource = managerObject.GetComponent<engine::AudioSource>();
  auto& relay = settings.gameObject().AddComponent<Vorning::NameTagRelay>();
  relay.m_UserName = settings.m_UsernameInputEventSO;
  relay.m_NameTag = assets.racerName[0];

  // The pause button and panel (Escape, the controller's Start, leaving the window).
  out.pauseMenu =
      &BuildPauseMenu(hud.pause->transform(), *out.player, settings, *hud.pause, assets.levelComplete);
  out.pauseMenu->openLevels = OpenLevelSelect;
  if (options.startScreen) {
    out.startScreen = &BuildStartScreen(hud.pause->transform(), out.buttons->gameObject(), *out.pauseMenu);
    out.startScreen->preview = preview.card;
    // The cards and PLAY cover the racers: their tags wait for the race.
    for (NameTagPlacement* tag : world.FindObjectsOfType<NameTagPlacement>(true))
      tag->coveredBy.emplace_back(out.startScreen->screen.Get());
  }
  // Built while the game is already paused (it went to the background during the splash): the
  // paused notification has been sent, so the race screen starts paused.
  if (engine::Application::isPaused()) hud.pause->OnApplicationPause(true);

  auto& recorder = world.CreateObject("RaceRecorder").AddComponent<RaceRecorder>();
  recorder.player = out.player;
  recorder.m_LevelTitle = assets.levelTitle;
  recorder.m_PlayerPosTxt = assets.placeText;
  recorder.m_OnLevelComplete = assets.levelComplete;

  if (engine::Application::HasLaunchFlag("autoplay"))
    AddAutoplay(world, data, *racers[0], *out.buttons, engine::Application::HasLaunchFlag("lookahead"));

  BuildSceneManagers(world);
  return out;
}

namespace {
std::optional<Loaded<GameData>>& SharedLoad() {
  static std::optional<Loaded<GameData>> loaded;
  return loaded;
}
}  // namespace

void UseGameData(GameData data) {
  SharedLoad() = Loaded<GameData>{};
  SharedLoad()->value = std::move(data);
}

const GameData* SharedGameData(std::string* error) {
  std::optional<Loaded<GameData>>& loaded = SharedLoad();
  // A failed read is not kept: asked before the assets folder was set (a screen built on its own
  // in a tool or test), the game's own start then reads the folder it names.
  if (!loaded || !*loaded) loaded = GameData::Load(engine::Application::dataPath());
  if (!*loaded) {
    if (error) *error = loaded->error;
    return nullptr;
  }
  return &*loaded->value;
}

namespace {

// What the player sees when the game data cannot be read: the message, on the sky.
void BuildDataErrorScene(engine::World& world, const std::string& error) {
  GameObject& cam = world.CreateObject("Main Camera");
  cam.SetTag("MainCamera");
  cam.AddComponent<engine::Camera>().SetClearFlags(engine::CameraClear::Sky);
  engine::Canvas& canvas = engine::CreateCanvas(world, kCanvasName);
  engine::Text& text = engine::CreateText(
      canvas.transform(), "Error", "The game data cannot be read:\n" + error, {1000.0f, 1200.0f}, 44.0f);
  text.bestFit = true;
  BuildSceneManagers(world);
}

}  // namespace

void RegisterGameScene() {
  engine::SceneManager::Register(Vorning::SceneName(Vorning::Scenes::GamePlay), [](engine::World& world) {
    std::string error;
    const GameData* data = SharedGameData(&error);
    if (!data) {
      engine::Log::Error("GamePlay: " + error);
      BuildDataErrorScene(world, error);
      return;
    }
    BuildGameScene(world, *data, {.startScreen = true});
  });
}

}  // namespace scenes
