// Input scripts: ScriptHost::Parse takes the whole script or nothing: on an error the script
// loaded before is kept, and the error is one line "<file>:<line>: ...".

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "Contract.h"
#include "app/Hooks.h"
#include "app/Script.h"

// Loads a known script, then parses the fuzz bytes on the same host. A refusal must give an error
// line for the fuzz file and leave the known commands in place; an accepted script must hold named
// commands in time order, each with a line number of at least 1.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  app::ScriptHost host;
  app::RegisterScriptHandlers(host);
  std::string error;
  fuzz::Require(host.Parse("at 1 key 1\nat 2 quit\n", "before.txt", &error), "the known script failed", error);
  const auto before = host.commands();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!host.Parse(text, "fuzz.txt", &error)) {
    fuzz::RequireErrorLine(error, "fuzz.txt:");
    // Sizes are compared first because the loop below indexes both lists by the old length.
    fuzz::Require(host.commands().size() == before.size(), "a refused script changed the script");
    for (std::size_t i = 0; i < before.size(); ++i) {
      fuzz::Require(host.commands()[i].name == before[i].name && host.commands()[i].at == before[i].at,
                    "a refused script changed the script");
    }
    return 0;
  }
  double last = 0.0;
  for (const app::ScriptCommand& c : host.commands()) {
    // The finite test is there for infinity, which would pass >= 0.
    fuzz::Require(std::isfinite(c.at) && c.at >= 0.0, "a command time that is not a time", c.name);
    // Equal times pass: 1, 1, 2 is in order, while 2, 1 fails at the second command.
    fuzz::Require(c.at >= last, "commands out of time order", c.name);
    fuzz::Require(c.line >= 1, "a command without its line");
    fuzz::Require(!c.name.empty(), "a command without a name");
    last = c.at;
  }
  return 0;
}
