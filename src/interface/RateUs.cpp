/*
 * Runs the rating prompt from opening the panel to the in-app review or store page. Rate records
 * the rating and, for high ones, starts two routines a second apart: RequestReview tries to fill
 * _playReviewInfo, and LaunchReview uses it or asks again. Both hand their request to TakeRequest,
 * and failures that need a fallback meet in OpenStorePage, where m_StorePageOpened lets one
 * through per review.
 */
#include "interface/RateUs.h"

#include <string>

#include "animation/Animator.h"
#include "core/RateUsSO.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Operations.h"
#include "monetization/Data_Tallowick.h"
#include "monetization/firebasecall.h"
#include "prefs/Prefs.h"
#include "services/Analytics.h"
#include "services/Application.h"
#include "services/Services.h"
#include "ui/Button.h"

namespace Vorning {

using engine::services::ReviewErrorCode;
using engine::services::Services;

namespace {
// "HidePanel" and "WaitForRatePanel" are also the strings passed to Invoke below, so rename them
// together.
[[maybe_unused]] const bool kOps = engine::Operations::Define<RateUs>({
    {"Rate", &RateUs::Rate},
    {"RateAndReview", &RateUs::RateAndReview},
    {"ShowPlayStoreRateUs", &RateUs::ShowPlayStoreRateUs},
    {"HidePanel", &RateUs::HidePanel},
    {"WaitForRatePanel", &RateUs::WaitForRatePanel},
});

// The level picked on the selection screen for the next game scene (-1 for none); only logged.
constexpr const char* kTempLevelKey = "tempLevel";
}  // namespace

bool RateUs::ShouldShow() {
  if (engine::Prefs::GetInt(kRatedKey, 0) != 0) return false;
  // With showPanelAtLevel at 4, only a stored level of 5 opens the panel; a missing level counts
  // as 0.
  return engine::Prefs::GetInt(kLevelKey, 0) == Data_Tallowick::showPanelAtLevel + 1;
}

std::string RateUs::EventName(int stars) { return kEventPrefix + std::to_string(stars); }

void RateUs::OnEnable() {
  engine::Log::Info("temp level " + std::to_string(engine::Prefs::GetInt(kTempLevelKey, -1)));
  engine::Log::Info("show panel at level " + std::to_string(Data_Tallowick::showPanelAtLevel));
  engine::Log::Info(" demo level " + std::to_string(engine::Prefs::GetInt(kLevelKey, 0)));
  if (!ShouldShow()) return;
  if (engine::GameObject* panel = RateUsPanel.Get()) panel->SetActive(true);
}

void RateUs::Rate(int Index) {
  if (engine::Animator* animator = StarsAnimator.Get()) animator->SetEnabled(false);
  if (engine::GameObject* pointer = Pointer.Get()) pointer->SetActive(false);
  for (std::size_t i = 0; i < Stars.size(); ++i) {
    engine::GameObject* star = Stars[i].Get();
    if (!star) continue;
    // Index counts from one and i from zero, so a rating of 3 shows stars 0, 1 and 2 and hides the
    // rest.
    star->SetActive(static_cast<int>(i) < Index);
    if (auto* button = star->GetComponentInParent<engine::Button>()) button->SetEnabled(false);
  }
  if (Index > 3) ShowPlayStoreRateUs();
  Invoke("HidePanel", 0.5f);
  const std::string event = EventName(Index);
  if (firebasecall* bootstrap = firebasecall::Instance()) bootstrap->Event(event);
  Services::gameAnalytics().NewDesignEvent(event);
  // Stored for low ratings too, and without waiting for the review, so a failed review does not
  // bring the prompt back.
  engine::Prefs::SetInt(kRatedKey, 1);
}

void RateUs::HidePanel() {
  if (engine::GameObject* panel = RateUsPanel.Get()) panel->SetActive(false);
}

void RateUs::ShowPlayStoreRateUs() {
  // Cleared before any routine starts, so that this review may open the store page once even if an
  // earlier one did.
  m_StorePageOpened = false;
  StartRoutine(RequestReview(false));
  Invoke("WaitForRatePanel", 1.0f);
}

void RateUs::WaitForRatePanel() { StartRoutine(LaunchReview()); }

void RateUs::RateAndReview() {
  m_StorePageOpened = false;
  StartRoutine(LaunchReview());
}

engine::Routine RateUs::RequestReview(bool force) {
  auto request = Services::review().RequestReviewFlow();
  co_await request;
  TakeRequest(*request, force);
}

void RateUs::TakeRequest(const engine::services::ReviewInfoOperation& request, bool force) {
  if (request.error == ReviewErrorCode::NoError) {
    _playReviewInfo = request.GetResult();
    return;
  }
  // Without force the failure is only logged: _playReviewInfo stays empty, which makes
  // LaunchReview request again with force set.
  engine::Log::Info(std::string("Review flow request failed: ") + engine::services::ToString(request.error));
  if (force) OpenStorePage();
}

engine::Routine RateUs::LaunchReview() {
  // Also taken when the first request has not finished within its second.
  if (!_playReviewInfo) {
    auto request = Services::review().RequestReviewFlow();
    co_await request;
    TakeRequest(*request, true);
  }
  auto launch = Services::review().LaunchReviewFlow(_playReviewInfo);
  co_await launch;
  // An info serves one launch, whatever its outcome; the next review requests a new one.
  _playReviewInfo.reset();
  if (launch->error != ReviewErrorCode::NoError) {
    engine::Log::Info(std::string("Review flow launch failed: ") + engine::services::ToString(launch->error));
    OpenStorePage();
  }
}

void RateUs::OpenStorePage() {
  if (m_StorePageOpened) return;
  m_StorePageOpened = true;
  if (RateUsSO* page = m_StorePage.Get()) {
    page->Play();
  } else {
    engine::Application::OpenURL(RateUsSO::StoreLink());
  }
}

}  // namespace Vorning
