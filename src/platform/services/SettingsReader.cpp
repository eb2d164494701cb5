/*
 * Checks one JSON object field by field and copies good values into the caller's variables. An
 * absent or wrong field leaves its variable alone, so defaults set beforehand stand. The typed
 * reads share Find, which yields nothing once an error is held; that makes the first error stick
 * and turns later reads into no-ops. The reader keeps only a reference to the object, which must
 * outlive it.
 */
#include "services/SettingsReader.h"

#include <cctype>

#include "services/Settings.h"

namespace engine::services {

SettingsReader::SettingsReader(const nlohmann::json& object, std::string path)
    : m_Object(object), m_Path(std::move(path)) {
  if (!m_Object.is_object()) m_Error = m_Path + ": expected an object";
}

std::string SettingsReader::Message() const { return Settings::source() + ": " + m_Error; }

const nlohmann::json* SettingsReader::Find(std::string_view field) const {
  if (!ok() || !m_Object.is_object()) return nullptr;
  auto it = m_Object.find(field);
  return it == m_Object.end() ? nullptr : &*it;
}

void SettingsReader::Fail(std::string_view field, const std::string& expected) {
  // m_Path is the dotted way down to this object: a reader at "ads.fill" that fails on "banner"
  // reports "ads.fill.banner: ...".
  if (ok()) m_Error = m_Path + "." + std::string(field) + ": " + expected;
}

void SettingsReader::Only(std::initializer_list<std::string_view> known) {
  if (!ok()) return;
  for (auto& [key, value] : m_Object.items()) {
    bool found = false;
    for (std::string_view k : known) found = found || k == key;
    if (!found) {
      std::string list;
      for (std::string_view k : known) list += (list.empty() ? "" : ", ") + std::string(k);
      Fail(key, "unknown field (known: " + list + ")");
      return;
    }
  }
}

bool SettingsReader::Has(std::string_view field) const { return Find(field) != nullptr; }

void SettingsReader::Bool(std::string_view field, bool& out) {
  const nlohmann::json* v = Find(field);
  if (!v) return;
  if (!v->is_boolean()) return Fail(field, "expected true or false");
  out = v->get<bool>();
}

void SettingsReader::Number(std::string_view field, double& out, double min, double max) {
  const nlohmann::json* v = Find(field);
  if (!v) return;
  if (!v->is_number()) return Fail(field, "expected a number");
  const double d = v->get<double>();
  // Written as a negated range test so that a NaN, for which both comparisons are false, is
  // refused too; both ends of the range are allowed.
  if (!(d >= min && d <= max)) {
    return Fail(field,
                "expected a number from " + nlohmann::json(min).dump() + " to " + nlohmann::json(max).dump());
  }
  out = d;
}

void SettingsReader::Text(std::string_view field, std::string& out,
                          const std::function<std::string(const std::string&)>& form) {
  const nlohmann::json* v = Find(field);
  if (!v) return;
  if (!v->is_string()) return Fail(field, "expected a text");
  std::string text = v->get<std::string>();
  if (form) {
    if (std::string expected = form(text); !expected.empty()) return Fail(field, "expected " + expected);
  }
  out = std::move(text);
}

void SettingsReader::Choice(std::string_view field, std::string& out,
                            std::initializer_list<std::string_view> choices) {
  const nlohmann::json* v = Find(field);
  if (!v) return;
  std::string list;
  for (std::string_view c : choices) list += (list.empty() ? "" : ", ") + ("\"" + std::string(c) + "\"");
  if (v->is_string()) {
    const std::string text = v->get<std::string>();
    for (std::string_view c : choices) {
      if (c == text) {
        out = text;
        return;
      }
    }
  }
  Fail(field, "expected one of " + list);
}

void SettingsReader::Object(std::string_view field, const std::function<void(SettingsReader&)>& read) {
  const nlohmann::json* v = Find(field);
  if (!v) return;
  SettingsReader inner(*v, m_Path + "." + std::string(field));
  // A field that is no object has already failed the inner reader, so the callback is not run on
  // it.
  if (inner.ok()) read(inner);
  // The inner message already carries the full path, so it is copied as it is; going through Fail
  // would prefix the path twice. An error that the callback raised on this outer reader is kept.
  if (!inner.ok() && ok()) m_Error = inner.error();
}

const nlohmann::json* SettingsReader::Raw(std::string_view field) const { return Find(field); }

std::string FormHex(const std::string& text, std::size_t digits, bool upper) {
  // Length and letter case must both match: with 4 digits and lower case, "0a1f" passes while
  // "0A1F" and "0a1" do not.
  bool good = text.size() == digits;
  for (char c : text) {
    const bool digit = c >= '0' && c <= '9';
    const bool letter = upper ? (c >= 'A' && c <= 'F') : (c >= 'a' && c <= 'f');
    good = good && (digit || letter);
  }
  return good ? std::string()
              : std::to_string(digits) + (upper ? " uppercase" : " lowercase") + " hexadecimal digits";
}

std::string FormSdkKey(const std::string& text) {
  bool good = text.size() == 86;
  for (char c : text) {
    // isalnum is undefined for negative values, which a plain char can hold for bytes above 127,
    // hence the cast.
    good = good && (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_');
  }
  return good ? std::string() : "86 characters of letters, digits, '-' and '_'";
}

std::string FormNotEmpty(const std::string& text) { return text.empty() ? "a text that is not empty" : ""; }

std::string MaskSecret(std::string_view secret) {
  if (secret.empty()) return "(none)";
  return std::string(secret.substr(0, 4)) + "... (" + std::to_string(secret.size()) + " characters)";
}

}  // namespace engine::services
