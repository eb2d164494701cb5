#include "scenes/FlowScenes.h"

#include <filesystem>
#include <optional>
#include <stdexcept>

#include "engine/Assets.h"
#include "engine/Log.h"
#include "graphics/Camera.h"
#include "graphics/Graphics.h"
#include "interface/ImageBinders.h"
#include "interface/RemoteAbTestingController.h"
#include "interface/TextBinders.h"
#include "levels/GameManager.h"
#include "levels/Scenes.h"
#include "levels/SplashScreen.h"
#include "levels/UIManager.h"
#include "monetization/AnalyticsManager.h"
#include "monetization/FirebaseRemoteConfiguration.h"
#include "monetization/UmpManager.h"
#include "monetization/firebasecall.h"
#include "scene/SceneManager.h"
#include "scenes/ContentMaker.h"
#include "scenes/GameServices.h"
#include "scenes/Look.h"
#include "services/Application.h"
#include "ui/Ui.h"

namespace scenes {

using engine::Assets;
using engine::Color;
using engine::Vector2;

namespace {

// The look file, read once; none when there is no data folder or file, or it cannot be read.
const std::optional<Look>& FlowLook() {
  // The static keeps whatever the first call produced, a failure included: a look file that
  // appears or is mended later is not picked up until the program restarts.
  static const std::optional<Look> look = []() -> std::optional<Look> {
    // Without this test an empty folder would turn the path into plain "look.json", which is
    // looked up in the working directory.
    const std::string& data = engine::Application::dataPath();
    if (data.empty()) return std::nullopt;
    const std::filesystem::path file = std::filesystem::path(data) / "look.json";
    // With the error code overload a file system error counts as "no file" instead of throwing out
    // of the static's initialiser.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    Loaded<Look> loaded = LoadLookFile(file.string());
    if (!loaded) {
      engine::Log::Error(loaded.error + "; the splash uses its own colours.");
      return std::nullopt;
    }
    return std::move(*loaded.value);
  }();
  return look;
}

engine::Camera& BuildCamera(engine::World& world) {
  engine::GameObject& object = world.CreateObject("Main Camera");
  object.SetTag("MainCamera");
  auto& camera = object.AddComponent<engine::Camera>();
  camera.SetClearFlags(engine::CameraClear::Sky);
  // The world's whole render settings are replaced by the look's; without a look they stay as the
  // world made them.
  if (const auto& look = FlowLook()) engine::Graphics::Of(world).settings() = look->render;
  return camera;
}

// Returns the live text so that callers can adjust it further, such as its outline width or
// anchors. `y` shifts it up when positive, and x stays 0.
engine::Text& Label(engine::Transform& parent, const std::string& name, const std::string& content, float y,
                    float size, Vector2 box = {1000.0f, 160.0f}) {
  engine::Text& text = engine::CreateText(parent, name, content, box, size);
  text.rectTransform().SetAnchoredPosition({0.0f, y});
  text.color = FlowColor("Text", engine::Colors::white);
  text.outlineColor = FlowColor("TextOutline", Color{0.106f, 0.165f, 0.227f, 1.0f});
  return text;
}

// The version text at the bottom of a screen, bound to the version channel.
void BuildVersionText(engine::Transform& canvas, const FlowAssets& assets) {
  // The text starts empty and is filled through the version channel, which replays its value to
  // late subscribers.
  engine::Text& version = Label(canvas, "Version", "", -890.0f, 36.0f, {600.0f, 60.0f});
  version.outlineWidth = 2.0f;
  auto& binder = version.gameObject().AddComponent<Vorning::TxtStringEventChannelBinder>();
  binder.m_StringEventChannelSO = &assets.appVersion;
  binder.m_Template = "v{0}";
}

// Four dots in the racers' colours under the title.
void BuildRacerDots(engine::Transform& canvas, float y) {
  // Both arrays are read with the same index, so a colour added or moved in one must be added or
  // moved in the other, and the loop's count of 4 must match.
  const char* names[] = {"RacerBlue", "Player", "RacerGreen", "RacerRed"};
  const Color fallbacks[] = {{0.239f, 0.482f, 0.949f, 1.0f},
                             {1.0f, 0.690f, 0.125f, 1.0f},
                             {0.239f, 0.745f, 0.353f, 1.0f},
                             {0.914f, 0.306f, 0.235f, 1.0f}};
  for (int i = 0; i < 4; ++i) {
    engine::Image& dot = engine::CreateImage(canvas, std::string("Dot") + names[i], {84.0f, 84.0f},
                                             FlowColor(names[i], fallbacks[i]), engine::Sprites::Circle(96));
    // Centres lie at x = -210, -70, 70 and 210: symmetric about 0, with 140 - 84 = 56 units
    // between neighbouring dots.
    dot.rectTransform().SetAnchoredPosition({-210.0f + 140.0f * static_cast<float>(i), y});
  }
}

}  // namespace

// Each call sets the same flags and wallet links again, so calling it from several builders is
// harmless, and whichever scene comes first finds the channels wired.
FlowAssets FlowAssets::Get() {
  auto& progress = Assets::Get<Vorning::FloatEventChannelSO>("LoadingProgress");
  // The bar starts empty on every visit; a replay would flash the last run's full bar.
  progress.m_RaiseOnSubChange = false;
  auto& version = Assets::Get<Vorning::StringEventChannelSO>("AppVersion");
  version.m_RaiseOnSubChange = true;
  auto& cash = Assets::Get<Vorning::StringEventChannelSO>("CashText");
  cash.m_RaiseOnSubChange = true;
  auto& cashChange = Assets::Get<Vorning::VoidEventChannelSO>("OnCashChange");
  auto& economy = Assets::Get<Vorning::EconomySO>("Economy");
  economy.m_CashUpdateEventSO = &cash;
  economy.m_OnCashChangeEventSO = &cashChange;
  // The struct holds only references. Taking `&assets.cashText` from a local FlowAssets therefore
  // gives the address of the asset itself, which stays good after the local is gone.
  return FlowAssets{Assets::Get<Vorning::VoidEventChannelSO>("OnNewSceneLoad"),
                    progress,
                    version,
                    cash,
                    cashChange,
                    economy};
}

// The name must match a palette key exactly; a misspelt one is not reported and simply shows the
// fallback.
Color FlowColor(const std::string& name, const Color& fallback) {
  const auto& look = FlowLook();
  if (!look) return fallback;
  auto it = look->palette.find(name);
  return it == look->palette.end() ? fallback : it->second;
}

engine::GameObject& BuildSceneManagers(engine::World& world) {
  const FlowAssets assets = FlowAssets::Get();
  engine::GameObject& object = world.CreateObject("GameManager");
  object.AddComponent<Vorning::GameManager>().m_OnNewSceneLoad = &assets.onNewSceneLoad;
  auto& ui = object.AddComponent<Vorning::UIManager>();
  ui.m_OnNewSceneLoad = &assets.onNewSceneLoad;
  ui.m_EconomySO = &assets.economy;
  ui.m_AppVersionEventSO = &assets.appVersion;
  return object;
}

// The consent step first; the service bootstrap, the analytics front and the rate prompt's A/B level
// come up beside it and stay for the whole run (the game's named events go through the bootstrap).
void BuildBootScene(engine::World& world) {
  engine::GameObject& firebase = world.CreateObject("Firebase");
  firebase.AddComponent<FirebaseRemoteConfiguration>();
  firebase.AddComponent<firebasecall>();
  world.DontDestroyOnLoad(firebase);
  world.CreateObject("AnalyticsManager").AddComponent<AnalyticsManager>();
  BuildGameServices(world);  // the ads front and the connectivity watchdog, kept for the run
  world.CreateObject("RemoteAbTesting").AddComponent<RemoteAbTestingController>();
  world.CreateObject("UmpManager").AddComponent<UmpManager>();
}

void BuildSplashScene(engine::World& world) {
  // While the bar fills, the icons and sounds are made off the frame loop.
  MakeContentInBackground();
  // Fetched before any binder is created, so the replay flags are set before anything in this
  // scene can subscribe.
  const FlowAssets assets = FlowAssets::Get();
  BuildCamera(world);
  engine::Canvas& canvas = engine::CreateCanvas(world, "Canvas");
  engine::Transform& root = canvas.transform();

  Label(root, "Title", "VORNING", 430.0f, 170.0f, {1000.0f, 220.0f}).outlineWidth = 8.0f;
  Label(root, "Subtitle", "RACER", 260.0f, 120.0f).outlineWidth = 6.0f;
  BuildRacerDots(root, 110.0f);

  // The loading bar: a dark rounded track with the fill in the player's colour.
  engine::Image& track = engine::CreateImage(root, "LoadingBar", {820.0f, 76.0f},
                                             FlowColor("LoadingBarBack", Color{0.106f, 0.165f, 0.227f, 0.7f}),
                                             engine::Sprites::RoundedPanel(32));
  // Slicing keeps the rounded corners in shape while the middle stretches to the bar's width.
  track.type = engine::ImageType::Sliced;
  track.rectTransform().SetAnchoredPosition({0.0f, -600.0f});
  engine::Image& fill = engine::CreateImage(track.transform(), "Fill", {0.0f, 0.0f},
                                            FlowColor("LoadingBarFill", Color{1.0f, 0.690f, 0.125f, 1.0f}));
  // The zero size above is replaced here by the track's size less 12 units on each side: 820 x 76
  // leaves 796 x 52.
  fill.rectTransform().Stretch(12.0f, 12.0f, 12.0f, 12.0f);
  fill.type = engine::ImageType::Filled;
  fill.fillMethod = engine::FillMethod::Horizontal;
  fill.fillOrigin = engine::FillOrigin::Left;
  // The progress channel does not replay on subscription, so the empty bar and the "LOADING 0%"
  // text must be set by hand to show until the first value is raised. At 0.25 the left 199 of the
  // 796 units show.
  fill.SetFillAmount(0.0f);
  fill.gameObject().AddComponent<Vorning::ImgFloatEventChannelBinder>().m_FloatEventChannelSO =
      &assets.loadingProgress;

  engine::Text& loading = Label(root, "LoadingText", "LOADING 0%", -500.0f, 56.0f, {800.0f, 90.0f});
  loading.outlineWidth = 4.0f;
  auto& percent = loading.gameObject().AddComponent<Vorning::TxtFloatEventChannelBinder>();
  percent.m_FloatEventChannelSO = &assets.loadingProgress;
  // The percent format multiplies by 100, so the fraction that fills a quarter of the bar, 0.25,
  // reads "LOADING 25%".
  percent.m_Template = "LOADING {0:0%}";

  BuildVersionText(root, assets);

  auto& splash = world.CreateObject("Splash").AddComponent<Vorning::SplashScreen>();
  // The same channel the bar and the percent text are bound to; a different one here would leave
  // both at zero.
  splash.m_LoadingProgressEventSO = &assets.loadingProgress;
  splash.m_Delay = 0.5f;
  splash.m_2ndTimeDelay = 0.2f;

  BuildSceneManagers(world);
}

void BuildPlaceholderGamePlay(engine::World& world) {
  const FlowAssets assets = FlowAssets::Get();
  BuildCamera(world);
  engine::Canvas& canvas = engine::CreateCanvas(world, "Canvas");
  engine::Transform& root = canvas.transform();
  Label(root, "Title", "VORNING RACER", 300.0f, 110.0f).outlineWidth = 6.0f;
  BuildRacerDots(root, 140.0f);
  Label(root, "Message", "The race track is being built.", -40.0f, 52.0f, {1000.0f, 90.0f});

  engine::Text& cash = Label(root, "Cash", "0", 0.0f, 64.0f, {400.0f, 100.0f});
  // Anchors and pivot both move to the top right corner, so the offset of -40, -40 set below
  // places the text's own corner 40 units in from both edges and replaces the position Label gave
  // it.
  cash.rectTransform().SetAnchors({1.0f, 1.0f}, {1.0f, 1.0f});
  cash.rectTransform().SetPivot({1.0f, 1.0f});
  cash.rectTransform().SetAnchoredPosition({-40.0f, -40.0f});
  // Right alignment keeps the last digit in place, so a growing amount extends to the left.
  cash.alignment = engine::TextAnchor::MiddleRight;
  cash.gameObject().AddComponent<Vorning::TxtStringEventChannelBinder>().m_StringEventChannelSO =
      &assets.cashText;

  BuildVersionText(root, assets);
  BuildSceneManagers(world);
}

// Only hands over the builder functions; no world is built here.
void RegisterFlowScenes() {
  engine::SceneManager::Register(kBootScene, BuildBootScene);
  engine::SceneManager::Register(Vorning::SceneName(Vorning::Scenes::Splash), BuildSplashScene);
}

void RegisterPlaceholderGamePlay() {
  const std::string name = Vorning::SceneName(Vorning::Scenes::GamePlay);
  if (!engine::SceneManager::IsRegistered(name))
    engine::SceneManager::Register(name, BuildPlaceholderGamePlay);
}

}  // namespace scenes
