#pragma once
// Where the modules meet the executable: the scenes of the build, the first scene, the script
// command handlers of the UI and renderer, and the windowed front end. Each module adds its line
// here when it is ready.

#include <string>

#include "app/Options.h"
#include "app/Script.h"
#include "engine/World.h"

namespace app {

// Registers every scene of the build with engine::SceneManager.
void RegisterScenes();
// The scene loaded first when --scene is not given.
std::string FirstScene();
// Gives tap, key and screenshot their handlers once the UI and renderer provide them.
void RegisterScriptHandlers(ScriptHost& script);
// Installs the windowed front end, when the build has one.
void RegisterFrontEnds();
// Reads and checks the game's data files (look, tuning, levels) of the assets folder
// (Application::dataPath()) before anything runs; false with the first problem, which names the
// file and the field ("levels/03_docks.json: track[2].length: expected ...").
bool CheckGameData(std::string* error);
// Hands the game what the command line asks of this run (--levels), before the first scene loads.
void ConfigureRun(const RunOptions& options);
// The exit code of a run that ended normally: 0, or 3 when it gave up on a level it could not
// finish (--levels).
int ExitCodeOfRun();

// The demo scenes: "Demo" loads "DemoSecond" in the background and writes preferences.
void RegisterDemoScenes();
// "UiDemo": a canvas with a button, a slider, a toggle and an input field (app/UiDemo.cpp).
void RegisterUiDemoScene();
// tap, key and type for the UI toolkit (app/UiScript.cpp).
void RegisterUiScriptHandlers(ScriptHost& script);
// "ServicesDemo": a button for every ad show, the review and the consent flow (app/ServicesDemo.cpp).
void RegisterServicesDemoScene();
// ad fill / close / watch and remote for the offline outside services (app/ServiceScript.cpp).
void RegisterServiceScriptCommands(ScriptHost& script);
// The window, the renderer and `screenshot FILE` (app/Windowed.cpp).
void RegisterWindowedFrontEnd();
void RegisterRenderScriptHandlers(ScriptHost& script);
// "Showcase": a short track of every terrain with four racers, effects and a HUD, to see the
// renderer at work (app/Showcase.cpp). The demo scene shows it too, kept across its scene load.
void RegisterShowcaseScene();
void BuildShowcase(engine::World& world, bool keepAcrossLoads);

}  // namespace app
