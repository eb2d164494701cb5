#pragma once
// The consent step, the game's first scene: asks the consent service whether consent is needed,
// shows the form when it is, then loads "Splash". Every outcome ends in "Splash", errors (logged)
// and the outcomes with nothing left to ask included, so a player never stays on this scene.
// While its form is up no ad comes over it (formShowing(): the ads front holds its app-open ad and
// its banners until the form is answered).

#include <functional>
#include <memory>

#include "engine/Component.h"
#include "services/Consent.h"

class UmpManager : public engine::Component {
 public:
  std::shared_ptr<engine::services::ConsentForm> _consentForm;

  void Start() override;
  // The step's form goes with it: nothing waits on it any more.
  void OnDestroy() override { s_FormShowing = false; }

  // The request the step sends: no under-age tag; debug geography EEA with the test devices "" and
  // the settings' consent test device.
  static engine::services::ConsentRequestParameters ConsentRequest();

  // True from the form's show to its answer.
  static bool formShowing() { return s_FormShowing; }

  // The player's privacy choices (the settings' "PRIVACY CHOICES"): the consent given is
  // forgotten and asked for again with the same request and form as at the first start, without a
  // scene change. `done` once answered, or when there is nothing to ask (errors logged). A call
  // while one is under way does nothing.
  static void ShowPrivacyOptions(std::function<void()> done = {});

 private:
  void OnConsentInfoUpdated(const std::optional<engine::services::FormError>& error);
  void LoadForm();
  void OnFormShown(const std::optional<engine::services::FormError>& error);
  // Loads "Splash" once: a form reloaded for later does not load it again.
  void LoadSplash();
  bool m_SplashLoaded = false;
  static inline bool s_FormShowing = false;
  static inline bool s_Asking = false;  // privacy choices under way
};
