// The preferences store opened on any bytes: a usable store (it passes the integrity check, reads
// and takes writes), or the file moved aside with its bytes kept and a fresh store, or one error
// line. Never a crash, never a half-open store.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Contract.h"
#include "TempFile.h"
#include "prefs/PrefsStore.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  const fs::path dir = fuzz::TempDir() / "store";
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir);
  const std::string path = (dir / "prefs.db").string();
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  engine::PrefsStore::OpenResult r = engine::PrefsStore::Open(path);
  if (!r.store) {
    fuzz::RequireErrorLine(r.error, "Preferences file '" + path + "': ");
    return 0;
  }
  fuzz::Require(r.error.empty(), "a store and an error", r.error);
  if (!r.movedAside.empty()) {
    std::ifstream in(r.movedAside, std::ios::binary);
    const std::string kept{std::istreambuf_iterator<char>(in), {}};
    fuzz::Require(kept.size() == size && std::equal(kept.begin(), kept.end(), reinterpret_cast<const char*>(data)),
                  "a file moved aside lost its bytes");
  }
  engine::PrefsStore& store = *r.store;
  std::string report;
  fuzz::Require(store.CheckIntegrity(&report), "an opened store fails its integrity check", report);
  for (const std::string& key : store.Keys()) {
    (void)store.GetInt(key);
    (void)store.GetFloat(key);
    (void)store.GetString(key);
  }
  fuzz::Require(store.SetInt("Demo_Levels", 7) && store.GetInt("Demo_Levels") == 7, "an opened store takes no write");
  fuzz::Require(store.SetString("Settings_UserName", "Ada") && store.GetString("Settings_UserName") == "Ada",
                "an opened store takes no write");
  return 0;
}
