#pragma once
// The service bootstrap: checks (and would fix) what the analytics and remote-configuration
// services depend on, asynchronously, and hands out the default app instance. The offline check
// answers with the settings' "bootstrap.status" (Available by default) on a later frame.

#include <string>

#include "services/Task.h"

namespace engine::services {

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdating,
  UnavailableUpdaterequired,
  UnavailableOther,
};
// "Available", "UnavailableDisabled", ... as the settings and the log name them.
const char* ToString(DependencyStatus status);
std::optional<DependencyStatus> DependencyStatusFromName(std::string_view name);

struct AppInstance {
  std::string name = "[DEFAULT]";
};

class ServiceBootstrap {
 public:
  virtual ~ServiceBootstrap() = default;
  virtual Task<DependencyStatus> CheckAndFixDependenciesAsync() = 0;
  virtual const AppInstance& DefaultInstance() = 0;
};

}  // namespace engine::services
