#pragma once
// Input scripts: one command a line, `at <seconds> <command> [argument]`, with `#` starting a
// comment. Times are seconds of unscaled time since start-up, so input still arrives while the
// game is frozen at time scale 0. The whole file is checked before the run; a bad line is an
// error naming it. Commands run in time order (file order for equal times), before the first
// frame whose start time has reached theirs.
//
// Each command has a handler. pause, resume, reachable and quit come built in; tap, key and
// screenshot are handled by the UI and renderer once they are wired in (app/Hooks.cpp); a command
// without a handler logs a warning when its time comes.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct ScriptCommand {
  double at = 0.0;
  std::string name;
  std::string argument;
  int line = 0;
};

class ScriptHost {
 public:
  enum class Argument {
    None,  // nothing after the command
    Word,  // one word
    Rest,  // the rest of the line (may hold spaces)
  };
  using Handler = std::function<void(const ScriptCommand&)>;
  // Returns "" when the argument is fine, else what was expected.
  using Check = std::function<std::string(std::string_view argument)>;

  // Knows the commands listed above, with handlers for pause, resume, reachable and quit.
  ScriptHost();

  // Declares a command (later: ad network commands); declaring one again replaces it.
  void Define(std::string name, Argument argument, Check check = {}, Handler handler = {});
  void SetHandler(const std::string& name, Handler handler);
  bool HasHandler(const std::string& name) const;

  // Checks and keeps a script. On error returns false with "<source>:<line>: <what>".
  bool Parse(std::string_view text, const std::string& source, std::string* error);
  bool LoadFile(const std::string& path, std::string* error);

  // Runs every command due at `unscaledTime` not run yet.
  void RunDue(double unscaledTime);
  bool done() const { return m_Next >= m_Commands.size(); }
  const std::vector<ScriptCommand>& commands() const { return m_Commands; }

 private:
  struct Definition {
    Argument argument = Argument::None;
    Check check;
    Handler handler;
  };
  std::map<std::string, Definition, std::less<>> m_Definitions;
  std::vector<ScriptCommand> m_Commands;
  std::size_t m_Next = 0;
  std::string m_Source;
};

}  // namespace app
