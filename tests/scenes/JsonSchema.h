#pragma once
// A small JSON Schema (draft-07) validator for the tests that keep docs/*.schema.json true. It
// knows the keywords those schemas use and no more: boolean schemas, "$ref" to "#/definitions/...",
// type, enum, const, minimum, maximum, exclusiveMinimum, exclusiveMaximum, minLength, minItems,
// maxItems, uniqueItems, items (one schema), properties, required, additionalProperties, allOf,
// anyOf, oneOf, not, if/then/else. Any other keyword that constrains a value is reported as an
// error of the schema itself, so a schema never leans on something this validator skips.
//
// Error paths are written as the game's loaders write them: "track[2].length", "" for the top.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace schema {

struct Error {
  std::string path;
  std::string message;
};

class Validator {
 public:
  explicit Validator(nlohmann::json schema);
  // Every problem of `value` (at least one per failing keyword), in document order.
  std::vector<Error> Validate(const nlohmann::json& value) const;
  // Keywords of the schema that this validator does not know (empty when it is usable).
  const std::vector<std::string>& unsupported() const { return m_Unsupported; }

 private:
  void Check(const nlohmann::json& schema, const nlohmann::json& value, const std::string& path,
             std::vector<Error>& out) const;
  void Survey(const nlohmann::json& schema, const std::string& where);
  const nlohmann::json& Resolve(const nlohmann::json& schema) const;

  nlohmann::json m_Schema;
  std::vector<std::string> m_Unsupported;
};

}  // namespace schema
