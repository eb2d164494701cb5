#pragma once
// Strict reading of the designer's JSON files (levels, tuning, the look): every field is checked
// as it is read, and each problem is one message that names the file, the field (as a path such as
// "track[2].length") and what was expected:
//
//   assets/levels/03_docks.json: track[2].length: expected a number above 0, got -4
//
// Comments (// and /* */) are allowed; a key given twice in one object and a field the reader
// does not know are errors, so a misspelt name never goes unnoticed.
//
// Two ways to read. Without a DataErrors the readers throw DataError at the first problem. With
// one they note the problem, hand back the field's default and read on, so that one pass finds
// every problem of a file (`vorning level check`); only what leaves nothing to read on (a file
// that is not JSON) still throws. Either way the first problem is the same message. The loaders
// built on them (LevelData.h, Tuning.h, Look.h) catch DataError at their entry (Guarded below)
// and hand the messages back, so nothing outside this folder sees an exception.

#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace scenes {

class DataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The problems found in one file, in the order they were found.
class DataErrors {
 public:
  void Add(std::string message) { m_Messages.push_back(std::move(message)); }
  bool empty() const { return m_Messages.empty(); }
  std::size_t size() const { return m_Messages.size(); }
  const std::vector<std::string>& messages() const { return m_Messages; }

 private:
  std::vector<std::string> m_Messages;
};

// Parses `text`; throws DataError "<source>: not valid JSON (...)", and "<source>: <path>: the key
// is given twice" unless `errors` takes it (the later value then stands).
nlohmann::json ParseStrict(std::string_view text, const std::string& source, DataErrors* errors = nullptr);
// Reads and parses a file; throws DataError "<path>: cannot open the file (<reason>)" when it
// cannot be read, "<path>: is a directory, not a file" for a directory.
nlohmann::json ReadFileStrict(const std::string& path, DataErrors* errors = nullptr);

// The allowed values of a number: from min to max, each end included unless marked open.
struct NumberRange {
  double min = -1e9;
  double max = 1e9;
  bool minOpen = false;
  bool maxOpen = false;

  static NumberRange Above(double min) { return {min, 1e9, true, false}; }
  static NumberRange AtLeast(double min) { return {min, 1e9, false, false}; }
  static NumberRange Between(double min, double max) { return {min, max, false, false}; }
  bool Contains(double v) const;
  // The value of the range nearest 0 (what a collecting reader hands back for a wrong number).
  double Nearest0() const;
  // "a number above 0", "a number from 0.5 to 30", "a whole number from 1 to 40".
  std::string Describe(bool whole) const;
};

// A short form of a JSON value for messages: numbers and strings as written, else its kind.
std::string DescribeValue(const nlohmann::json& value);
// A text of the file as it is written in a JSON string (line breaks and other control characters,
// quotes and backslashes escaped), so that a message naming it stays on one line.
std::string Printable(std::string_view text);

// One JSON object, read field by field. With `errors`, a read that finds a problem notes it and
// returns the field's default (a required field: a value inside its range, the first choice, an
// empty list), and Failed(key) tells the caller not to build on it.
class ObjectReader {
 public:
  // `path` is the object's own path ("" for the top level). When `value` is not an object: throws,
  // or with `errors` notes it once and reads as an empty object that reports nothing more.
  ObjectReader(const nlohmann::json& value, std::string source, std::string path,
               DataErrors* errors = nullptr);

  const std::string& source() const { return m_Source; }
  const std::string& path() const { return m_Path; }
  DataErrors* errors() const { return m_Errors; }
  // Whether reading this field found a problem (collecting readers only; a throwing one never
  // gets to ask).
  bool Failed(std::string_view key) const { return m_Failed.contains(key); }
  // Takes every field as known: after a problem that leaves the rest of the object unreadable (a
  // stretch of an unknown terrain), its other fields are not reported as unknown too.
  void AcceptRest();
  // The path of one of its fields ("track[2].length").
  std::string FieldPath(std::string_view key) const;

  // Whether the field is present. Asking makes the name known.
  bool Has(std::string_view key);
  // The field's value, or nullptr when absent.
  const nlohmann::json* Find(std::string_view key);

  float Number(std::string_view key, NumberRange range);
  float Number(std::string_view key, float fallback, NumberRange range);
  int Integer(std::string_view key, NumberRange range);
  int Integer(std::string_view key, int fallback, NumberRange range);
  bool Bool(std::string_view key, bool fallback);
  std::string String(std::string_view key);
  std::string String(std::string_view key, std::string_view fallback);
  // A string that must be one of `allowed`.
  std::string Choice(std::string_view key, const std::vector<std::string>& allowed);
  std::string Choice(std::string_view key, std::string_view fallback,
                     const std::vector<std::string>& allowed);
  // An array with a count in [minCount, maxCount]; the caller reads its elements.
  const nlohmann::json& Array(std::string_view key, std::size_t minCount, std::size_t maxCount);
  ObjectReader Object(std::string_view key);

  // Throws naming the field, what was expected and what was found.
  [[noreturn]] void Fail(std::string_view key, std::string_view expected) const;
  // Throws for the field with a free message ("<source>: <path>: <message>").
  [[noreturn]] void FailField(std::string_view key, std::string_view message) const;
  // Like Fail and FailField, but a collecting reader notes the problem and returns.
  void Problem(std::string_view key, std::string_view expected);
  void ProblemField(std::string_view key, std::string_view message);
  // Reports every field that was given but that nothing asked for (a throwing reader: the first);
  // `kind` names what this object is in the message (`a "Water" stretch`).
  void Finish(std::string_view kind = "this object") const;

 private:
  const nlohmann::json* Required(std::string_view key, std::string_view expected);

  const nlohmann::json& m_Value;
  std::string m_Source;
  std::string m_Path;
  DataErrors* m_Errors = nullptr;
  // Not an object: its one problem is noted, nothing more is reported.
  bool m_Broken = false;
  bool m_AcceptRest = false;
  std::set<std::string, std::less<>> m_Known;
  std::set<std::string, std::less<>> m_Failed;
};

// The outcome of a load: the value, or what is wrong with it. `error` is the first problem (the
// one line the game prints); `errors` holds every problem found, that one first.
template <class T>
struct Loaded {
  std::optional<T> value;
  std::string error;
  std::vector<std::string> errors;
  explicit operator bool() const { return value.has_value(); }
};

// A loader's entry: runs `read(errors)` with a collecting DataErrors and hands back the value only
// when nothing was found wrong; a DataError thrown (what leaves nothing to read on) is the last
// problem. The one place a loader turns the reader's exceptions into a Loaded.
template <class F>
auto Guarded(F&& read) -> Loaded<std::invoke_result_t<F&, DataErrors*>> {
  Loaded<std::invoke_result_t<F&, DataErrors*>> out;
  DataErrors errors;
  try {
    auto value = read(&errors);
    if (errors.empty()) out.value = std::move(value);
  } catch (const DataError& e) {
    errors.Add(e.what());
  }
  out.errors = errors.messages();
  if (!out.errors.empty()) out.error = out.errors.front();
  return out;
}

// "<source>: <path>: <message>", the form of every error of these files.
[[noreturn]] void FailAt(const std::string& source, const std::string& path, std::string_view message);
// The same message, noted in `errors` when there is one (else thrown).
void ReportAt(DataErrors* errors, const std::string& source, const std::string& path,
              std::string_view message);
// The path of element i of the array at `path`.
std::string ElementPath(const std::string& path, std::size_t i);
// A number at an array element or any value already found (for arrays of numbers). With `errors`
// a wrong one is noted and the number in the range nearest 0 returned.
float NumberAt(const nlohmann::json& value, const std::string& source, const std::string& path,
               NumberRange range, DataErrors* errors = nullptr);

}  // namespace scenes
