/*
 * Checks a JSON value against a schema written in a subset of JSON Schema and returns the
 * mismatches, each with the path of the offending value. Construction walks the schema once and
 * notes the keywords outside the subset. Validation then descends through schema and value
 * together, adding to one error list. Keywords that only ask whether a subschema matches use a
 * throwaway list instead.
 */
#include "JsonSchema.h"

#include <cmath>
#include <set>

namespace schema {

using nlohmann::json;

namespace {

// Only the survey reads this set. A keyword added here without handling in Check would be ignored
// with no notice.
const std::set<std::string> kKnown{
    "$ref", "type", "enum", "const", "minimum", "maximum", "exclusiveMinimum", "exclusiveMaximum",
    "minLength", "minItems", "maxItems", "uniqueItems", "items", "properties", "required",
    "additionalProperties", "allOf", "anyOf", "oneOf", "not", "if", "then", "else",
    // Annotations: they constrain nothing.
    "$schema", "$id", "$comment", "title", "description", "definitions", "default", "examples"};

// The root's path is empty, so a top-level key stands without a leading dot: "cars", then
// "cars.speed".
std::string Field(const std::string& path, const std::string& key) {
  return path.empty() ? key : path + "." + key;
}
std::string Element(const std::string& path, std::size_t i) { return path + "[" + std::to_string(i) + "]"; }

// An unknown type name matches nothing, so it shows up as a type error on the value.
bool IsType(const json& v, const std::string& type) {
  if (type == "object") return v.is_object();
  if (type == "array") return v.is_array();
  if (type == "string") return v.is_string();
  if (type == "boolean") return v.is_boolean();
  if (type == "null") return v.is_null();
  if (type == "number") return v.is_number();
  if (type == "integer") {
    if (v.is_number_integer()) return true;
    // A float with no fraction counts as an integer: 3.0 passes, 3.5 does not.
    return v.is_number_float() && std::floor(v.get<double>()) == v.get<double>();
  }
  return false;
}

// JSON equality as JSON Schema means it: 1 and 1.0 are the same number.
bool Same(const json& a, const json& b) {
  if (a.is_number() && b.is_number()) return a.get<double>() == b.get<double>();
  return a == b;
}

}  // namespace

// The survey must read the member, as the parameter has been moved from by then.
Validator::Validator(json schema) : m_Schema(std::move(schema)) { Survey(m_Schema, "#"); }

// Records unknown keywords by their place, such as "#/properties/age/format". It does not follow
// $ref, so a definition that refers to itself cannot make it loop; definitions are visited where
// they are declared.
void Validator::Survey(const json& s, const std::string& where) {
  if (!s.is_object()) return;
  for (auto it = s.begin(); it != s.end(); ++it) {
    if (!kKnown.contains(it.key())) m_Unsupported.push_back(where + "/" + it.key());
    if (it.key() == "properties" || it.key() == "definitions") {
      // The keys at this level are names picked by the schema's writer, not keywords, so only
      // their values are surveyed.
      for (auto p = it->begin(); p != it->end(); ++p) Survey(*p, where + "/" + it.key() + "/" + p.key());
    } else if (it.key() == "allOf" || it.key() == "anyOf" || it.key() == "oneOf") {
      for (std::size_t i = 0; i < it->size(); ++i)
        Survey((*it)[i], where + "/" + it.key() + "/" + std::to_string(i));
    } else if (it.key() == "items" || it.key() == "not" || it.key() == "if" || it.key() == "then" ||
               it.key() == "else" || it.key() == "additionalProperties") {
      Survey(*it, where + "/" + it.key());
    }
  }
}

// Accepts only references into the root's definitions: "#/definitions/car" looks up "car". Another
// form throws, and so does a name that is not defined. The result points into m_Schema and lives
// as long as the validator.
const json& Validator::Resolve(const json& s) const {
  const std::string ref = s.at("$ref").get<std::string>();
  const std::string prefix = "#/definitions/";
  if (ref.rfind(prefix, 0) != 0) throw std::runtime_error("unsupported $ref " + ref);
  return m_Schema.at("definitions").at(ref.substr(prefix.size()));
}

std::vector<Error> Validator::Validate(const json& value) const {
  std::vector<Error> out;
  Check(m_Schema, value, "", out);
  return out;
}

// Appends to out without clearing it. Most keywords report independently, so one value can yield
// several errors; only a boolean schema, a $ref or a wrong type ends the check early.
void Validator::Check(const json& s, const json& v, const std::string& path, std::vector<Error>& out) const {
  if (s.is_boolean()) {
    // This is how "additionalProperties": false rejects a key: the false schema is checked at that
    // key's path.
    if (!s.get<bool>()) out.push_back({path, "not allowed here"});
    return;
  }
  // Keywords beside $ref are not looked at.
  if (s.contains("$ref")) {
    Check(Resolve(s), v, path, out);
    return;
  }
  if (s.contains("type")) {
    bool ok = false;
    if (s["type"].is_array()) {
      for (const json& t : s["type"]) ok = ok || IsType(v, t.get<std::string>());
    } else {
      ok = IsType(v, s["type"].get<std::string>());
    }
    if (!ok) {
      out.push_back({path, "expected type " + s["type"].dump()});
      return;  // the other keywords would only repeat it
    }
  }
  if (s.contains("enum")) {
    bool ok = false;
    for (const json& e : s["enum"]) ok = ok || Same(e, v);
    if (!ok) out.push_back({path, "expected one of " + s["enum"].dump()});
  }
  if (s.contains("const") && !Same(s["const"], v)) out.push_back({path, "expected " + s["const"].dump()});
  // Bounds apply to numbers alone; a value of another type passes them. With a limit of 5,
  // "minimum" accepts 5 and "exclusiveMinimum" rejects it.
  if (v.is_number()) {
    const double x = v.get<double>();
    if (s.contains("minimum") && x < s["minimum"].get<double>()) out.push_back({path, "below the minimum"});
    if (s.contains("maximum") && x > s["maximum"].get<double>()) out.push_back({path, "above the maximum"});
    if (s.contains("exclusiveMinimum") && x <= s["exclusiveMinimum"].get<double>())
      out.push_back({path, "not above the exclusive minimum"});
    if (s.contains("exclusiveMaximum") && x >= s["exclusiveMaximum"].get<double>())
      out.push_back({path, "not below the exclusive maximum"});
  }
  if (v.is_string() && s.contains("minLength") &&
      v.get<std::string>().size() < s["minLength"].get<std::size_t>()) {
    out.push_back({path, "too short"});
  }
  if (v.is_array()) {
    if (s.contains("minItems") && v.size() < s["minItems"].get<std::size_t>())
      out.push_back({path, "too few items"});
    if (s.contains("maxItems") && v.size() > s["maxItems"].get<std::size_t>())
      out.push_back({path, "too many items"});
    if (s.value("uniqueItems", false)) {
      for (std::size_t i = 0; i < v.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
          // Reported at the later item: [1, 2, 1.0] gives one error at [2], naming item 0. Three
          // equal items give three errors, one for each pair.
          if (Same(v[i], v[j])) out.push_back({Element(path, i), "the same as item " + std::to_string(j)});
        }
      }
    }
    if (s.contains("items")) {
      for (std::size_t i = 0; i < v.size(); ++i) Check(s["items"], v[i], Element(path, i), out);
    }
  }
  if (v.is_object()) {
    if (s.contains("required")) {
      for (const json& r : s["required"]) {
        if (!v.contains(r.get<std::string>())) out.push_back({Field(path, r.get<std::string>()), "required"});
      }
    }
    const json* props = s.contains("properties") ? &s["properties"] : nullptr;
    for (auto it = v.begin(); it != v.end(); ++it) {
      // A key listed in properties is checked against its own schema only. Other keys fall to
      // additionalProperties, and are accepted when that is absent.
      if (props && props->contains(it.key())) {
        Check((*props)[it.key()], *it, Field(path, it.key()), out);
      } else if (s.contains("additionalProperties")) {
        Check(s["additionalProperties"], *it, Field(path, it.key()), out);
      }
    }
  }
  if (s.contains("allOf")) {
    for (const json& sub : s["allOf"]) Check(sub, v, path, out);
  }
  // Tries a subschema with its own list, so the errors of a branch that fails never reach the
  // caller.
  auto passes = [&](const json& sub) {
    std::vector<Error> scratch;
    Check(sub, v, path, scratch);
    return scratch.empty();
  };
  if (s.contains("anyOf")) {
    bool any = false;
    // Stops trying branches after the first match.
    for (const json& sub : s["anyOf"]) any = any || passes(sub);
    if (!any) out.push_back({path, "matches none of anyOf"});
  }
  if (s.contains("oneOf")) {
    int n = 0;
    // Runs every branch, since a second match is an error too: two matches report "matches 2 of
    // oneOf".
    for (const json& sub : s["oneOf"]) n += passes(sub) ? 1 : 0;
    if (n != 1) out.push_back({path, "matches " + std::to_string(n) + " of oneOf"});
  }
  if (s.contains("not") && passes(s["not"])) out.push_back({path, "matches what it must not"});
  if (s.contains("if")) {
    // The condition only picks the branch and its errors are dropped; errors from then or else are
    // kept in full.
    if (passes(s["if"])) {
      if (s.contains("then")) Check(s["then"], v, path, out);
    } else if (s.contains("else")) {
      Check(s["else"], v, path, out);
    }
  }
}

}  // namespace schema
