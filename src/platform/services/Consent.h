#pragma once
// The consent service: a consent-information update with request parameters, the consent status,
// whether a form is available, loading a form and showing it. Outcomes come from the settings'
// "consent" section; every completion arrives on a later frame. A shown form is a panel with an
// accept button in the window (services/ServiceScreen.h); headless it is accepted after
// "consent.acceptSeconds". Accepting makes the status Obtained.
//
// Obtained consent is kept for the next runs, as the phone's consent library keeps it on the
// device: in a small file beside the preferences store (Services::KeepConsentAt), so a returning
// player's update answers Obtained at once and no form is shown. Reset() forgets it.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::services {

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };
const char* ToString(ConsentStatus status);

struct FormError {
  int code = 0;
  std::string message;
};

enum class DebugGeography { Disabled, EEA, NotEEA };

struct ConsentDebugSettings {
  DebugGeography geography = DebugGeography::Disabled;
  std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
  bool tagForUnderAgeOfConsent = false;
  ConsentDebugSettings debug;
};

class ConsentForm {
 public:
  virtual ~ConsentForm() = default;
  // `done` gets an error, or none once the player has answered and the form is gone.
  virtual void Show(std::function<void(std::optional<FormError>)> done) = 0;
};

class ConsentInformation {
 public:
  virtual ~ConsentInformation() = default;
  virtual void Update(const ConsentRequestParameters& request,
                      std::function<void(std::optional<FormError>)> done) = 0;
  virtual ConsentStatus consentStatus() const = 0;
  virtual bool IsConsentFormAvailable() const = 0;
  virtual void LoadForm(std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)> done) = 0;
  // Forgets the consent given, here and in what is kept for the next runs: the next update asks
  // again.
  virtual void Reset() = 0;
};

}  // namespace engine::services
