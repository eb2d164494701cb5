// The settings file: Settings::LoadFile takes the whole file or nothing (the settings before stay
// as they were), and each service's section (application, ads) is taken or refused with one
// error line naming the file.

#include <cstdint>
#include <string>

#include "Contract.h"
#include "TempFile.h"
#include "services/Application.h"
#include "services/Services.h"
#include "services/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  const nlohmann::json before = {{"application", {{"deviceModel", "Before"}}}};
  engine::Settings::Set(before, "before.json");
  const std::string path = fuzz::WriteTemp("settings.json", data, size);
  std::string error;
  if (!engine::Settings::LoadFile(path, &error)) {
    fuzz::RequireErrorLine(error, path);
    fuzz::Require(engine::Settings::Root() == before && engine::Settings::source() == "before.json",
                  "a refused settings file changed the settings");
    return 0;
  }
  fuzz::Require(engine::Settings::Root().is_object(), "settings that are not an object");
  engine::Application::Reset();
  engine::services::Services::Reset();
  error.clear();
  if (!engine::services::Services::Configure(&error)) fuzz::RequireErrorLine(error, path);
  error.clear();
  if (!engine::Application::ApplySettings(&error)) fuzz::RequireErrorLine(error, path);
  engine::Application::Reset();
  engine::services::Services::Reset();
  return 0;
}
