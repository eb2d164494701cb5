// The look file, read as the game reads it (Look::FromJsonFile): a look, or an exception with one
// error line naming the file.

#include <cstdint>
#include <stdexcept>
#include <string>

#include "Contract.h"
#include "TempFile.h"
#include "graphics/Look.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  const std::string path = fuzz::WriteTemp("look.json", data, size);
  try {
    const engine::Look look = engine::Look::FromJsonFile(path);
    (void)look;
  } catch (const std::exception& e) {
    fuzz::RequireErrorLine(e.what(), path);
  }
  return 0;
}
