// The script commands of the UI toolkit: `tap <path>` taps a UI object's centre, `key <name>`
// presses a key for the field being edited, `type <text>` types into it.

#include <array>
#include <string_view>

#include "app/Hooks.h"
#include "engine/Log.h"
#include "ui/EventSystem.h"

namespace app {

namespace {

struct KeyName {
  std::string_view name;
  engine::Key key;
};
constexpr std::array<KeyName, 12> kKeys{{{"Backspace", engine::Key::Backspace},
                                         {"Delete", engine::Key::Delete},
                                         {"Enter", engine::Key::Enter},
                                         {"Return", engine::Key::Enter},
                                         {"Escape", engine::Key::Escape},
                                         {"Tab", engine::Key::Tab},
                                         {"Left", engine::Key::Left},
                                         {"Right", engine::Key::Right},
                                         {"Home", engine::Key::Home},
                                         {"End", engine::Key::End},
                                         {"Up", engine::Key::Up},
                                         {"Down", engine::Key::Down}}};

const KeyName* FindKey(std::string_view name) {
  for (const KeyName& k : kKeys) {
    if (k.name == name) return &k;
  }
  return nullptr;
}

}  // namespace

void RegisterUiScriptHandlers(ScriptHost& script) {
  script.SetHandler("tap",
                    [](const ScriptCommand& c) { engine::EventSystem::Current().TapPath(c.argument); });
  // A key name is checked with the rest of the script, before the run.
  script.Define(
      "key", ScriptHost::Argument::Word,
      [](std::string_view a) {
        return FindKey(a) || a.size() == 1 ? std::string()
                                           : std::string(
                                                 "a key name (Backspace, Delete, Enter, Escape, Tab, Left, "
                                                 "Right, Up, Down, Home, End) "
                                                 "or one character");
      },
      [](const ScriptCommand& c) {
        engine::EventSystem& events = engine::EventSystem::Current();
        if (const KeyName* k = FindKey(c.argument)) {
          events.PressKey(k->key);
        } else {
          events.TypeText(c.argument);  // a character key types itself
        }
      });
  script.Define(
      "type", ScriptHost::Argument::Rest,
      [](std::string_view a) { return a.empty() ? std::string("the text to type") : std::string(); },
      [](const ScriptCommand& c) { engine::EventSystem::Current().TypeText(c.argument); });
}

}  // namespace app
