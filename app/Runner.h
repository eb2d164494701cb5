#pragma once
// Runs the game: checks the inputs named on the command line, opens the trace, the settings and
// the preferences store, loads the first scene and drives the frame loop. Headless runs use the
// manual clock (each frame 1 / target frame rate of simulated time) as fast as the CPU allows; a
// windowed front end plugs in through SetWindowedLoop.

#include <functional>
#include <memory>
#include <string>

#include "app/Options.h"
#include "app/Script.h"
#include "engine/World.h"

namespace app {

enum class RunMode { Headless, Windowed };

class Runner {
 public:
  explicit Runner(RunOptions options);
  ~Runner();

  // Everything before the first frame. Returns 0, or the exit code with the error printed.
  int Prepare();
  // One turn of the loop: due script commands, then one frame. False once the run is over (quit
  // asked for, or --max-seconds of unscaled time reached).
  bool Step();
  // Prepare, then the loop of the chosen mode, then the orderly end. The process exit code.
  int Run();

  RunMode mode() const { return m_Mode; }
  engine::World& world() { return *m_World; }
  ScriptHost& script() { return m_Script; }
  const RunOptions& options() const { return m_Options; }

 private:
  void Finish();

  RunOptions m_Options;
  ScriptHost m_Script;
  std::unique_ptr<engine::World> m_World;
  RunMode m_Mode = RunMode::Headless;
  bool m_Prepared = false;
};

// The windowed front end: `available` tells whether a window can be opened for these options (false
// with the reason), `loop` runs the frames (calling Runner::Step) and returns the exit code. It sets
// its own clock and rendering on runner.world().
struct WindowedFrontEnd {
  std::function<bool(const RunOptions& options, std::string* why)> available;
  std::function<int(Runner& runner)> loop;
};
void SetWindowedFrontEnd(WindowedFrontEnd frontEnd);

// The assets folder next to the executable, else the one of the source tree, else "".
std::string DefaultDataDir();

}  // namespace app
