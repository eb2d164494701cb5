/*
 * Parses designer JSON strictly and words each problem as source, field path and message. A parser
 * callback follows the position in the text to catch repeated keys; ObjectReaders then take fields
 * out of the parsed value, noting each key asked for, so that Finish, called after the reads, can
 * report the fields nobody asked for. Without a DataErrors list the first problem throws a
 * DataError. With one, problems of content are added to it and reading goes on with replacement
 * values, while a file that cannot be opened or parsed still throws.
 */
#include "scenes/DataReader.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace scenes {

using nlohmann::json;

namespace {

// A stream drops trailing zeros, so 0.5 reads "0.5" in a message where std::to_string would give
// "0.500000".
std::string FormatNumber(double v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

// Follows the parser through the document to name the place of a key given twice.
class DuplicateKeyCheck {
 public:
  DuplicateKeyCheck(const std::string& source, DataErrors* errors) : m_Source(source), m_Errors(errors) {}

  // Called by the parser at each step. Returning true keeps the value in the result; this check
  // only watches and filters nothing out.
  bool operator()(int /*depth*/, json::parse_event_t event, json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start:
        // Objects and lists raise a start event instead of a value event, so they are counted
        // here, before their own frame is pushed: the count belongs to the list around them.
        CountElement();
        m_Frames.push_back({true, {}, {}, -1});
        break;
      case json::parse_event_t::array_start:
        CountElement();
        m_Frames.push_back({false, {}, {}, -1});
        break;
      case json::parse_event_t::object_end:
      case json::parse_event_t::array_end:
        if (!m_Frames.empty()) m_Frames.pop_back();
        break;
      case json::parse_event_t::key: {
        Frame& top = m_Frames.back();
        top.key = parsed.get<std::string>();
        // The set belongs to one object's frame, so the same key in two sibling objects is no
        // duplicate.
        if (!top.keys.insert(top.key).second) ReportAt(m_Errors, m_Source, Path(), "the key is given twice");
        break;
      }
      case json::parse_event_t::value: CountElement(); break;
    }
    return true;
  }

  // The path of the value the parser is reading now (after the last key, or the next element of
  // an array).
  std::string PathOfNextValue() const { return Path(/*next=*/true); }

 private:
  // One open object or list. An object uses the keys seen and the latest key; a list uses the
  // index of its latest element, -1 before the first.
  struct Frame {
    bool object;
    std::set<std::string> keys;
    std::string key;
    int index;
  };
  void CountElement() {
    if (!m_Frames.empty() && !m_Frames.back().object) ++m_Frames.back().index;
  }
  // With `next`, the innermost list counts the element being read, not the last one read.
  std::string Path(bool next = false) const {
    std::string path;
    // Joins the frames from the outside in: key "clips", then index 1, then key "name" gives
    // "clips[1].name".
    for (std::size_t i = 0; i < m_Frames.size(); ++i) {
      const Frame& f = m_Frames[i];
      const int index = next && i + 1 == m_Frames.size() ? f.index + 1 : f.index;
      if (f.object) {
        path += (path.empty() ? "" : ".") + Printable(f.key);
      } else if (index >= 0) {
        path += "[" + std::to_string(index) + "]";
      }
    }
    return path;
  }

  // Held by reference, so the source text must outlive the check.
  const std::string& m_Source;
  DataErrors* m_Errors;
  std::vector<Frame> m_Frames;
};

// These two are static because readers and Array's callers get references to them, which must stay
// valid after the call.
const json& EmptyObject() {
  static const json empty = json::object();
  return empty;
}

const json& EmptyArray() {
  static const json empty = json::array();
  return empty;
}

}  // namespace

void FailAt(const std::string& source, const std::string& path, std::string_view message) {
  throw DataError(source + ": " + (path.empty() ? std::string() : path + ": ") + std::string(message));
}

// Adds the problem and returns when there is a list; otherwise throws. Code after a call must
// therefore cope with the bad value still being there.
void ReportAt(DataErrors* errors, const std::string& source, const std::string& path,
              std::string_view message) {
  if (!errors) FailAt(source, path, message);
  errors->Add(source + ": " + (path.empty() ? std::string() : path + ": ") + std::string(message));
}

// Broken syntax and oversized numbers throw even when a list is given, since there is no document
// to go on with; only repeated keys go to the list. Comments in the text are skipped.
json ParseStrict(std::string_view text, const std::string& source, DataErrors* errors) {
  DuplicateKeyCheck check(source, errors);
  try {
    json::parser_callback_t callback = [&check](int depth, json::parse_event_t event, json& parsed) {
      return check(depth, event, parsed);
    };
    return json::parse(text.begin(), text.end(), callback, /*allow_exceptions=*/true,
                       /*ignore_comments=*/true);
  } catch (const json::parse_error& e) {
    std::string what = e.what();
    // "[json.exception.parse_error.101] parse error at line 3, column 5: ..." -> from "parse error".
    if (auto at = what.find("parse error"); at != std::string::npos) what = what.substr(at);
    throw DataError(source + ": not valid JSON (" + what + ")");
  } catch (const json::out_of_range& e) {
    // A number too large for a double: "... number overflow parsing '1e400'".
    std::string what = e.what();
    std::string number;
    if (auto open = what.find('\''), close = what.rfind('\'');
        open != std::string::npos && close != std::string::npos && close > open) {
      number = what.substr(open + 1, close - open - 1);
    }
    // The parser raises this before any value event for the number, so the check has not counted
    // it yet. In [1, 1e400] the last index counted is 0, and the path names [1].
    const std::string path = check.PathOfNextValue();
    throw DataError(source + ": " + (path.empty() ? std::string() : path + ": ") +
                    (number.empty() ? std::string("a number") : number) + " is too large for a number");
  }
}

json ReadFileStrict(const std::string& path, DataErrors* errors) {
  std::error_code ec;
  // On Linux a stream may open a directory and then read nothing, which would show up as a
  // misleading JSON error. With the error code a missing path does not throw here but falls
  // through to the open below.
  if (std::filesystem::is_directory(path, ec)) throw DataError(path + ": is a directory, not a file");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw DataError(path + ": cannot open the file (" + std::strerror(errno) + ")");
  std::ostringstream text;
  text << in.rdbuf();
  return ParseStrict(text.str(), path, errors);
}

bool NumberRange::Contains(double v) const {
  // NaN fails every comparison, so without this line it would pass both bounds.
  if (!std::isfinite(v)) return false;
  if (minOpen ? v <= min : v < min) return false;
  if (maxOpen ? v >= max : v > max) return false;
  return true;
}

// The value handed back after a reported problem: 0 where the range spans it, else the bound
// closest to it, such as 5 for 5 to 10. min must not exceed max, as std::clamp requires.
double NumberRange::Nearest0() const { return std::clamp(0.0, min, max); }

std::string NumberRange::Describe(bool whole) const {
  const std::string kind = whole ? "a whole number" : "a number";
  // Bounds at or beyond a thousand million count as no bound and are left out of the text. A range
  // above 0 up to and including 1 reads "a number above 0 and of at most 1".
  const bool hasMax = max < 1e9;
  const bool hasMin = min > -1e9;
  if (hasMin && hasMax && !minOpen && !maxOpen) {
    return kind + " from " + FormatNumber(min) + " to " + FormatNumber(max);
  }
  std::string out = kind;
  if (hasMin) out += (minOpen ? " above " : " of at least ") + FormatNumber(min);
  if (hasMin && hasMax) out += " and";
  if (hasMax) out += (maxOpen ? " below " : " of at most ") + FormatNumber(max);
  return out;
}

std::string Printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (ch == '\n') {
      out += "\\n";
    } else if (ch == '\t') {
      out += "\\t";
    } else if (ch == '\r') {
      out += "\\r";
    } else if (c < 0x20 || c == 0x7F) {
      static const char* kHex = "0123456789abcdef";
      out += std::string("\\u00") + kHex[c >> 4] + kHex[c & 0xF];
    } else if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
    } else {
      out += ch;
    }
  }
  return out;
}

std::string DescribeValue(const json& value) {
  switch (value.type()) {
    case json::value_t::null: return "null";
    case json::value_t::object: return "an object";
    case json::value_t::array: return "a list";
    case json::value_t::boolean: return value.get<bool>() ? "true" : "false";
    case json::value_t::string: {
      std::string s = value.get<std::string>();
      if (s.size() > 40) s = s.substr(0, 40) + "...";
      return "\"" + Printable(s) + "\"";
    }
    default: return value.dump();
  }
}

std::string ElementPath(const std::string& path, std::size_t i) {
  return path + "[" + std::to_string(i) + "]";
}

// For numbers that have no key of their own, such as list elements. The range is checked on the
// double, before narrowing to float.
float NumberAt(const json& value, const std::string& source, const std::string& path, NumberRange range,
               DataErrors* errors) {
  if (!value.is_number() || !range.Contains(value.get<double>())) {
    ReportAt(errors, source, path, "expected " + range.Describe(false) + ", got " + DescribeValue(value));
    return static_cast<float>(range.Nearest0());
  }
  return value.get<float>();
}

ObjectReader::ObjectReader(const json& value, std::string source, std::string path, DataErrors* errors)
    : m_Value(value.is_object() || !errors ? value : EmptyObject()),
      m_Source(std::move(source)),
      m_Path(std::move(path)),
      m_Errors(errors) {
  if (!value.is_object()) {
    ReportAt(m_Errors, m_Source, m_Path, "expected an object { ... }, got " + DescribeValue(value));
    // The one report is enough: a broken reader keeps quiet about the fields it then fails to
    // find.
    m_Broken = true;
  }
}

// Turns off Finish's report of unknown fields for this object.
void ObjectReader::AcceptRest() { m_AcceptRest = true; }

std::string ObjectReader::FieldPath(std::string_view key) const {
  return m_Path.empty() ? Printable(key) : m_Path + "." + Printable(key);
}

bool ObjectReader::Has(std::string_view key) { return Find(key) != nullptr; }

const json* ObjectReader::Find(std::string_view key) {
  // Noted even when the key is absent, so optional fields also appear in Finish's list of known
  // fields.
  m_Known.emplace(key);
  auto it = m_Value.find(key);
  return it == m_Value.end() ? nullptr : &*it;
}

// Throws even when problems are being collected; Problem is the variant that can go on.
void ObjectReader::Fail(std::string_view key, std::string_view expected) const {
  auto it = m_Value.find(key);
  const std::string got = it == m_Value.end() ? "nothing (the field is missing)" : DescribeValue(*it);
  FailAt(m_Source, FieldPath(key), "expected " + std::string(expected) + ", got " + got);
}

void ObjectReader::FailField(std::string_view key, std::string_view message) const {
  FailAt(m_Source, FieldPath(key), message);
}

void ObjectReader::Problem(std::string_view key, std::string_view expected) {
  if (!m_Errors) Fail(key, expected);
  // The key is marked as failed even in a broken reader, where the report itself is held back.
  m_Failed.emplace(key);
  auto it = m_Value.find(key);
  const std::string got = it == m_Value.end() ? "nothing (the field is missing)" : DescribeValue(*it);
  if (!m_Broken)
    ReportAt(m_Errors, m_Source, FieldPath(key), "expected " + std::string(expected) + ", got " + got);
}

void ObjectReader::ProblemField(std::string_view key, std::string_view message) {
  if (!m_Errors) FailField(key, message);
  m_Failed.emplace(key);
  if (!m_Broken) ReportAt(m_Errors, m_Source, FieldPath(key), message);
}

// Returns null only while collecting; without a list a missing field has already thrown. Callers
// must then return a replacement value.
const json* ObjectReader::Required(std::string_view key, std::string_view expected) {
  const json* v = Find(key);
  if (!v) Problem(key, expected);
  return v;
}

float ObjectReader::Number(std::string_view key, NumberRange range) {
  const std::string expected = range.Describe(false);
  const json* v = Required(key, expected);
  if (!v) return static_cast<float>(range.Nearest0());
  // The type is tested first because get<double> throws the library's own exception on a text or a
  // list.
  if (!v->is_number() || !range.Contains(v->get<double>())) {
    Problem(key, expected);
    return static_cast<float>(range.Nearest0());
  }
  return v->get<float>();
}

// The fallback serves only a missing field and is not checked against the range. A field that is
// present but wrong, null included, is a problem and gives the range's value nearest 0.
float ObjectReader::Number(std::string_view key, float fallback, NumberRange range) {
  return Has(key) ? Number(key, range) : fallback;
}

int ObjectReader::Integer(std::string_view key, NumberRange range) {
  const std::string expected = range.Describe(true);
  const json* v = Required(key, expected);
  if (!v) return static_cast<int>(range.Nearest0());
  // 3.0 is refused: the parser stores a number written with a decimal point as floating point.
  if (!v->is_number_integer() || !range.Contains(v->get<double>())) {
    Problem(key, expected);
    return static_cast<int>(range.Nearest0());
  }
  return v->get<int>();
}

int ObjectReader::Integer(std::string_view key, int fallback, NumberRange range) {
  return Has(key) ? Integer(key, range) : fallback;
}

bool ObjectReader::Bool(std::string_view key, bool fallback) {
  const json* v = Find(key);
  if (!v) return fallback;
  if (!v->is_boolean()) {
    // Unlike the optional numbers, a wrong value here does give the fallback.
    Problem(key, "true or false");
    return fallback;
  }
  return v->get<bool>();
}

std::string ObjectReader::String(std::string_view key) {
  const json* v = Required(key, "a text in quotes");
  if (!v) return {};
  // An empty text is refused like a wrong type. Only the fallback of the overload below can yield
  // an empty one without a problem.
  if (!v->is_string() || v->get<std::string>().empty()) {
    Problem(key, "a text in quotes");
    return {};
  }
  return v->get<std::string>();
}

std::string ObjectReader::String(std::string_view key, std::string_view fallback) {
  return Has(key) ? String(key) : std::string(fallback);
}

namespace {
std::string OneOf(const std::vector<std::string>& allowed) {
  std::string out = "one of ";
  for (std::size_t i = 0; i < allowed.size(); ++i) out += (i ? ", \"" : "\"") + allowed[i] + "\"";
  return out;
}
}  // namespace

// The match is exact, case included. `allowed` must not be empty, since its first entry is the
// replacement after a problem.
std::string ObjectReader::Choice(std::string_view key, const std::vector<std::string>& allowed) {
  const std::string expected = OneOf(allowed);
  const json* v = Required(key, expected);
  if (!v) return allowed.front();
  if (v->is_string()) {
    for (const auto& a : allowed) {
      if (a == v->get<std::string>()) return a;
    }
  }
  Problem(key, expected);
  return allowed.front();
}

// The fallback is returned as it is, without being looked up in `allowed`.
std::string ObjectReader::Choice(std::string_view key, std::string_view fallback,
                                 const std::vector<std::string>& allowed) {
  return Has(key) ? Choice(key, allowed) : std::string(fallback);
}

const json& ObjectReader::Array(std::string_view key, std::size_t minCount, std::size_t maxCount) {
  std::string expected = "a list [ ... ] of ";
  if (minCount == maxCount) {
    expected += std::to_string(minCount);
  } else if (maxCount == static_cast<std::size_t>(-1)) {
    expected += "at least " + std::to_string(minCount);
  } else {
    expected += std::to_string(minCount) + " to " + std::to_string(maxCount);
  }
  expected +=
      minCount == 1 && (maxCount == 1 || maxCount == static_cast<std::size_t>(-1)) ? " entry" : " entries";
  const json* v = Required(key, expected);
  if (!v) return EmptyArray();
  if (!v->is_array() || v->size() < minCount || v->size() > maxCount) {
    if (v->is_array()) {
      // DescribeValue would only say "a list", so a wrong length is reported by its count:
      // "expected a list [ ... ] of 2 entries, got 3".
      ProblemField(key, "expected " + expected + ", got " + std::to_string(v->size()));
    } else {
      Problem(key, expected);
    }
    return EmptyArray();
  }
  return *v;
}

// Returns a usable reader in any case while collecting, so callers can read the nested fields
// without checking first.
ObjectReader ObjectReader::Object(std::string_view key) {
  const json* v = Required(key, "an object { ... }");
  if (!v) {
    // Its absence is reported already: read it as an object that reports nothing more.
    ObjectReader missing(EmptyObject(), m_Source, FieldPath(key), m_Errors);
    missing.m_Broken = true;
    return missing;
  }
  // Only marks the key; the constructor below makes the report.
  if (!v->is_object() && m_Errors) m_Failed.emplace(key);
  ObjectReader out(*v, m_Source, FieldPath(key), m_Errors);
  // Quiet passes down: inside a broken object the nested reader reports nothing more either.
  if (m_Broken) out.m_Broken = true;
  return out;
}

// Call it after the last read, because a field not yet asked for counts as unknown. A misspelt
// "lenght" is reported here along with the names the reader did ask for.
void ObjectReader::Finish(std::string_view kind) const {
  // A broken reader has had its report already, and its list of fields would add nothing.
  if (m_Broken || m_AcceptRest) return;
  for (auto it = m_Value.begin(); it != m_Value.end(); ++it) {
    if (m_Known.contains(it.key())) continue;
    std::string known;
    for (const auto& k : m_Known) known += (known.empty() ? "" : ", ") + k;
    ReportAt(m_Errors, m_Source, FieldPath(it.key()),
             "not a field of " + std::string(kind) + " (its fields: " + known + ")");
  }
}

}  // namespace scenes
