/*
 * Keeps typed key-value preferences in one SQLite table. Open checks the place, lets TryOpen judge
 * the file, moves a damaged one aside and starts afresh, then prepares the statements used from
 * then on. Each write goes straight to the table; when SQLite refuses it, it waits in m_Unsaved,
 * with m_AllDeleted standing for a wipe of everything stored. Reads look at those two before the
 * table, so the game sees its own writes either way. The next write first tries to flush what
 * waits, in one transaction.
 */
#include "prefs/PrefsStore.h"

#include <sqlite3.h>
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <set>

#include "engine/Log.h"
#include "engine/Trace.h"

namespace engine {

namespace {

// In the browser the file lives in the page's memory: after each write that reached it the page
// copies it to IndexedDB (Module.vorningSaved, one copy at a time, another after it when writes
// came meanwhile), so a closed tab loses nothing the game was told is saved.
void Persisted(const std::string& path) {
#if defined(__EMSCRIPTEN__)
  // An in-memory store has no file for the page to copy.
  if (path != ":memory:") EM_ASM({ if (Module["vorningSaved"]) Module["vorningSaved"](); });
#else
  (void)path;
#endif
}

// The journal: a write-ahead log on the desktop; in the browser, whose file system has no shared
// memory for it, the rollback journal.
#if defined(__EMSCRIPTEN__)
constexpr const char* kJournalPragma = "PRAGMA journal_mode=DELETE";
constexpr const char* kJournalMode = "delete";
constexpr const char* kJournalName = "rollback";
#else
constexpr const char* kJournalPragma = "PRAGMA journal_mode=WAL";
constexpr const char* kJournalMode = "wal";
constexpr const char* kJournalName = "WAL";
#endif

// Marks a file as this game's preferences store ("VRPR"); user_version is the table layout.
constexpr int kApplicationId = 0x56525052;
// TryOpen refuses a file with a higher number, so an older game does not write into a newer table.
constexpr int kLayoutVersion = 1;

// The value column has no declared type, so SQLite stores what is bound without converting it: the
// string "12" stays text. The type column tells the getters what was written.
const char* kCreateTable =
    "CREATE TABLE prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type TEXT NOT NULL CHECK (type IN ('int', 'float', 'string')),"
    " value NOT NULL"
    ") WITHOUT ROWID";

// The difference decides the fate of the file: NotAStore lets Open rename it and start afresh,
// while Refused leaves it where it is and makes Open fail.
enum class Verdict { Ok, NotAStore, Refused };

// There is no destructor to close db: Fail closes it on the bad paths, and with Ok the receiver
// has to take it over.
struct Attempt {
  Verdict verdict = Verdict::Refused;
  sqlite3* db = nullptr;
  std::string reason;
};

// Extended codes keep the primary code in the low byte: SQLITE_CORRUPT_INDEX is 779, and 779 &
// 0xff is 11, SQLITE_CORRUPT. TryOpen turns extended codes on, so a plain comparison would miss
// it.
bool IsDamage(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string Message(sqlite3* db, int rc) {
  std::string m = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return m.empty() ? sqlite3_errstr(rc) : m;
}

// Runs a statement that returns one row of one column; `text` or `number` receives it.
int QueryOne(sqlite3* db, const char* sql, std::string* text, long long* number) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(st);
  if (rc == SQLITE_ROW) {
    if (text) {
      // The text belongs to the statement and is copied before the finalize below frees it.
      const unsigned char* t = sqlite3_column_text(st, 0);
      *text = t ? reinterpret_cast<const char*>(t) : "";
    }
    if (number) *number = sqlite3_column_int64(st, 0);
    rc = SQLITE_OK;
  } else if (rc == SQLITE_DONE) {
    // No row at all is no error; the outputs then keep the values the caller gave them.
    rc = SQLITE_OK;
  }
  sqlite3_finalize(st);
  return rc;
}

// Takes the attempt by value, so the caller's copy still holds the closed handle and only the
// returned one may be used. The reason arrives as a finished string, because SQLite's own message
// goes with the connection.
Attempt Fail(Attempt a, Verdict v, std::string reason) {
  if (a.db) sqlite3_close(a.db);
  a.db = nullptr;
  a.verdict = v;
  a.reason = std::move(reason);
  return a;
}

// A non-empty file that does not start with SQLite's header is not a store; it is told before
// SQLite opens it, since SQLite may drop journal files beside a file it cannot read.
bool LacksSqliteHeader(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  // A missing file passes, as SQLite will create it; an empty one passes below with n = 0, as
  // SQLite takes it for a new database.
  if (!f) return false;
  char head[16] = {};
  const std::size_t n = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  // The literal has 15 characters and its closing zero, just the 16 bytes of SQLite's header. A
  // file of 1 to 15 bytes cannot hold it and fails as well.
  return n > 0 && (n < sizeof head || std::memcmp(head, "SQLite format 3", sizeof head) != 0);
}

// Goes from reading to writing: nothing is changed in an existing file until it has proved to be
// this game's store. Every failure leaves through Fail, so no connection stays open.
Attempt TryOpen(const std::string& path) {
  Attempt a;
  if (path != ":memory:" && LacksSqliteHeader(path)) {
    return Fail(a, Verdict::NotAStore, "not an SQLite file");
  }
  int rc = sqlite3_open_v2(path.c_str(), &a.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // SQLite may hand out a handle even when opening fails; Fail closes it.
  if (rc != SQLITE_OK) return Fail(a, Verdict::Refused, Message(a.db, rc));
  sqlite3_extended_result_codes(a.db, 1);
  sqlite3_busy_timeout(a.db, 2000);  // another running copy of the game holding a write

  long long appId = 0, layout = 0, tables = 0;
  // Opening alone does not read the file, so damage shows first in these queries.
  rc = QueryOne(a.db, "PRAGMA application_id", nullptr, &appId);
  if (rc == SQLITE_OK) rc = QueryOne(a.db, "PRAGMA user_version", nullptr, &layout);
  if (rc == SQLITE_OK) rc = QueryOne(a.db, "SELECT count(*) FROM sqlite_schema", nullptr, &tables);
  if (IsDamage(rc)) return Fail(a, Verdict::NotAStore, Message(a.db, rc));
  if (rc != SQLITE_OK) return Fail(a, Verdict::Refused, Message(a.db, rc));

  // A new or empty file has neither an id nor tables. One with id 0 but a table in it belongs to
  // somebody else and is refused below.
  const bool fresh = appId == 0 && tables == 0;
  if (!fresh && appId != kApplicationId) {
    return Fail(a, Verdict::Refused,
                "it is an SQLite database of another program (application id " + std::to_string(appId) +
                    "); it was left untouched");
  }
  if (!fresh && layout > kLayoutVersion) {
    return Fail(a, Verdict::Refused,
                "it was written by a newer version of the game (layout " + std::to_string(layout) + ")");
  }
  if (!fresh) {
    std::string check;
    // The full check: a quick one misses keys out of order, and a store opened with them breaks
    // further on the next write. The store is a few pages, so it costs nothing.
    rc = QueryOne(a.db, "PRAGMA integrity_check", &check, nullptr);
    if (IsDamage(rc)) return Fail(a, Verdict::NotAStore, Message(a.db, rc));
    if (rc != SQLITE_OK) return Fail(a, Verdict::Refused, Message(a.db, rc));
    if (check != "ok") return Fail(a, Verdict::NotAStore, "integrity check: " + check);
    sqlite3_stmt* st = nullptr;
    // Preparing is enough to learn whether the table and its three columns exist; the statement is
    // not run. Finalizing a null statement does nothing, so it can come before the check of rc.
    rc = sqlite3_prepare_v2(a.db, "SELECT key, type, value FROM prefs LIMIT 0", -1, &st, nullptr);
    sqlite3_finalize(st);
    if (rc != SQLITE_OK)
      return Fail(a, Verdict::NotAStore, "no preferences table (" + Message(a.db, rc) + ")");
  }

  std::string mode;
  // Comes after the checks because switching to WAL writes to the file, and a refused database
  // must stay as it was.
  rc = QueryOne(a.db, kJournalPragma, &mode, nullptr);
  if (IsDamage(rc)) return Fail(a, Verdict::NotAStore, Message(a.db, rc));
  if (rc != SQLITE_OK) return Fail(a, Verdict::Refused, Message(a.db, rc));
  if (mode != kJournalMode && path != ":memory:") {
    Log::Warning("Preferences file '" + path + "': no " + kJournalName + " journal on this file system (" + mode + ").");
  }
  // With FULL each commit is synced before it returns; in WAL mode NORMAL could lose the last
  // commits in a power cut. The setting belongs to the connection, so it is made at every open.
  rc = sqlite3_exec(a.db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return Fail(a, Verdict::Refused, Message(a.db, rc));
  if (fresh) {
    // One transaction, so a crash midway leaves a file that still counts as fresh, not one with
    // the id but no table, which would be moved aside at the next start.
    const std::string init = "BEGIN IMMEDIATE; PRAGMA application_id=" + std::to_string(kApplicationId) +
                             "; PRAGMA user_version=" + std::to_string(kLayoutVersion) + "; " + kCreateTable +
                             "; COMMIT";
    rc = sqlite3_exec(a.db, init.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      std::string m = Message(a.db, rc);
      return Fail(a, IsDamage(rc) ? Verdict::NotAStore : Verdict::Refused, m);
    }
  }
  a.verdict = Verdict::Ok;
  return a;
}

std::string Stamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
  return buf;
}

// Renames the file and its journal files aside; returns the new name, or "" with `error` set.
std::string MoveAside(const std::string& path, std::string* error) {
  namespace fs = std::filesystem;
  const std::string base = path + ".corrupt-" + Stamp();
  std::string target = base;
  std::error_code ec;
  // Two moves within the same second would get the same name, so the later ones end in -2, -3 and
  // so on. The -wal name is checked too, so that an older log is not overwritten. Errors land in
  // ec and do not throw.
  for (int n = 2; fs::exists(target, ec) || fs::exists(target + "-wal", ec); ++n) {
    target = base + "-" + std::to_string(n);
  }
  // The main file goes first: if that fails, its journals are still beside it and nothing has
  // changed.
  if (std::rename(path.c_str(), target.c_str()) != 0) {
    *error = std::string("could not rename it aside: ") + std::strerror(errno);
    return {};
  }
  // A journal left behind could be replayed into the fresh database of the same name. Keeping the
  // suffix after the new name lets the set still be opened together.
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    const std::string from = path + suffix;
    if (fs::exists(from, ec)) std::rename(from.c_str(), (target + suffix).c_str());
  }
  return target;
}

// Checks what can be told before SQLite tries: the directory and the file itself.
std::string CheckPlace(const std::string& path) {
  // An empty result means the place is fine.
  if (path.empty()) return "no path given";
  std::filesystem::path p(path);
  std::string dir = p.parent_path().string();
  // A bare file name such as prefs.db has no parent part and lies in the working directory.
  if (dir.empty()) dir = ".";
  struct stat st {};
  if (stat(dir.c_str(), &st) != 0) {
    if (errno == ENOENT) return "directory '" + dir + "' does not exist";
    return "directory '" + dir + "': " + std::strerror(errno);
  }
  if (!S_ISDIR(st.st_mode)) return "'" + dir + "' is not a directory";
  // Write access to the directory is needed even when the file exists, since SQLite creates its
  // journal files beside it.
  if (access(dir.c_str(), W_OK | X_OK) != 0) {
    return "directory '" + dir + "' is not writable (" + std::strerror(errno) + ")";
  }
  // A file that does not exist yet is fine; TryOpen creates it.
  if (stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return "it is a directory";
    if (!S_ISREG(st.st_mode)) return "it is not a regular file";
    if (access(path.c_str(), R_OK | W_OK) != 0) {
      return std::string("the file is not readable and writable (") + std::strerror(errno) + ")";
    }
  }
  return {};
}

// Floats go to the trace in their shortest form (0.1, not 0.100000001490116).
double ForTrace(float v) {
  char buf[32];
  // Widening 0.1f directly would keep its rounding error, so the shortest text that gives the same
  // float is read back as a double. to_chars writes no closing zero, which strtod needs.
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  *res.ptr = '\0';
  return std::strtod(buf, nullptr);
}

// Must follow every use of a prepared statement: one left in the middle of its rows keeps its read
// transaction open, and values still bound would carry over to the next use.
void Reset(sqlite3_stmt* st) {
  sqlite3_reset(st);
  sqlite3_clear_bindings(st);
}

void BindKey(sqlite3_stmt* st, std::string_view key) {
  // A string_view need not end in a zero, so the length is passed along; SQLITE_TRANSIENT makes
  // SQLite take its own copy.
  sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

}  // namespace

// These names are stored in the table, so they must match both its CHECK and the strings the
// getters compare with.
const char* ToString(PrefType type) {
  switch (type) {
    case PrefType::Int: return "int";
    case PrefType::Float: return "float";
    case PrefType::String: return "string";
  }
  return "int";
}

std::string PrefsStore::CheckPath(const std::string& path) { return CheckPlace(path); }

// Makes at most two attempts, the second only after a damaged file was renamed. movedAside stays
// set even when that second attempt fails, so the caller can still tell where the old file went.
PrefsStore::OpenResult PrefsStore::Open(const std::string& path) {
  OpenResult r;
  const std::string where = "Preferences file '" + path + "': ";
  if (std::string why = CheckPlace(path); !why.empty()) {
    r.error = where + why;
    return r;
  }
  Attempt a = TryOpen(path);
  if (a.verdict == Verdict::NotAStore) {
    std::string error;
    r.movedAside = MoveAside(path, &error);
    if (r.movedAside.empty()) {
      r.error = where + "not a valid store (" + a.reason + ") and " + error;
      return r;
    }
    Log::Warning(where + "not a valid store (" + a.reason + "); moved to '" + r.movedAside +
                 "', starting a fresh store.");
    a = TryOpen(path);
  }
  if (a.verdict != Verdict::Ok) {
    r.error = where + a.reason;
    return r;
  }
  // The store owns the connection from here on, so an early return below closes it through the
  // destructor.
  std::unique_ptr<PrefsStore> store(new PrefsStore(a.db, path));
  std::string error;
  if (!store->Prepare(&error)) {
    r.error = where + error;
    return r;
  }
  r.store = std::move(store);
  return r;
}

std::unique_ptr<PrefsStore> PrefsStore::OpenInMemory() {
  Attempt a = TryOpen(":memory:");
  if (a.verdict != Verdict::Ok) {
    Log::Error("Preferences: cannot create an in-memory store: " + a.reason);
    return nullptr;
  }
  std::unique_ptr<PrefsStore> store(new PrefsStore(a.db, ":memory:"));
  std::string error;
  if (!store->Prepare(&error)) {
    Log::Error("Preferences: " + error);
    return nullptr;
  }
  return store;
}

PrefsStore::PrefsStore(sqlite3* db, std::string path) : m_Db(db), m_Path(std::move(path)) {}

PrefsStore::~PrefsStore() {
  // Statements go first, because sqlite3_close refuses to close a connection that still has some.
  // Slots that Prepare did not reach are null, which finalize accepts.
  for (sqlite3_stmt* st : {m_Get, m_Set, m_Delete, m_DeleteAll, m_Keys}) sqlite3_finalize(st);
  if (m_Db) sqlite3_close(m_Db);
}

bool PrefsStore::Prepare(std::string* error) {
  struct Item {
    sqlite3_stmt** slot;
    const char* sql;
  };
  const Item items[] = {
      {&m_Get, "SELECT type, value FROM prefs WHERE key = ?1"},
      {&m_Set,
       "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
       "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value"},
      {&m_Delete, "DELETE FROM prefs WHERE key = ?1"},
      {&m_DeleteAll, "DELETE FROM prefs"},
      {&m_Keys, "SELECT key FROM prefs ORDER BY key"},
  };
  for (const Item& item : items) {
    // The persistent flag tells SQLite that these statements are kept for a long time, here as
    // long as the store.
    int rc = sqlite3_prepare_v3(m_Db, item.sql, -1, SQLITE_PREPARE_PERSISTENT, item.slot, nullptr);
    if (rc != SQLITE_OK) {
      *error = Message(m_Db, rc);
      return false;
    }
  }
  return true;
}

// The pointer leads into m_Unsaved and holds only until that entry is erased or the map is
// cleared.
const PrefsStore::Entry* PrefsStore::FindUnsaved(std::string_view key) const {
  auto it = m_Unsaved.find(key);
  return it == m_Unsaved.end() ? nullptr : &it->second;
}

std::optional<PrefType> PrefsStore::TypeOf(std::string_view key) const {
  // The order matters here and in the getters: a waiting entry is newer than the wipe, and the
  // wipe is newer than the table.
  if (const Entry* u = FindUnsaved(key)) return u->deleted ? std::nullopt : std::optional<PrefType>(u->type);
  if (m_AllDeleted) return std::nullopt;
  BindKey(m_Get, key);
  std::optional<PrefType> out;
  if (sqlite3_step(m_Get) == SQLITE_ROW) {
    // Compared before the Reset below, which ends the life of the column text.
    std::string_view t = reinterpret_cast<const char*>(sqlite3_column_text(m_Get, 0));
    out = t == "int" ? PrefType::Int : (t == "float" ? PrefType::Float : PrefType::String);
  }
  Reset(m_Get);
  return out;
}

// Types are not converted: a key stored as float 2.0 gives the default here, just like a missing
// key.
int PrefsStore::GetInt(std::string_view key, int defaultValue) const {
  if (const Entry* u = FindUnsaved(key)) return !u->deleted && u->type == PrefType::Int ? u->i : defaultValue;
  if (m_AllDeleted) return defaultValue;
  BindKey(m_Get, key);
  int out = defaultValue;
  if (sqlite3_step(m_Get) == SQLITE_ROW &&
      std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(m_Get, 0))) == "int") {
    out = sqlite3_column_int(m_Get, 1);
  }
  Reset(m_Get);
  return out;
}

float PrefsStore::GetFloat(std::string_view key, float defaultValue) const {
  if (const Entry* u = FindUnsaved(key)) return !u->deleted && u->type == PrefType::Float ? u->f : defaultValue;
  if (m_AllDeleted) return defaultValue;
  BindKey(m_Get, key);
  float out = defaultValue;
  if (sqlite3_step(m_Get) == SQLITE_ROW &&
      std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(m_Get, 0))) == "float") {
    out = static_cast<float>(sqlite3_column_double(m_Get, 1));
  }
  Reset(m_Get);
  return out;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
  if (const Entry* u = FindUnsaved(key)) {
    return !u->deleted && u->type == PrefType::String ? u->s : std::string(defaultValue);
  }
  if (m_AllDeleted) return std::string(defaultValue);
  BindKey(m_Get, key);
  std::string out(defaultValue);
  if (sqlite3_step(m_Get) == SQLITE_ROW &&
      std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(m_Get, 0))) == "string") {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_Get, 1));
    // The byte count is used so that a string with a zero inside comes back whole.
    out.assign(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(m_Get, 1)));
  }
  Reset(m_Get);
  return out;
}

bool PrefsStore::HasKey(std::string_view key) const { return TypeOf(key).has_value(); }

// The result is in byte order on both ways out, since SQLite's default text order and std::set
// agree on it.
std::vector<std::string> PrefsStore::Keys() const {
  std::vector<std::string> out;
  if (!m_AllDeleted) {
    while (sqlite3_step(m_Keys) == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_Keys, 0));
      out.emplace_back(text, static_cast<std::size_t>(sqlite3_column_bytes(m_Keys, 0)));
    }
    Reset(m_Keys);
  }
  if (m_Unsaved.empty()) return out;
  std::set<std::string> keys(out.begin(), out.end());
  // Waiting entries are laid over the stored keys: a deletion hides a stored key, a write adds
  // one, and a key in both appears once.
  for (const auto& [key, entry] : m_Unsaved) {
    if (entry.deleted) {
      keys.erase(key);
    } else {
      keys.insert(key);
    }
  }
  return {keys.begin(), keys.end()};
}

// Success is SQLITE_DONE, not SQLITE_OK, as it comes straight from sqlite3_step. Used both for
// single writes and inside the transaction of FlushUnsaved.
int PrefsStore::Store(std::string_view key, const Entry& value) {
  sqlite3_stmt* st = value.deleted ? m_Delete : m_Set;
  BindKey(st, key);
  if (!value.deleted) {
    // The type names are literals that outlive the statement, so SQLite need not copy them.
    sqlite3_bind_text(st, 2, ToString(value.type), -1, SQLITE_STATIC);
    switch (value.type) {
      case PrefType::Int: sqlite3_bind_int(st, 3, value.i); break;
      case PrefType::Float: sqlite3_bind_double(st, 3, static_cast<double>(value.f)); break;
      case PrefType::String:
        sqlite3_bind_text(st, 3, value.s.data(), static_cast<int>(value.s.size()), SQLITE_TRANSIENT);
        break;
    }
  }
  const int rc = sqlite3_step(st);
  Reset(st);
  return rc;
}

// Called only once a write is in the database, so a value waiting in memory does not show up in
// the trace until it is flushed.
void PrefsStore::Traced(std::string_view key, const Entry& value) const {
  if (!Trace::On()) return;
  if (value.deleted) {
    Trace::Emit("prefs", {{"op", "delete"}, {"key", std::string(key)}});
    return;
  }
  nlohmann::json v;
  switch (value.type) {
    case PrefType::Int: v = value.i; break;
    case PrefType::Float: v = ForTrace(value.f); break;
    case PrefType::String: v = value.s; break;
  }
  Trace::Emit("prefs", {{"op", "set"}, {"key", std::string(key)}, {"type", ToString(value.type)}, {"value", v}});
}

void PrefsStore::SayCannotSave(int rc) {
  // Speaks once per outage: the flag is cleared when FlushUnsaved succeeds, so a full disk does
  // not fill the log with one error per write.
  if (m_Said) return;
  m_Said = true;
  Log::Error("Preferences: progress cannot be saved to '" + m_Path + "' (" + Message(m_Db, rc) +
             "); the game goes on, keeps what is stored and tries again with each change.");
}

void PrefsStore::KeepUnsaved(std::string_view key, Entry value, int rc) {
  // Only the last write of a key waits; setting it to 1 and then 2 leaves just the 2.
  m_Unsaved.insert_or_assign(std::string(key), std::move(value));
  SayCannotSave(rc);
}

// Writes everything that waits or nothing. On failure the memory state is left as it was, so the
// next write can try again.
bool PrefsStore::FlushUnsaved() {
  if (!hasUnsaved()) return true;
  int rc = sqlite3_exec(m_Db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  // The wipe runs before the entries, because they were all made after it; the other way round it
  // would delete them.
  if (rc == SQLITE_OK && m_AllDeleted) {
    rc = sqlite3_step(m_DeleteAll);
    Reset(m_DeleteAll);
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
  }
  for (auto it = m_Unsaved.begin(); rc == SQLITE_OK && it != m_Unsaved.end(); ++it) {
    rc = Store(it->first, it->second);
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
  }
  if (rc == SQLITE_OK) rc = sqlite3_exec(m_Db, "COMMIT", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    // Some errors, such as a full disk, can make SQLite roll back by itself, and a failed BEGIN
    // opens nothing. Autocommit is off only while a transaction is still open.
    if (!sqlite3_get_autocommit(m_Db)) sqlite3_exec(m_Db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }
  if (m_AllDeleted && Trace::On()) Trace::Emit("prefs", {{"op", "delete_all"}});
  // Tracing waits for the commit, so writes that were rolled back are not reported.
  for (const auto& [key, entry] : m_Unsaved) Traced(key, entry);
  Persisted(m_Path);
  m_Unsaved.clear();
  m_AllDeleted = false;
  m_Said = false;
  Log::Warning("Preferences: '" + m_Path + "' takes writes again; progress is saved.");
  return true;
}

// False means the value is not on disk but kept in memory, where reads still find it.
bool PrefsStore::Write(std::string_view key, Entry value) {
  // While earlier writes wait in memory, later ones wait behind them, so the file never holds a
  // newer write without an older one.
  if (hasUnsaved() && !FlushUnsaved()) {
    m_Unsaved.insert_or_assign(std::string(key), std::move(value));
    return false;
  }
  // Outside a transaction the statement commits on its own, so SQLITE_DONE means the write is
  // stored.
  const int rc = Store(key, value);
  if (rc != SQLITE_DONE) {
    KeepUnsaved(key, std::move(value), rc);
    return false;
  }
  Traced(key, value);
  Persisted(m_Path);
  return true;
}

bool PrefsStore::SetInt(std::string_view key, int value) {
  Entry e;
  e.type = PrefType::Int;
  e.i = value;
  return Write(key, std::move(e));
}
bool PrefsStore::SetFloat(std::string_view key, float value) {
  Entry e;
  e.type = PrefType::Float;
  e.f = value;
  return Write(key, std::move(e));
}
bool PrefsStore::SetString(std::string_view key, std::string_view value) {
  Entry e;
  e.type = PrefType::String;
  e.s = std::string(value);
  return Write(key, std::move(e));
}

bool PrefsStore::DeleteKey(std::string_view key) {
  Entry e;
  e.deleted = true;
  return Write(key, std::move(e));
}

bool PrefsStore::DeleteAll() {
  int rc = SQLITE_FULL;
  // Waiting writes are flushed even though they are about to be deleted, which keeps the order of
  // operations in the trace and proves that the file takes writes.
  if (!hasUnsaved() || FlushUnsaved()) {
    rc = sqlite3_step(m_DeleteAll);
    Reset(m_DeleteAll);
    if (rc == SQLITE_DONE) {
      if (Trace::On()) Trace::Emit("prefs", {{"op", "delete_all"}});
      Persisted(m_Path);
      return true;
    }
  }
  // Older waiting writes are void after a wipe. The flag hides the stored rows from reads, and
  // anything set later waits on top of it.
  m_Unsaved.clear();
  m_AllDeleted = true;
  SayCannotSave(rc);
  return false;
}

bool PrefsStore::CheckIntegrity(std::string* report) const {
  std::string result;
  // SQLite answers with the single row "ok" or with the faults it found, of which the first row is
  // reported. If the check itself cannot run, its error message takes that place.
  const int rc = QueryOne(m_Db, "PRAGMA integrity_check", &result, nullptr);
  if (rc != SQLITE_OK) result = Message(m_Db, rc);
  if (result == "ok") return true;
  if (report) *report = result;
  return false;
}

}  // namespace engine
