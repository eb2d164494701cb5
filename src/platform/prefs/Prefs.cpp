/*
 * Keeps the one store that the static preference calls share, and makes an in-memory one on demand
 * when none is set.
 */
#include "prefs/Prefs.h"

#include <cstdlib>

#include "engine/Log.h"

namespace engine {

namespace {
// Built on first use, so it is ready even for calls made during static initialisation.
std::unique_ptr<PrefsStore>& Current() {
  static std::unique_ptr<PrefsStore> s;
  return s;
}
}  // namespace

bool Prefs::Open(const std::string& path, std::string* error) {
  PrefsStore::OpenResult r = PrefsStore::Open(path);
  if (!r.store) {
    if (error) *error = r.error;
    return false;
  }
  // The former store is closed only here, so a failed Open leaves it in use.
  Current() = std::move(r.store);
  return true;
}

void Prefs::Install(std::unique_ptr<PrefsStore> store) { Current() = std::move(store); }

void Prefs::Close() { Current().reset(); }

PrefsStore& Prefs::Store() {
  auto& s = Current();
  if (!s) s = PrefsStore::OpenInMemory();
  if (!s) {
    Log::Error("Preferences: SQLite cannot create a store; giving up.");
    std::abort();
  }
  return *s;
}

std::string Prefs::DefaultPath(std::string* error) {
  const char* data = std::getenv("XDG_DATA_HOME");
  // Relative values are skipped, since they would depend on the working directory.
  if (data && data[0] == '/') return std::string(data) + "/vorning/prefs.db";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.local/share/vorning/prefs.db";
  if (error)
    *error = "neither XDG_DATA_HOME nor HOME names a directory for the preferences; use --prefs PATH";
  return {};
}

}  // namespace engine
