#pragma once
// The rate prompt: after a chosen number of levels the player is asked once to rate the game with
// one to five stars. Four or five stars lead on to the store's in-app review; every rating goes to
// both analytics services as "rate_" + the stars, and "Rated" = 1 means the prompt never opens
// again.
//
// RateUs sits on an object that stays active while the prompt may show (the results screen, say);
// its panel is another object (usually a child) that it opens and hides. Each time RateUs is
// enabled it opens the panel when nothing is rated yet and the stored level index ("Demo_Levels")
// is Data_Tallowick::showPanelAtLevel + 1 (the level fixed by RemoteAbTestingController); at any
// other level the panel is left as it is. The star buttons call Rate(stars) (operation "Rate").
//
// Rate(stars): the idle animation stops, the pointer hides, the first `stars` stars show and none
// can be tapped again; 4 or 5 stars start the review (ShowPlayStoreRateUs); the panel hides 0.5 s
// later (game time); "rate_<stars>" goes to event analytics (when the service bootstrap exists) and
// to game analytics as a design event; "Rated" = 1 is stored.
//
// The review: a review-flow request at once (its info kept when it succeeds), and 1 s later the
// launch (with the kept info, else after a second request which, failing, opens the store page);
// a failed launch opens the store page. The store page (RateUsSO's link) opens at most once per
// review started: a forced request that failed has opened it already, and the launch without an
// info that fails after it does not open it a second time.
//
// Timed calls and routines run on this component's object: it must stay active while the review
// goes on (the panel may hide). Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "services/Review.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

namespace Vorning {

class RateUsSO;

class RateUs : public engine::Component {
 public:
  static constexpr const char* kRatedKey = "Rated";
  static constexpr const char* kLevelKey = "Demo_Levels";
  static constexpr const char* kEventPrefix = "rate_";

  // Designer.
  engine::Ref<engine::Animator> StarsAnimator;         // the stars' idle animation; off once rated
  engine::Ref<engine::GameObject> RateUsPanel;         // the prompt panel
  engine::Ref<engine::GameObject> Pointer;             // the hint over the stars; hidden once rated
  std::vector<engine::Ref<engine::GameObject>> Stars;  // the filled stars, first star first
  engine::Ref<RateUsSO> m_StorePage;  // opens the store page; without one its link is opened directly

  // The star buttons (operation "Rate", argument 1 to 5).
  void Rate(int Index);
  // Starts the review launch at once (operation "RateAndReview", for UI binding).
  void RateAndReview();
  // The review request now and its launch 1 s later (operation "ShowPlayStoreRateUs").
  void ShowPlayStoreRateUs();
  // Timed calls of Rate and ShowPlayStoreRateUs.
  void HidePanel();
  void WaitForRatePanel();

  // Whether the prompt opens now: not rated, and the stored level index is the chosen level + 1.
  static bool ShouldShow();
  // The event both services get for `stars`: "rate_3".
  static std::string EventName(int stars);

  void OnEnable() override;

 private:
  engine::Routine RequestReview(bool force);
  engine::Routine LaunchReview();
  // The end of a review-flow request.
  void TakeRequest(const engine::services::ReviewInfoOperation& request, bool force);
  // The store page, unless the review under way has opened it already.
  void OpenStorePage();

  std::optional<engine::services::ReviewInfo> _playReviewInfo;
  bool m_StorePageOpened = false;  // by the review under way
};

}  // namespace Vorning
