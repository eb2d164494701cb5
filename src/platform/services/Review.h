#pragma once
// The in-app review service: request a review flow (an operation giving an error code and, on
// success, a review info), then launch it with that info (an operation giving an error code).
// Operations are engine::AsyncOperation, so a routine can `co_await` them; they finish on a later
// frame. In the window a launch shows a small review panel (services/ServiceScreen.h); outcomes
// come from the settings' "review" section.

#include <memory>
#include <optional>
#include <string>

#include "engine/Routine.h"

namespace engine::services {

enum class ReviewErrorCode {
  NoError = 0,
  PlayStoreNotFound = 1,
  ErrorRequestingFlow = 2,
  ErrorLaunchingFlow = 3
};
const char* ToString(ReviewErrorCode code);
std::optional<ReviewErrorCode> ReviewErrorCodeFromName(std::string_view name);

struct ReviewInfo {
  std::string token;
};

struct ReviewOperation : AsyncOperation {
  ReviewErrorCode error = ReviewErrorCode::NoError;
};
struct ReviewInfoOperation : ReviewOperation {
  std::optional<ReviewInfo> result;
  std::optional<ReviewInfo> GetResult() const { return result; }
};

class ReviewService {
 public:
  virtual ~ReviewService() = default;
  virtual std::shared_ptr<ReviewInfoOperation> RequestReviewFlow() = 0;
  // `info` may be empty (a failed request); the launch then fails.
  virtual std::shared_ptr<ReviewOperation> LaunchReviewFlow(const std::optional<ReviewInfo>& info) = 0;
};

}  // namespace engine::services
