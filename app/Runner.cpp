#include "app/Runner.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <utility>

#include "app/Hooks.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Trace.h"
#include "prefs/Prefs.h"
#include "prefs/PrefsStore.h"
#include "scene/SceneManager.h"
#include "scenes/ScreenKit.h"
#include "services/Application.h"
#include "services/EventLog.h"
#include "services/MainThread.h"
#include "services/ServiceScreen.h"
#include "services/Services.h"
#include "services/Settings.h"

namespace app {

namespace fs = std::filesystem;

namespace {

std::optional<WindowedFrontEnd>& FrontEnd() {
  static std::optional<WindowedFrontEnd> f;
  return f;
}

int Fail(const std::string& message, int code) {
  std::fprintf(stderr, "vorning: %s\n", message.c_str());
  return code;
}

}  // namespace

std::string DefaultDataDir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    fs::path beside = exe.parent_path() / "assets";
    if (fs::is_directory(beside, ec)) return beside.string();
  }
  if (fs::is_directory(VORNING_SOURCE_ASSETS, ec)) return VORNING_SOURCE_ASSETS;
  return {};
}

namespace {

// What is wrong with a file the run is to write (a directory in its place, a directory that does
// not exist or cannot be written), or "".
std::string OutputFileProblem(const std::string& path) {
  std::error_code ec;
  const fs::path p(path);
  if (path.empty()) return "no file name given";
  if (fs::is_directory(p, ec)) return "it is a directory";
  fs::path dir = p.parent_path();
  if (dir.empty()) dir = ".";
  if (!fs::exists(dir, ec)) return "directory '" + dir.string() + "' does not exist";
  if (!fs::is_directory(dir, ec)) return "'" + dir.string() + "' is not a directory";
  const bool exists = fs::exists(p, ec);
  if (exists && access(p.c_str(), W_OK) != 0) return "the file is not writable";
  if (!exists && access(dir.c_str(), W_OK | X_OK) != 0) return "directory '" + dir.string() + "' is not writable";
  return {};
}

std::string SceneList() {
  std::string out;
  for (const std::string& n : engine::SceneManager::RegisteredNames()) out += (out.empty() ? "" : ", ") + n;
  return out;
}

}  // namespace

void SetWindowedFrontEnd(WindowedFrontEnd frontEnd) { FrontEnd() = std::move(frontEnd); }

Runner::Runner(RunOptions options) : m_Options(std::move(options)) {}

Runner::~Runner() { Finish(); }

int Runner::Prepare() {
  using engine::Application;
  engine::Log::SetConsoleLevel(m_Options.logLevel);
  RegisterScenes();
  scenes::PrepareTextOutlines();
  RegisterScriptHandlers(m_Script);
  RegisterFrontEnds();
  std::string error;

  // What the command line names must be right before anything starts (exit code 2).
  if (m_Options.script && !m_Script.LoadFile(*m_Options.script, &error)) return Fail(error, 2);
  const std::string first = m_Options.scene.value_or(FirstScene());
  if (!engine::SceneManager::IsRegistered(first)) {
    return Fail("no scene named '" + first + "' (scenes: " + SceneList() + ")", 2);
  }
  const std::string data = m_Options.data.value_or(DefaultDataDir());
  Application::SetDataPath(data);
  std::optional<std::string> settings = m_Options.settings;
  if (!settings && !data.empty() && fs::is_regular_file(fs::path(data) / "settings.json")) {
    settings = (fs::path(data) / "settings.json").string();
  }
  if (settings && !engine::Settings::LoadFile(*settings, &error)) return Fail(error, 2);
  if (data.empty()) return Fail("no assets folder next to the executable or in the source tree (use --data DIR)", 2);
  if (!CheckGameData(&error)) return Fail(error, 2);
  if (!engine::services::Services::Configure(&error)) return Fail(error, 2);
  if (m_Options.prefs) {
    if (std::string why = engine::PrefsStore::CheckPath(*m_Options.prefs); !why.empty()) {
      return Fail("--prefs '" + *m_Options.prefs + "': " + why, 2);
    }
  }
  for (const auto& [flag, path] : {std::pair{"--trace", &m_Options.trace}, {"--screenshot", &m_Options.screenshot}}) {
    if (!*path) continue;
    if (std::string why = OutputFileProblem(**path); !why.empty()) {
      return Fail(std::string(flag) + " '" + **path + "': " + why, 2);
    }
  }
  if (m_Options.headless && m_Options.screenshot) {
    return Fail("--screenshot needs a window, and --headless runs without one: drop --headless (without a "
                "display, run under xvfb-run -a)",
                2);
  }

  // The mode: a window unless --headless. A run that asks for a window and cannot have one stops
  // here, before the store is opened or anything runs (exit code 1): a headless run nobody asked
  // for has no input and never ends.
  m_Mode = RunMode::Headless;
  if (!m_Options.headless) {
    std::string why;
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!FrontEnd()) {
      why = "this build has no windowed mode";
    } else if ((!display || !*display) && (!wayland || !*wayland)) {
      why = "no display (DISPLAY and WAYLAND_DISPLAY are not set)";
    } else if (FrontEnd()->available && !FrontEnd()->available(m_Options, &why)) {
      if (why.empty()) why = "the window cannot be opened";
    } else {
      m_Mode = RunMode::Windowed;
    }
    if (m_Mode == RunMode::Headless) {
      return Fail(why + ": to play, start it on a desktop or under a virtual display (xvfb-run -a vorning); "
                        "to run without a window, add --headless",
                  1);
    }
  }

  // From here on what happens is traced.
  if (m_Options.trace && !engine::Trace::StartFile(*m_Options.trace)) {
    return Fail("--trace '" + *m_Options.trace + "': cannot be written (" + std::strerror(errno) + ")", 2);
  }
  if (!Application::ApplySettings(&error)) return Fail(error, 2);

  std::string prefsPath;
  if (m_Options.prefs) {
    prefsPath = *m_Options.prefs;
  } else {
    prefsPath = engine::Prefs::DefaultPath(&error);
    if (prefsPath.empty()) return Fail(error, 1);
    std::error_code ec;
    fs::create_directories(fs::path(prefsPath).parent_path(), ec);
    if (ec) {
      return Fail("cannot create the data directory '" + fs::path(prefsPath).parent_path().string() +
                      "': " + ec.message() + " (use --prefs PATH)",
                  1);
    }
  }
  if (!engine::Prefs::Open(prefsPath, &error)) return Fail(error, 1);
  Application::SetPersistentDataPath(fs::path(prefsPath).parent_path().string());
  // What the analytics services would have sent, beside the store.
  engine::services::EventLog::Open((fs::path(prefsPath).parent_path() / "analytics.jsonl").string());
  // Consent once given is kept beside the store too (prefs.db: prefs.consent.json), for this store.
  engine::services::Services::KeepConsentAt(fs::path(prefsPath).replace_extension(".consent.json").string());

  Application::SetLinkMode(m_Mode == RunMode::Windowed ? engine::LinkMode::Launch : engine::LinkMode::Record);
  if (m_Options.autoplay || m_Options.lookAhead) Application::SetLaunchFlag("autoplay");
  if (m_Options.lookAhead) Application::SetLaunchFlag("lookahead");
  // A full-screen ad closes by itself at its end where nobody can tap its close button: headless
  // runs and the bot; in the window it waits for the player (the settings may say otherwise).
  if (!engine::services::OfflineAds::behaviour().closeByItself) {
    engine::services::OfflineAds::SetCloseByItself(m_Mode == RunMode::Headless || m_Options.autoplay || m_Options.lookAhead);
  }
  // The bot accepts the consent form as a headless run does (--look-ahead is a bot too).
  engine::services::ServiceScreen::SetWaitsForPlayer(m_Mode == RunMode::Windowed && !m_Options.autoplay &&
                                                     !m_Options.lookAhead);
  ConfigureRun(m_Options);

  const std::uint32_t seed = m_Options.seed ? *m_Options.seed : std::random_device{}();
  engine::Random::Seed(seed);
  m_World = std::make_unique<engine::World>(std::make_unique<engine::ManualClock>());
  engine::services::MainThread::Attach(*m_World);  // service completions arrive at step 3
  engine::Log::Info("Seed " + std::to_string(seed) + ", first scene '" + first + "'.");
  m_Prepared = true;
  engine::SceneManager::LoadScene(first);
  return 0;
}

bool Runner::Step() {
  engine::World& w = *m_World;
  m_Script.RunDue(w.time().unscaledTime);
  if (engine::Application::quitRequested()) return false;
  w.Frame();
  if (engine::Application::quitRequested()) return false;
  if (m_Options.maxSeconds && w.time().unscaledTime + 1e-9 >= *m_Options.maxSeconds) return false;
  return true;
}

int Runner::Run() {
  int code = Prepare();
  if (code != 0) {
    Finish();
    return code;
  }
  if (m_Mode == RunMode::Windowed) {
    code = FrontEnd()->loop(*this);
  } else {
    while (Step()) {
    }
  }
  if (code == 0) code = ExitCodeOfRun();
  Finish();
  return code;
}

void Runner::Finish() {
  if (m_World) {
    const engine::TimeState& t = m_World->time();
    engine::Log::Info("Run ended at frame " + std::to_string(t.frameCount) + " after " +
                      std::to_string(t.unscaledTime) + " s.");
    m_World.reset();  // components get their last callbacks while the trace and store are open
  }
  engine::services::Services::Reset();
  engine::Trace::Stop();
  engine::Prefs::Close();
}

}  // namespace app
