#include "app/Hooks.h"

namespace app {

void RegisterScenes() { RegisterDemoScenes(); }

std::string FirstScene() { return "Demo"; }

void RegisterScriptHandlers(ScriptHost& script) {
  // tap <UI object path>, key <key> and screenshot <file> get their handlers here from the UI
  // toolkit and the renderer; until then the script logs that they have none.
  (void)script;
}

void RegisterFrontEnds() {
  // The renderer's windowed front end is installed here with SetWindowedFrontEnd.
}

}  // namespace app
