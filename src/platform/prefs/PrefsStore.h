#pragma once
// The preferences store: integers, floats and strings by key in one SQLite file. Every write is
// committed before the call returns (WAL journal, full sync), so a process that dies keeps every
// write that returned. Main thread only. Game code goes through the Prefs facade (Prefs.h).

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

enum class PrefType { Int, Float, String };
const char* ToString(PrefType type);

class PrefsStore {
 public:
  struct OpenResult {
    std::unique_ptr<PrefsStore> store;  // null when the file cannot be used
    std::string error;                  // why, naming the path
    std::string movedAside;             // where a file that was not a store went, if one was found
  };
  // Opens the store at `path`, creating the file (not its directory) when missing. A file that is
  // not a store (not SQLite, damaged, failing its check) is renamed to
  // "<path>.corrupt-YYYYMMDD-HHMMSS" with its journal files, a warning is logged and a fresh store
  // starts. A missing or unwritable directory, an unwritable file, or another program's SQLite
  // database give an error and no store.
  static OpenResult Open(const std::string& path);
  // What makes `path` unusable before SQLite is asked (a missing or unwritable directory, a
  // directory or another kind of non-file at the path, a file that cannot be read and written),
  // or "" when there is nothing to say.
  static std::string CheckPath(const std::string& path);
  // A store that lives in memory only (tests, and the facade before a file was opened).
  static std::unique_ptr<PrefsStore> OpenInMemory();

  ~PrefsStore();
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  // Reads give `defaultValue` when the key is missing or holds another type.
  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  bool HasKey(std::string_view key) const;
  std::optional<PrefType> TypeOf(std::string_view key) const;
  std::vector<std::string> Keys() const;

  // Writes replace whatever the key held, of any type. They return false only when SQLite refused
  // the write (a full disk, a file gone read-only): the first such refusal logs one error saying
  // progress cannot be saved, and the refused values are kept in memory, so the run reads them
  // back and goes on as if saved; each later write tries them again, and once they are all on disk
  // a warning says so. What was on disk before stays as it was. The trace records every write that
  // reached the disk.
  bool SetInt(std::string_view key, int value);
  bool SetFloat(std::string_view key, float value);
  bool SetString(std::string_view key, std::string_view value);
  bool DeleteKey(std::string_view key);
  bool DeleteAll();

  // True while some writes live in memory only (see above).
  bool hasUnsaved() const { return m_AllDeleted || !m_Unsaved.empty(); }

  // SQLite's integrity check; `report` receives its text when it is not "ok".
  bool CheckIntegrity(std::string* report = nullptr) const;
  // The file path, or ":memory:".
  const std::string& path() const { return m_Path; }

 private:
  PrefsStore(sqlite3* db, std::string path);
  bool Prepare(std::string* error);

  // A value to write, or a deletion.
  struct Entry {
    bool deleted = false;
    PrefType type = PrefType::Int;
    int i = 0;
    float f = 0.0f;
    std::string s;
  };
  bool Write(std::string_view key, Entry value);
  const Entry* FindUnsaved(std::string_view key) const;
  // Writes one value or deletion to SQLite; the SQLite result code.
  int Store(std::string_view key, const Entry& value);
  // Tries the writes kept in memory again; true when none is left.
  bool FlushUnsaved();
  // Keeps a refused write in memory, saying once that progress cannot be saved.
  void KeepUnsaved(std::string_view key, Entry value, int rc);
  void SayCannotSave(int rc);
  void Traced(std::string_view key, const Entry& value) const;

  std::map<std::string, Entry, std::less<>> m_Unsaved;
  bool m_AllDeleted = false;  // a DeleteAll that did not reach the disk
  bool m_Said = false;        // the "cannot be saved" error was logged

  sqlite3* m_Db = nullptr;
  std::string m_Path;
  sqlite3_stmt* m_Get = nullptr;
  sqlite3_stmt* m_Set = nullptr;
  sqlite3_stmt* m_Delete = nullptr;
  sqlite3_stmt* m_DeleteAll = nullptr;
  sqlite3_stmt* m_Keys = nullptr;
};

}  // namespace engine
