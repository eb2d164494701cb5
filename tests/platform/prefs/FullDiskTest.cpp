// A full disk under the store, made by a SQLite file system that refuses every write while the
// test says the disk is full: the run goes on with what it wrote kept in memory, says so once,
// and what was on disk before is still there, intact, when the store is opened again.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Trace.h"
#include "prefs/PrefsStore.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The default file system with writes that fail with SQLITE_FULL while `full` is set.
struct FullDiskVfs {
  // The state is static because SQLite calls plain function pointers, so the callbacks cannot
  // capture anything.
  static inline bool full = false;
  static inline sqlite3_vfs* base = nullptr;
  static inline sqlite3_vfs vfs{};
  static inline sqlite3_io_methods methods{};
  static inline const sqlite3_io_methods* baseMethods = nullptr;

  struct File {
    sqlite3_file head;  // must come first: SQLite sees this
    // Allocated in Open and released in xClose, because SQLite provides memory for the outer File
    // but knows nothing of this one.
    sqlite3_file* real;
  };

  static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

  static int Open(sqlite3_vfs*, const char* name, sqlite3_file* self, int openFlags, int* outFlags) {
    File* file = reinterpret_cast<File*>(self);
    file->real = static_cast<sqlite3_file*>(sqlite3_malloc(base->szOsFile));
    // The default system gets its own `base` here and not our copy, whose pAppData is null.
    const int opened = base->xOpen(base, name, file->real, openFlags, outFlags);
    if (opened != SQLITE_OK || !file->real->pMethods) {
      sqlite3_free(file->real);
      // SQLite calls xClose on a file whose pMethods is set, even after a failed open. Null tells
      // it there is nothing to close, as the inner file has just been freed.
      file->head.pMethods = nullptr;
      return opened;
    }
    baseMethods = file->real->pMethods;
    // SQLite hands these methods our File, so each one it may call has to be replaced by a wrapper
    // that passes on the inner file. A default method called directly would take our struct for
    // its own.
    methods = *baseMethods;
    methods.xClose = [](sqlite3_file* f) {
      sqlite3_file* real = Real(f);
      const int rc = real->pMethods->xClose(real);
      sqlite3_free(real);
      return rc;
    };
    methods.xRead = [](sqlite3_file* f, void* buf, int n, sqlite3_int64 at) {
      return Real(f)->pMethods->xRead(Real(f), buf, n, at);
    };
    methods.xWrite = [](sqlite3_file* f, const void* buf, int n, sqlite3_int64 at) {
      // Writes alone are refused. Reads, locks, syncs and truncation still go through, so what is
      // already stored stays readable.
      if (full) return SQLITE_FULL;
      return Real(f)->pMethods->xWrite(Real(f), buf, n, at);
    };
    methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); };
    methods.xSync = [](sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); };
    methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); };
    methods.xLock = [](sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); };
    methods.xUnlock = [](sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); };
    methods.xCheckReservedLock = [](sqlite3_file* f, int* out) {
      return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
    };
    methods.xFileControl = [](sqlite3_file* f, int op, void* arg) {
      return Real(f)->pMethods->xFileControl(Real(f), op, arg);
    };
    methods.xSectorSize = [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); };
    methods.xDeviceCharacteristics = [](sqlite3_file* f) {
      return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
    };
    methods.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
      return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
    };
    methods.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
      return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
    };
    methods.xShmBarrier = [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); };
    methods.xShmUnmap = [](sqlite3_file* f, int del) { return Real(f)->pMethods->xShmUnmap(Real(f), del); };
    methods.xFetch = nullptr;  // no memory-mapped reads: every page goes through xRead
    methods.xUnfetch = nullptr;
    // Version 2 covers the shared-memory methods, which write-ahead logging uses, and leaves out
    // xFetch and xUnfetch.
    methods.iVersion = 2;
    self->pMethods = &methods;
    return SQLITE_OK;
  }

  static void Install() {
    if (base) return;
    base = sqlite3_vfs_find(nullptr);
    // Copying the default system keeps its own functions for deleting files, resolving paths and
    // the like; just the opening of files is replaced.
    vfs = *base;
    vfs.iVersion = 1;
    vfs.zName = "vorning-full-disk";
    // SQLite reserves this many bytes for a file it opens, so it has to be the size of our struct
    // and not of the default one.
    vfs.szOsFile = static_cast<int>(sizeof(File));
    vfs.pAppData = nullptr;
    vfs.xOpen = Open;
    // Registered as the default, so PrefsStore picks it up without being told of it.
    ASSERT_EQ(sqlite3_vfs_register(&vfs, 1), SQLITE_OK);
  }
  static void Uninstall() {
    if (!base) return;
    sqlite3_vfs_unregister(&vfs);
    sqlite3_vfs_register(base, 1);
    base = nullptr;
    // Cleared here so that a test that stops early with the disk full does not pass that state on
    // to the next one.
    full = false;
  }
};

struct FullDisk : ::testing::Test {
  fs::path dir;
  fs::path file;
  std::vector<std::string> errors, warnings;
  int observer = 0;

  FullDisk() {
    // The process id keeps parallel test processes apart. Tests within one process share the path,
    // so it is emptied first.
    dir = fs::path(::testing::TempDir()) / ("vorning_fulldisk_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = dir / "prefs.db";
    Log::SetConsoleLevel(LogLevel::Error);
    observer = Log::AddObserver([this](LogLevel level, std::string_view m) {
      if (level == LogLevel::Error) errors.emplace_back(m);
      if (level == LogLevel::Warning) warnings.emplace_back(m);
    });
    FullDiskVfs::Install();
  }
  ~FullDisk() override {
    // Stores are locals of the test bodies and are closed by now, so no open file still uses the
    // methods being taken away.
    FullDiskVfs::Uninstall();
    Log::RemoveObserver(observer);
    std::error_code ec;
    // The overload with an error code does not throw, which matters in a destructor.
    fs::remove_all(dir, ec);
  }
  std::unique_ptr<PrefsStore> Open() {
    auto r = PrefsStore::Open(file.string());
    EXPECT_TRUE(r.store) << r.error;
    return std::move(r.store);
  }
};

TEST_F(FullDisk, RunGoesOnSaysOnceAndLosesNothingStored) {
  {
    auto store = Open();
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->SetInt("Demo_Levels", 4));
    ASSERT_TRUE(store->SetInt("Cash", 250));
    ASSERT_TRUE(store->SetString("Settings_UserName", "Ada"));

    FullDiskVfs::full = true;
    // False means the value is not on disk, although it is kept in memory and read back below.
    EXPECT_FALSE(store->SetInt("Demo_Levels", 5));
    EXPECT_FALSE(store->SetInt("Cash", 300));
    EXPECT_FALSE(store->SetInt("Level5", 1));
    EXPECT_FALSE(store->DeleteKey("Settings_UserName"));
    EXPECT_FALSE(store->SetFloat("Volume", 0.5f));
    EXPECT_TRUE(store->hasUnsaved());
    // The run reads back what it did, as if saved.
    EXPECT_EQ(store->GetInt("Demo_Levels"), 5);
    EXPECT_EQ(store->GetInt("Cash"), 300);
    EXPECT_EQ(store->GetInt("Level5"), 1);
    EXPECT_FALSE(store->HasKey("Settings_UserName"));
    // The name is still on disk, so the pending delete has to hide it for the default to come
    // back.
    EXPECT_EQ(store->GetString("Settings_UserName", "YOU"), "YOU");
    EXPECT_FLOAT_EQ(store->GetFloat("Volume"), 0.5f);
    EXPECT_EQ(store->GetString("Cash", "x"), "x");  // another type reads as the default, as on disk
    EXPECT_EQ(store->Keys(), (std::vector<std::string>{"Cash", "Demo_Levels", "Level5", "Volume"}));

    ASSERT_EQ(errors.size(), 1u) << "said once, not per write";
    EXPECT_NE(errors[0].find("progress cannot be saved"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(file.string()), std::string::npos) << errors[0];
  }
  // The store closed with the disk still full: the file holds what it held before, intact.
  FullDiskVfs::full = false;
  auto again = Open();
  ASSERT_TRUE(again);
  std::string report;
  EXPECT_TRUE(again->CheckIntegrity(&report)) << report;
  // Writes still unsaved when the store closes are gone, and the values from before the disk
  // filled up are back.
  EXPECT_EQ(again->GetInt("Demo_Levels"), 4);
  EXPECT_EQ(again->GetInt("Cash"), 250);
  EXPECT_EQ(again->GetString("Settings_UserName"), "Ada");
  EXPECT_FALSE(again->HasKey("Level5"));
}

TEST_F(FullDisk, WritesKeptInMemoryReachTheDiskOnceItHasRoomAgain) {
  auto store = Open();
  ASSERT_TRUE(store);
  ASSERT_TRUE(store->SetInt("Demo_Levels", 1));
  ASSERT_TRUE(store->SetInt("Level1", 1));
  FullDiskVfs::full = true;
  EXPECT_FALSE(store->SetInt("Demo_Levels", 2));
  // Order matters from here on: the wipe has to come before the Cash write that follows, both in
  // memory and when the writes are replayed.
  EXPECT_FALSE(store->DeleteAll());
  EXPECT_EQ(store->GetInt("Demo_Levels", -1), -1);
  EXPECT_TRUE(store->Keys().empty());
  EXPECT_FALSE(store->SetInt("Cash", 10));
  EXPECT_EQ(errors.size(), 1u);

  FullDiskVfs::full = false;
  EXPECT_TRUE(store->SetInt("Demo_Levels", 3));  // the earlier writes go first, in one transaction
  EXPECT_FALSE(store->hasUnsaved());
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("progress is saved"), std::string::npos) << warnings[0];
  // Closes the first store, so the second reads what is really in the file.
  store.reset();

  auto again = Open();
  ASSERT_TRUE(again);
  // Level1 is gone and Cash is there, so the wipe reached the disk and was replayed before the
  // later writes.
  EXPECT_EQ(again->Keys(), (std::vector<std::string>{"Cash", "Demo_Levels"}));
  EXPECT_EQ(again->GetInt("Demo_Levels"), 3);
  EXPECT_EQ(again->GetInt("Cash"), 10);

  // A second spell of full disk is said again.
  FullDiskVfs::full = true;
  EXPECT_FALSE(again->SetInt("Cash", 20));
  // The list still holds the message from the first spell, hence two.
  EXPECT_EQ(errors.size(), 2u);
}

}  // namespace
