#include "scenes/DataReader.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace scenes {

using nlohmann::json;

namespace {

std::string FormatNumber(double v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

// Follows the parser through the document to name the place of a key given twice.
class DuplicateKeyCheck {
 public:
  explicit DuplicateKeyCheck(const std::string& source) : m_Source(source) {}

  bool operator()(int /*depth*/, json::parse_event_t event, json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start:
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
        if (!top.keys.insert(top.key).second) FailAt(m_Source, Path(), "the key is given twice");
        break;
      }
      case json::parse_event_t::value: CountElement(); break;
    }
    return true;
  }

 private:
  struct Frame {
    bool object;
    std::set<std::string> keys;
    std::string key;
    int index;
  };
  void CountElement() {
    if (!m_Frames.empty() && !m_Frames.back().object) ++m_Frames.back().index;
  }
  std::string Path() const {
    std::string path;
    for (const Frame& f : m_Frames) {
      if (f.object) {
        path += (path.empty() ? "" : ".") + f.key;
      } else if (f.index >= 0) {
        path += "[" + std::to_string(f.index) + "]";
      }
    }
    return path;
  }

  const std::string& m_Source;
  std::vector<Frame> m_Frames;
};

}  // namespace

void FailAt(const std::string& source, const std::string& path, std::string_view message) {
  throw DataError(source + ": " + (path.empty() ? std::string() : path + ": ") + std::string(message));
}

json ParseStrict(std::string_view text, const std::string& source) {
  DuplicateKeyCheck check(source);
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
  }
}

json ReadFileStrict(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw DataError(path + ": cannot open the file");
  std::ostringstream text;
  text << in.rdbuf();
  return ParseStrict(text.str(), path);
}

bool NumberRange::Contains(double v) const {
  if (!std::isfinite(v)) return false;
  if (minOpen ? v <= min : v < min) return false;
  if (maxOpen ? v >= max : v > max) return false;
  return true;
}

std::string NumberRange::Describe(bool whole) const {
  const std::string kind = whole ? "a whole number" : "a number";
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

std::string DescribeValue(const json& value) {
  switch (value.type()) {
    case json::value_t::null: return "null";
    case json::value_t::object: return "an object";
    case json::value_t::array: return "a list";
    case json::value_t::boolean: return value.get<bool>() ? "true" : "false";
    case json::value_t::string: {
      std::string s = value.get<std::string>();
      if (s.size() > 40) s = s.substr(0, 40) + "...";
      return "\"" + s + "\"";
    }
    default: return value.dump();
  }
}

std::string ElementPath(const std::string& path, std::size_t i) {
  return path + "[" + std::to_string(i) + "]";
}

float NumberAt(const json& value, const std::string& source, const std::string& path, NumberRange range) {
  if (!value.is_number() || !range.Contains(value.get<double>())) {
    FailAt(source, path, "expected " + range.Describe(false) + ", got " + DescribeValue(value));
  }
  return value.get<float>();
}

ObjectReader::ObjectReader(const json& value, std::string source, std::string path)
    : m_Value(value), m_Source(std::move(source)), m_Path(std::move(path)) {
  if (!m_Value.is_object()) {
    FailAt(m_Source, m_Path, "expected an object { ... }, got " + DescribeValue(m_Value));
  }
}

std::string ObjectReader::FieldPath(std::string_view key) const {
  return m_Path.empty() ? std::string(key) : m_Path + "." + std::string(key);
}

bool ObjectReader::Has(std::string_view key) { return Find(key) != nullptr; }

const json* ObjectReader::Find(std::string_view key) {
  m_Known.emplace(key);
  auto it = m_Value.find(key);
  return it == m_Value.end() ? nullptr : &*it;
}

void ObjectReader::Fail(std::string_view key, std::string_view expected) const {
  auto it = m_Value.find(key);
  const std::string got = it == m_Value.end() ? "nothing (the field is missing)" : DescribeValue(*it);
  FailAt(m_Source, FieldPath(key), "expected " + std::string(expected) + ", got " + got);
}

void ObjectReader::FailField(std::string_view key, std::string_view message) const {
  FailAt(m_Source, FieldPath(key), message);
}

const json& ObjectReader::Required(std::string_view key, std::string_view expected) {
  const json* v = Find(key);
  if (!v) Fail(key, expected);
  return *v;
}

float ObjectReader::Number(std::string_view key, NumberRange range) {
  const std::string expected = range.Describe(false);
  const json& v = Required(key, expected);
  if (!v.is_number() || !range.Contains(v.get<double>())) Fail(key, expected);
  return v.get<float>();
}

float ObjectReader::Number(std::string_view key, float fallback, NumberRange range) {
  return Has(key) ? Number(key, range) : fallback;
}

int ObjectReader::Integer(std::string_view key, NumberRange range) {
  const std::string expected = range.Describe(true);
  const json& v = Required(key, expected);
  if (!v.is_number_integer() || !range.Contains(v.get<double>())) Fail(key, expected);
  return v.get<int>();
}

int ObjectReader::Integer(std::string_view key, int fallback, NumberRange range) {
  return Has(key) ? Integer(key, range) : fallback;
}

bool ObjectReader::Bool(std::string_view key, bool fallback) {
  const json* v = Find(key);
  if (!v) return fallback;
  if (!v->is_boolean()) Fail(key, "true or false");
  return v->get<bool>();
}

std::string ObjectReader::String(std::string_view key) {
  const json& v = Required(key, "a text in quotes");
  if (!v.is_string() || v.get<std::string>().empty()) Fail(key, "a text in quotes");
  return v.get<std::string>();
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

std::string ObjectReader::Choice(std::string_view key, const std::vector<std::string>& allowed) {
  const std::string expected = OneOf(allowed);
  const json& v = Required(key, expected);
  if (v.is_string()) {
    for (const auto& a : allowed) {
      if (a == v.get<std::string>()) return a;
    }
  }
  Fail(key, expected);
}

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
  expected += minCount == 1 && maxCount == 1 ? " entry" : " entries";
  const json& v = Required(key, expected);
  if (!v.is_array() || v.size() < minCount || v.size() > maxCount) {
    if (v.is_array()) FailField(key, "expected " + expected + ", got " + std::to_string(v.size()));
    Fail(key, expected);
  }
  return v;
}

ObjectReader ObjectReader::Object(std::string_view key) {
  const json& v = Required(key, "an object { ... }");
  return ObjectReader(v, m_Source, FieldPath(key));
}

void ObjectReader::Finish(std::string_view kind) const {
  for (auto it = m_Value.begin(); it != m_Value.end(); ++it) {
    if (m_Known.contains(it.key())) continue;
    std::string known;
    for (const auto& k : m_Known) known += (known.empty() ? "" : ", ") + k;
    FailAt(m_Source, FieldPath(it.key()),
           "not a field of " + std::string(kind) + " (its fields: " + known + ")");
  }
}

}  // namespace scenes
