/*
 * Exercises the key-value preference store through its public calls and checks the results through
 * reads, reopened stores, a raw SQLite connection and the files left on disk. The fixture gives
 * each of its tests a private directory and collects warnings. Two parameterized suites feed Open
 * bad input: damaged files must be moved aside and replaced by an empty store, while unusable
 * places and databases the store must not take over have to be refused and left as they were. The
 * later tests cover tracing, a writer killed in mid-loop, the static Prefs facade and the default
 * path taken from the environment.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Trace.h"
#include "prefs/Prefs.h"
#include "prefs/PrefsStore.h"
#include "support/LogCapture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes exact, so damaged files can be compared before and after a move. A
// file that cannot be opened reads as an empty string, not as a failure.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}
// Replaces the whole file. The stream closes on return, so the bytes are there for the next open.
void WriteFile(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A fresh directory per test; logs.warnings are collected instead of printed.
struct PrefsTest : ::testing::Test {
  fs::path dir;
  fs::path file;
  test::LogCapture logs;

  PrefsTest() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    // Parameterized tests carry slashes in their names: "Kinds/DamagedFile" plus
    // "IsMovedAside.../GarbageText" would become nested directories, so each slash turns into an
    // underscore.
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    // The process id keeps test processes that run at the same time out of each other's
    // directories.
    dir = fs::path(::testing::TempDir()) / ("vorning_prefs_" + std::to_string(getpid())) / name;
    // An earlier process with the same id may have left files here, and a test must start without
    // a store.
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = dir / "prefs.db";
    Log::SetConsoleLevel(LogLevel::Error);
  }
  ~PrefsTest() override {
    // The facade is static and outlives the fixture, so it has to let go of its file before the
    // directory is removed and before the next test runs.
    Prefs::Close();
    std::error_code ec;
    // The error_code overload does not throw on a filesystem error, which matters inside a
    // destructor.
    fs::remove_all(dir, ec);
  }
  std::unique_ptr<PrefsStore> OpenOk(const fs::path& p) {
    auto r = PrefsStore::Open(p.string());
    // ASSERT_TRUE cannot be used in a function that returns a value, so a failure is only recorded
    // here and the null store is returned. Callers need their own ASSERT_TRUE before using it.
    EXPECT_TRUE(r.store) << r.error;
    return std::move(r.store);
  }
  // Files in `dir` whose names start with `prefix`.
  std::vector<std::string> FilesStartingWith(const std::string& prefix) const {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir)) {
      // Searching backwards from position 0 can match only at the very start, which makes this a
      // prefix test.
      if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path().filename().string());
    }
    // Directory iteration has no fixed order; sorting makes the result repeatable.
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(PrefsTest, ValuesRoundTripByTypeWithDefaultsForMissingOrOtherTypes) {
  auto s = OpenOk(file);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->GetInt("Cash", 7), 7);
  EXPECT_FALSE(s->HasKey("Cash"));
  ASSERT_TRUE(s->SetInt("Cash", -250));
  ASSERT_TRUE(s->SetFloat("Volume", 0.1f));
  ASSERT_TRUE(s->SetString("Settings_UserName", "Zoë"));

  EXPECT_EQ(s->GetInt("Cash"), -250);
  EXPECT_EQ(s->GetFloat("Volume"), 0.1f);  // exactly the float written
  EXPECT_EQ(s->GetString("Settings_UserName", "YOU"), "Zoë");
  // Another type reads as the default.
  EXPECT_EQ(s->GetFloat("Cash", 2.5f), 2.5f);
  EXPECT_EQ(s->GetString("Cash", "none"), "none");
  EXPECT_EQ(s->GetInt("Volume", 3), 3);
  EXPECT_EQ(s->TypeOf("Volume"), PrefType::Float);
  EXPECT_EQ(s->Keys(), (std::vector<std::string>{"Cash", "Settings_UserName", "Volume"}));

  // A write of another type replaces the value and its type.
  ASSERT_TRUE(s->SetString("Cash", "lots"));
  EXPECT_EQ(s->GetInt("Cash", -1), -1);
  EXPECT_EQ(s->GetString("Cash"), "lots");

  ASSERT_TRUE(s->DeleteKey("Cash"));
  EXPECT_FALSE(s->HasKey("Cash"));
  // Deleting a key that does not exist counts as success, so the return value does not tell
  // whether anything was removed.
  EXPECT_TRUE(s->DeleteKey("never-there"));
  ASSERT_TRUE(s->DeleteAll());
  EXPECT_TRUE(s->Keys().empty());
}

TEST_F(PrefsTest, ExtremesAndOddTextSurviveAReopen) {
  // Pasted into an SQL statement, this key would end the string and drop the table. It reads back
  // only if it is handled as plain data.
  const std::string hostileKey = "'); DROP TABLE prefs; --";
  // The explicit length is needed: built from the bare literal, the string would stop at the NUL
  // and hold just "a".
  const std::string withNul("a\0b", 3);
  {
    // The inner scope destroys the first store, so the values below come from a new one opened on
    // the same file.
    auto s = OpenOk(file);
    ASSERT_TRUE(s);
    s->SetInt("max", std::numeric_limits<int>::max());
    s->SetInt("min", std::numeric_limits<int>::min());
    // This lies below the smallest normal float (about 1.18e-38), so it is lost if subnormal
    // values are flushed to zero on the way.
    s->SetFloat("tiny", 1e-38f);
    s->SetString(hostileKey, "it's \"quoted\"");
    s->SetString("nul", withNul);
    s->SetString("", "empty key");
  }
  auto s = OpenOk(file);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->GetInt("max"), std::numeric_limits<int>::max());
  EXPECT_EQ(s->GetInt("min"), std::numeric_limits<int>::min());
  EXPECT_EQ(s->GetFloat("tiny"), 1e-38f);
  EXPECT_EQ(s->GetString(hostileKey), "it's \"quoted\"");
  EXPECT_EQ(s->GetString("nul"), withNul);
  EXPECT_EQ(s->GetString(""), "empty key");
  EXPECT_EQ(s->Keys().size(), 6u);
}

TEST_F(PrefsTest, EveryWriteIsCommittedInOneTypedTableWithAWalJournal) {
  auto s = OpenOk(file);
  ASSERT_TRUE(s);
  s->SetInt("Demo_Levels", 4);
  s->SetFloat("f", 1.5f);
  s->SetString("Settings_UserName", "Ana");

  // A second connection sees every write while the first is still open.
  sqlite3* db = nullptr;
  // SQLite hides uncommitted changes from other connections, so rows show up here only if each
  // write was committed. Read-only mode keeps this connection from creating or altering the store.
  ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  std::vector<std::string> rows;
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(
      sqlite3_prepare_v2(db, "SELECT key, type, typeof(value) FROM prefs ORDER BY key", -1, &st, nullptr),
      SQLITE_OK);
  while (sqlite3_step(st) == SQLITE_ROW) {
    // The text pointers are valid only until the next step or finalize, hence the copy into a
    // string. A row looks like "f|float|real": key, stored type name, SQLite storage class.
    rows.push_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) + "|" +
                   reinterpret_cast<const char*>(sqlite3_column_text(st, 1)) + "|" +
                   reinterpret_cast<const char*>(sqlite3_column_text(st, 2)));
  }
  // Statements must be finalized before sqlite3_close, which otherwise refuses to close the
  // connection.
  sqlite3_finalize(st);
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  std::string mode = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  sqlite3_finalize(st);
  sqlite3_close(db);

  // The default collation compares bytes, so the uppercase keys come before "f".
  EXPECT_EQ(rows, (std::vector<std::string>{"Demo_Levels|int|integer", "Settings_UserName|string|text",
                                            "f|float|real"}));
  EXPECT_EQ(mode, "wal");
}

struct Damage {
  // Becomes the last part of the test's name, and through the fixture part of its directory name.
  const char* name;
  // Writes the bad file at `path` (a valid store may be made first through `make`).
  void (*make)(const fs::path& path);
};

void GarbageText(const fs::path& p) {
  WriteFile(p, "this is not a database, just some notes\n");
  // A journal beside the damaged file has to move along with it; left behind, it would sit next to
  // the fresh store under the name SQLite uses for that store's own log.
  WriteFile(p.string() + "-wal", "stale journal");
}
void HeaderThenJunk(const fs::path& p) {
  std::string bytes = "SQLite format 3";
  // The 15 characters and this NUL form SQLite's 16-byte signature. The file therefore passes a
  // look at its first bytes, and the damage shows only when the rest of the header is read.
  bytes.push_back('\0');
  bytes += std::string(4096, '\x5a');
  WriteFile(p, bytes);
}
void TruncatedStore(const fs::path& p) {
  {
    // The store must be closed before the cut: closing the last connection folds the write-ahead
    // log into the main file, and only then does the file's size cover the 2000 rows.
    auto r = PrefsStore::Open(p.string());
    for (int i = 0; i < 2000; ++i) r.store->SetString("key" + std::to_string(i), std::string(100, 'x'));
  }
  // Half the file ends on a page boundary or in the middle of a page. The extra 100 bytes make
  // sure the cut falls inside a page in both cases, as SQLite pages have at least 512 bytes.
  fs::resize_file(p, fs::file_size(p) / 2 + 100);
}
// Every page is sound but the keys of the table are out of order (a bit flipped on the disk): a
// quick check does not see it, the full integrity check does.
void KeysOutOfOrder(const fs::path& p) {
  {
    auto r = PrefsStore::Open(p.string());
    for (const char* key : {"Akey", "Bkey", "Ckey"}) r.store->SetInt(key, 1);
  }
  // Read only after the scope above has closed the store, so that the keys are in the main file
  // and not still in the log.
  std::string bytes = ReadFile(p);
  const std::size_t at = bytes.find("Akey");
  // A fatal assertion leaves only this helper; the calling test carries on with the undamaged
  // file.
  ASSERT_NE(at, std::string::npos);
  // "Akey" becomes "Zkey" yet keeps its place before "Bkey" and "Ckey". The length is unchanged,
  // so the sizes recorded in the page still fit and only the order is wrong.
  bytes[at] = 'Z';
  WriteFile(p, bytes);
}

struct DamagedFile : PrefsTest, ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedFile, IsMovedAsideWithAWarningAndAFreshStoreStarts) {
  GetParam().make(file);
  // Taken before Open, which moves the file away and puts a new one at the same path.
  const std::string original = ReadFile(file);
  // Only GarbageText writes a journal. The makers that use a real store close it, and SQLite
  // deletes the log on a normal last close.
  const bool hadWal = fs::exists(file.string() + "-wal");

  auto r = PrefsStore::Open(file.string());

  ASSERT_TRUE(r.store) << r.error;
  EXPECT_TRUE(r.store->Keys().empty());
  EXPECT_TRUE(r.store->CheckIntegrity());
  EXPECT_TRUE(r.store->SetInt("after", 1));
  // The new name is the old path plus ".corrupt-" and a suffix the test leaves open, so only the
  // start is compared.
  ASSERT_EQ(r.movedAside.rfind(file.string() + ".corrupt-", 0), 0u) << r.movedAside;
  EXPECT_EQ(ReadFile(r.movedAside), original);  // nothing lost
  if (hadWal) {
    EXPECT_EQ(ReadFile(r.movedAside + "-wal"), "stale journal");
  }
  ASSERT_EQ(logs.warnings.size(), 1u);
  EXPECT_NE(logs.warnings[0].find("moved to"), std::string::npos);
  // With a journal two files carry the prefix, the database and its "-wal"; otherwise there is
  // one.
  EXPECT_EQ(FilesStartingWith("prefs.db.corrupt-").size(), hadWal ? 2u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedFile,
                         ::testing::Values(Damage{"GarbageText", GarbageText},
                                           Damage{"HeaderThenJunk", HeaderThenJunk},
                                           Damage{"TruncatedStore", TruncatedStore},
                                           Damage{"KeysOutOfOrder", KeysOutOfOrder}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(PrefsTest, SecondDamagedFileInTheSameSecondGetsItsOwnName) {
  GarbageText(file);
  auto first = PrefsStore::Open(file.string());
  // Closes the fresh store first, so the garbage written next does not land under an open
  // database.
  first.store.reset();
  GarbageText(file);
  auto second = PrefsStore::Open(file.string());
  ASSERT_TRUE(second.store);
  // A suffix made from the current second alone could repeat here, as the two opens run back to
  // back, and the second move would then hit the first file.
  EXPECT_NE(first.movedAside, second.movedAside);
  EXPECT_TRUE(fs::exists(first.movedAside));
  EXPECT_TRUE(fs::exists(second.movedAside));
}

struct Refusal {
  const char* name;
  // Prepares the place and returns the path to open.
  std::string (*prepare)(const fs::path& dir);
  const char* expected;  // a fragment of the error
};

struct RefusedPlace : PrefsTest, ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusedPlace, GivesAClearErrorAndTouchesNothing) {
  const std::string path = GetParam().prepare(dir);
  // False for a missing directory and also for a path below a plain file. A directory at the path
  // exists but has no bytes to compare, hence the extra regular-file tests.
  const bool existed = fs::exists(path);
  const std::string before = existed && fs::is_regular_file(path) ? ReadFile(path) : "";

  auto r = PrefsStore::Open(path);

  EXPECT_FALSE(r.store);
  EXPECT_NE(r.error.find(path), std::string::npos) << r.error;
  EXPECT_NE(r.error.find(GetParam().expected), std::string::npos) << r.error;
  EXPECT_TRUE(r.movedAside.empty());
  EXPECT_EQ(fs::exists(path), existed);
  if (existed && fs::is_regular_file(path)) {
    EXPECT_EQ(ReadFile(path), before);
  }
  EXPECT_TRUE(FilesStartingWith("prefs.db.corrupt").empty());
}

std::string MissingDirectory(const fs::path& dir) { return (dir / "missing" / "prefs.db").string(); }
std::string ParentIsAFile(const fs::path& dir) {
  WriteFile(dir / "plain", "x");
  return (dir / "plain" / "prefs.db").string();
}
std::string PathIsADirectory(const fs::path& dir) {
  fs::create_directories(dir / "prefs.db");
  return (dir / "prefs.db").string();
}
std::string ForeignDatabase(const fs::path& dir) {
  const std::string path = (dir / "prefs.db").string();
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  // A sound SQLite file with a table that is not the store's own. It must be refused, not treated
  // as damaged, because moving it would take it away from its owner.
  sqlite3_exec(db, "CREATE TABLE invoices (id INTEGER); INSERT INTO invoices VALUES (1)", nullptr, nullptr,
               nullptr);
  sqlite3_close(db);
  return path;
}
std::string NewerLayout(const fs::path& dir) {
  const std::string path = (dir / "prefs.db").string();
  // The returned result is a temporary that dies at the semicolon, so the store is already closed
  // when the raw connection changes its version number.
  PrefsStore::Open(path);
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, "PRAGMA user_version=9", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return path;
}

INSTANTIATE_TEST_SUITE_P(Places, RefusedPlace,
                         ::testing::Values(Refusal{"MissingDirectory", MissingDirectory, "does not exist"},
                                           Refusal{"ParentIsAFile", ParentIsAFile, "is not a directory"},
                                           Refusal{"PathIsADirectory", PathIsADirectory, "is a directory"},
                                           Refusal{"ForeignDatabase", ForeignDatabase, "another program"},
                                           Refusal{"NewerLayout", NewerLayout, "newer version"}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(PrefsTest, ReadOnlyDirectoryGivesAClearError) {
  // Permission bits do not stop root, so Open would succeed there and the test would fail for no
  // reason.
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
  fs::create_directories(dir / "ro");
  chmod((dir / "ro").c_str(), 0555);
  auto r = PrefsStore::Open((dir / "ro" / "prefs.db").string());
  // Restored straight after the call, so the fixture can empty the directory if anything was
  // created in it.
  chmod((dir / "ro").c_str(), 0755);
  EXPECT_FALSE(r.store);
  EXPECT_NE(r.error.find("not writable"), std::string::npos) << r.error;
}

TEST_F(PrefsTest, EveryWriteIsTraced) {
  auto s = PrefsStore::OpenInMemory();
  std::ostringstream out;
  Trace::Start(out);
  s->SetInt("Cash", 200);
  s->SetFloat("Volume", 0.1f);
  s->SetString("Settings_UserName", "YOU");
  s->DeleteKey("Cash");
  s->DeleteAll();
  s->GetInt("Cash");  // reads are not traced
  Trace::Stop();

  std::vector<nlohmann::json> lines;
  std::istringstream in(out.str());
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  // Five calls change the store and each gives one JSON line; the final read adds none.
  ASSERT_EQ(lines.size(), 5u);
  for (auto& l : lines) EXPECT_EQ(l["kind"], "prefs");
  EXPECT_EQ(lines[0]["op"], "set");
  EXPECT_EQ(lines[0]["key"], "Cash");
  EXPECT_EQ(lines[0]["type"], "int");
  EXPECT_EQ(lines[0]["value"], 200);
  EXPECT_EQ(lines[1]["type"], "float");
  // Compared as text on purpose: 0.1f widened to a double would print as 0.10000000149011612, so
  // the trace has to write the shortest form of the float.
  EXPECT_EQ(lines[1]["value"].dump(), "0.1");
  EXPECT_EQ(lines[2]["value"], "YOU");
  EXPECT_EQ(lines[3]["op"], "delete");
  EXPECT_EQ(lines[3]["key"], "Cash");
  EXPECT_EQ(lines[4]["op"], "delete_all");
}

// A child writes in a loop and reports each write that returned; it is killed mid-loop. The
// store must reopen cleanly and hold every reported write.
TEST_F(PrefsTest, KilledWriterLosesNothingItReported) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    auto r = PrefsStore::Open(file.string());
    // The child leaves through _exit, so it neither runs the rest of the test program nor flushes
    // output buffers copied from the parent. The codes 3, 4 and 5 tell the parent which step
    // failed.
    if (!r.store) _exit(3);
    for (int i = 0;; ++i) {
      // The "s" keys repeat every 50 rounds with other lengths: "s0" holds 0, then 50, then 100
      // characters. Rows are thus rewritten at new sizes as well as added.
      bool ok = r.store->SetInt("k" + std::to_string(i), i) && r.store->SetInt("counter", i) &&
                r.store->SetString("s" + std::to_string(i % 50),
                                   std::string(static_cast<std::size_t>(i % 300), 'v'));
      if (!ok) _exit(4);
      // Sent only after all three writes have returned, so a number read by the parent stands for
      // finished writes.
      if (write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(5);
    }
  }
  // The parent must drop its copy of the write end, or read would never report the end of the pipe
  // if the child quits early, and the loop would hang.
  close(fds[1]);
  int last = -1;
  const int target = 150;
  while (last < target) {
    int i = 0;
    ssize_t n = read(fds[0], &i, sizeof i);
    if (n != static_cast<ssize_t>(sizeof i)) break;
    last = i;
  }
  kill(child, SIGKILL);
  int status = 0;
  // Waits until the child is really gone, and its file locks with it, before the store is opened
  // again.
  waitpid(child, &status, 0);
  close(fds[0]);
  ASSERT_EQ(last, target) << "the writer stopped early, status " << status;
  // Shows that the signal ended the child, not one of its own exit codes.
  ASSERT_TRUE(WIFSIGNALED(status));

  auto r = PrefsStore::Open(file.string());
  ASSERT_TRUE(r.store) << r.error;
  EXPECT_TRUE(r.movedAside.empty());
  std::string report;
  EXPECT_TRUE(r.store->CheckIntegrity(&report)) << report;
  for (int i = 0; i <= last; ++i) {
    ASSERT_EQ(r.store->GetInt("k" + std::to_string(i), -1), i) << "write " << i << " was lost";
  }
  // The child may have gone on past the last number read before the signal arrived, so the counter
  // can be higher but not lower.
  EXPECT_GE(r.store->GetInt("counter", -1), last);
}

TEST_F(PrefsTest, FacadeUsesTheOpenedStoreAndStandsInWithMemoryBeforeThat) {
  Prefs::Close();
  Prefs::SetInt("tempLevel", -1);  // no store opened: in memory
  EXPECT_EQ(Prefs::GetInt("tempLevel", 5), -1);
  EXPECT_EQ(Prefs::Store().path(), ":memory:");

  std::string error;
  ASSERT_TRUE(Prefs::Open(file.string(), &error)) << error;
  // Values set while no store was open are not carried over into the file.
  EXPECT_FALSE(Prefs::HasKey("tempLevel"));
  Prefs::SetInt("Level3", 1);
  Prefs::SetFloat("f", 2.0f);
  Prefs::SetString("Settings_UserName", "Kit");
  Prefs::Save();
  EXPECT_EQ(Prefs::GetString("Settings_UserName", "YOU"), "Kit");
  Prefs::DeleteKey("f");
  EXPECT_FALSE(Prefs::HasKey("f"));
  Prefs::Close();
  EXPECT_FALSE(Prefs::HasKey("Level3"));  // back in memory

  // The facade was closed above, so this separate store shows what had reached the disk.
  auto reopened = OpenOk(file);
  ASSERT_TRUE(reopened);
  EXPECT_EQ(reopened->GetInt("Level3"), 1);

  EXPECT_FALSE(Prefs::Open((dir / "missing" / "p.db").string(), &error));
  EXPECT_NE(error.find("does not exist"), std::string::npos);
}

// Restores an environment variable when the test ends.
struct EnvGuard {
  std::string name;
  // Empty means the variable was not set, which differs from being set to an empty text; the
  // destructor has to restore either state.
  std::optional<std::string> old;
  explicit EnvGuard(std::string n) : name(std::move(n)) {
    if (const char* v = std::getenv(name.c_str())) old = v;
  }
  ~EnvGuard() {
    if (old) {
      setenv(name.c_str(), old->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }
  // Null removes the variable, while "" sets it to an empty value. The cases below need both.
  void Set(const char* v) {
    if (v) {
      setenv(name.c_str(), v, 1);
    } else {
      unsetenv(name.c_str());
    }
  }
};

TEST(PrefsDefaultPath, FollowsXdgDataHomeThenHome) {
  // The environment belongs to the whole process, so both variables are guarded before the first
  // case changes them.
  EnvGuard xdg("XDG_DATA_HOME"), home("HOME");
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;  // "" for an error
  };
  const Case cases[] = {
      {"/data", "/home/p", "/data/vorning/prefs.db"},
      {nullptr, "/home/p", "/home/p/.local/share/vorning/prefs.db"},
      {"relative/dir", "/home/p", "/home/p/.local/share/vorning/prefs.db"},  // not absolute: ignored
      {"", "/home/p", "/home/p/.local/share/vorning/prefs.db"},
      {nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    xdg.Set(c.xdg);
    home.Set(c.home);
    std::string error;
    EXPECT_EQ(Prefs::DefaultPath(&error), c.expected) << (c.xdg ? c.xdg : "(unset)");
    // The error must be filled exactly when no path comes back: a stale or needless message fails
    // as well as a missing one.
    EXPECT_EQ(error.empty(), std::string(c.expected) != "");
  }
}

}  // namespace
