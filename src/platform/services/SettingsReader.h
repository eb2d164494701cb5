#pragma once
// Reads one section of the settings strictly: every field known, of the right type and form, else
// one error naming the file and the field ("settings.json: ads.mediation.rewarded: expected 16
// lowercase hexadecimal digits"). The first error wins; later reads do nothing.

#include <functional>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine::services {

class SettingsReader {
 public:
  // `object` is the section (or a part of it) at `path` ("ads", "ads.fill").
  SettingsReader(const nlohmann::json& object, std::string path);

  bool ok() const { return m_Error.empty(); }
  const std::string& error() const { return m_Error; }
  // The error, prefixed with the settings file's name.
  std::string Message() const;

  // Fails when the object holds a field not in `known`.
  void Only(std::initializer_list<std::string_view> known);
  bool Has(std::string_view field) const;

  void Bool(std::string_view field, bool& out);
  // A number in [min, max].
  void Number(std::string_view field, double& out, double min, double max);
  // A text; `form` returns "" when the text is of the right form, else what was expected.
  void Text(std::string_view field, std::string& out,
            const std::function<std::string(const std::string&)>& form = {});
  // A text that is one of `choices`.
  void Choice(std::string_view field, std::string& out, std::initializer_list<std::string_view> choices);
  // A sub-object: `read` gets a reader for it (errors carry over).
  void Object(std::string_view field, const std::function<void(SettingsReader&)>& read);
  // The raw JSON of a field when present and the reader is fine.
  const nlohmann::json* Raw(std::string_view field) const;
  void Fail(std::string_view field, const std::string& expected);

 private:
  const nlohmann::json& m_Object;
  std::string m_Path;
  std::string m_Error;
  const nlohmann::json* Find(std::string_view field) const;
};

// Forms of the ad settings.
std::string FormHex(const std::string& text, std::size_t digits, bool upper);  // "" or what is expected
std::string FormSdkKey(const std::string& text);
std::string FormNotEmpty(const std::string& text);

// The SDK key for logs and traces: its first four characters, then how long it is.
std::string MaskSecret(std::string_view secret);

}  // namespace engine::services
