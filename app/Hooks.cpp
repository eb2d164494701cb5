#include "app/Hooks.h"

namespace app {

void RegisterScenes() {
  RegisterDemoScenes();
  RegisterUiDemoScene();
}

std::string FirstScene() { return "Demo"; }

void RegisterScriptHandlers(ScriptHost& script) {
  // tap <UI object path>, key <key> and type <text> come from the UI toolkit; screenshot <file>
  // gets its handler here from the renderer; until then the script logs that it has none.
  RegisterUiScriptHandlers(script);
}

void RegisterFrontEnds() {
  // The renderer's windowed front end is installed here with SetWindowedFrontEnd.
}

}  // namespace app
