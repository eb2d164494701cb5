#include "scenes/ContentMaker.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/Log.h"
#include "scenes/GameSounds.h"
#include "scenes/ShapeIcons.h"

namespace scenes {

namespace {

// Runs the pieces in order on its own thread; its destructor (at exit) stops after the current one.
class Maker {
 public:
  explicit Maker(std::vector<std::function<void()>> pieces)
      : m_Thread([this, pieces = std::move(pieces)] {
          for (const auto& piece : pieces) {
            if (m_Stop) break;
            piece();
          }
        }) {}
  ~Maker() {
    m_Stop = true;
    m_Thread.join();
  }
  Maker(const Maker&) = delete;
  Maker& operator=(const Maker&) = delete;

 private:
  std::atomic<bool> m_Stop{false};
  std::thread m_Thread;
};

// The bank the build writes beside the executable (in the browser's page: at the root of the
// page's files, web/CMakeLists.txt).
std::string BankBesideTheExecutable() {
#if defined(__EMSCRIPTEN__)
  return std::string("/") + kSoundBankFile;
#else
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : (exe.parent_path() / kSoundBankFile).string();
#endif
}

}  // namespace

void MakeContentInBackground() {
  static std::once_flag once;
  std::call_once(once, [] {
    // The sounds the build made, when they are there (a few milliseconds; synthesising them takes
    // a few hundred). Without the file the maker synthesises them.
    const std::string bank = BankBesideTheExecutable();
    std::string error;
    if (!bank.empty() && std::filesystem::exists(bank)) {
      if (GameSounds::LoadBank(bank, &error)) {
        engine::Log::Info("Sounds from " + bank + " (any it lacks are made on the content thread).");
      } else {
        engine::Log::Warning(error + "; the sounds are made anew.");
      }
    }
    std::vector<std::function<void()>> pieces;
    pieces.emplace_back([] { ShapeIcons(); });
    std::vector<std::string> music;
    for (const std::string& name : GameSounds::Names()) {
      if (name.rfind("music", 0) == 0) {
        music.push_back(name);
      } else {
        pieces.emplace_back([name] { GameSounds::Make(name); });
      }
    }
    for (const std::string& name : music) pieces.emplace_back([name] { GameSounds::Make(name); });
    // What the pieces use is made before the maker, so it is still there when the maker stops at
    // exit: the sound bank (a first clip), the icons' statics are their own.
    GameSounds::Make("click");
    static Maker maker(std::move(pieces));
  });
}

}  // namespace scenes
