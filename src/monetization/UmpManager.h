#pragma once
// The consent step, the game's first scene: asks the consent service whether consent is needed,
// shows the form when it is, then loads "Splash". Every outcome ends in "Splash", errors (logged)
// and the outcomes with nothing left to ask included, so a player never stays on this scene.

#include <memory>

#include "engine/Component.h"
#include "services/Consent.h"

class UmpManager : public engine::Component {
 public:
  std::shared_ptr<engine::services::ConsentForm> _consentForm;

  void Start() override;

  // The request the step sends: no under-age tag; debug geography EEA with the test devices "" and
  // the settings' consent test device.
  static engine::services::ConsentRequestParameters ConsentRequest();

 private:
  void OnConsentInfoUpdated(const std::optional<engine::services::FormError>& error);
  void LoadForm();
  void OnFormShown(const std::optional<engine::services::FormError>& error);
  // Loads "Splash" once: a form reloaded for later does not load it again.
  void LoadSplash();
  bool m_SplashLoaded = false;
};
