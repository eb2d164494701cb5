#pragma once
// What the offline services put on the phone's screen besides ads: the consent form, the review
// panel and the toast. The window draws them (serviceui/ServiceViews.h) and its buttons answer
// through Accept / Close; where nobody can tap (headless runs, the bot) forms answer by themselves
// after a short delay. State only; main thread.

#include <functional>
#include <optional>
#include <string>

namespace engine::services {

class ServiceScreen {
 public:
  // True: forms wait for the player's tap (the window); false: they answer by themselves.
  static void SetWaitsForPlayer(bool waits);
  static bool waitsForPlayer();

  static bool consentFormUp();
  // The player accepts the consent form (its button, or by itself headless).
  static void AcceptConsent();
  static bool reviewPanelUp();
  // The player closes the review panel.
  static void CloseReview();
  // The toast on screen now, if any.
  static std::optional<std::string> toast();

  // Used by the offline services.
  static void OpenConsentForm(std::function<void()> accepted, double autoAcceptSeconds);
  static void OpenReviewPanel(std::function<void()> closed, double autoCloseSeconds);
  static void ShowToast(std::string text, double seconds);
  static void Reset();
};

}  // namespace engine::services
