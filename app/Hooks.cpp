#include "app/Hooks.h"

#include <cstdio>

#include "scenes/AdsDemoScene.h"
#include "scenes/ConnectivityDemoScene.h"
#include "scenes/EconomyDemoScene.h"
#include "scenes/FlowScenes.h"
#include "scenes/GameScene.h"
#include "scenes/InterfaceDemoScene.h"
#include "scenes/LevelSelectScreen.h"
#include "scenes/PlaySession.h"

namespace app {

namespace {
constexpr double kGiveUpSeconds = 600.0;
}  // namespace

void RegisterScenes() {
  RegisterDemoScenes();
  RegisterUiDemoScene();
  RegisterShowcaseScene();
  RegisterServicesDemoScene();
  scenes::RegisterAdsDemoScene();
  scenes::RegisterConnectivityDemoScene();
  scenes::RegisterEconomyDemoScene();
  scenes::RegisterInterfaceDemoScene();
  scenes::RegisterFlowScenes();
  scenes::RegisterGameScene();
  scenes::RegisterLevelSelectScene();
}

// "Boot" holds Init, which goes on to "Splash" and from there to "GamePlay".
std::string FirstScene() { return scenes::kBootScene; }

void RegisterScriptHandlers(ScriptHost& script) {
  // tap <UI object path>, key <key> and type <text> come from the UI toolkit; screenshot <file>
  // from the renderer.
  RegisterUiScriptHandlers(script);
  RegisterRenderScriptHandlers(script);
  RegisterServiceScriptCommands(script);
}

bool CheckGameData(std::string* error) { return scenes::SharedGameData(error) != nullptr; }

void ConfigureRun(const RunOptions& options) {
  // One line per finished level on standard output; with --levels N the run ends after the N-th.
  scenes::PlaySession::Reset();
  scenes::PlaySession::SetLevelLimit(options.levels);
  // Levels take under a minute; a run that reports levels gives up on one that takes ten.
  if (options.levels) scenes::PlaySession::SetGiveUpAfter(kGiveUpSeconds);
  scenes::PlaySession::SetReporter([](const scenes::LevelResult& result) {
    std::printf("%s\n", scenes::FormatResult(result).c_str());
    std::fflush(stdout);
  });
}

int ExitCodeOfRun() { return scenes::PlaySession::gaveUp() ? 3 : 0; }

void RegisterFrontEnds() { RegisterWindowedFrontEnd(); }

}  // namespace app
