// The look file: ParseLook gives a look or one error line naming the file.

#include <cmath>
#include <cstdint>
#include <string_view>

#include "Contract.h"
#include "scenes/Look.h"

// Parses the bytes as a look and, on success, checks its palette; a failed parse must leave one
// error line instead.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const scenes::Loaded<scenes::Look> look = scenes::ParseLook(text, "look.json");
  if (!look) {
    fuzz::RequireErrorLine(look.error, "look.json: ");
    return 0;
  }
  fuzz::Require(look.error.empty(), "a look and an error", look.error);
  // Only finiteness is required, so a component of 2.0 or -1.0 passes; the entry's name goes into
  // the abort message.
  for (const auto& [name, c] : look.value->palette) {
    fuzz::Require(std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a),
                  "a palette colour that is not finite", name);
  }
  return 0;
}
