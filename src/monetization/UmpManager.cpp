/*
 * Runs two consent flows over the same service. The start step goes from the status update to the
 * form and on to the next scene, and its callbacks hold a Ref because the component may go before
 * an answer comes. The privacy choices are static, need no component and report through a
 * callback. Both raise s_FormShowing just before a form shows and clear it on the answer.
 */
#include "monetization/UmpManager.h"

#include "engine/Log.h"
#include "monetization/AdsManager.h"
#include "scene/SceneManager.h"
#include "services/Services.h"

using engine::Log;
using engine::services::ConsentForm;
using engine::services::ConsentRequestParameters;
using engine::services::ConsentStatus;
using engine::services::DebugGeography;
using engine::services::FormError;
using engine::services::Services;

namespace {
std::string ErrorText(const FormError& e) { return e.message + " (code " + std::to_string(e.code) + ")"; }
}  // namespace

ConsentRequestParameters UmpManager::ConsentRequest() {
  ConsentRequestParameters request;
  request.tagForUnderAgeOfConsent = false;
  request.debug.geography = DebugGeography::EEA;
  request.debug.testDeviceHashedIds = {"", Services::consentTestDeviceId()};
  return request;
}

void UmpManager::LoadSplash() {
  // Several paths can arrive here, among them the reload after an answered form, so only the first
  // call loads the scene.
  if (m_SplashLoaded) return;
  m_SplashLoaded = true;
  engine::SceneManager::LoadScene("Splash");
}

void UmpManager::Start() {
  engine::Ref<UmpManager> self(this);
  Services::consent().Update(ConsentRequest(), [self](std::optional<FormError> error) {
    if (UmpManager* me = self.Get()) me->OnConsentInfoUpdated(error);
  });
}

// The status is looked at before the error: a player whose consent is already settled goes on even
// when the update failed, and that error is not logged.
void UmpManager::OnConsentInfoUpdated(const std::optional<FormError>& error) {
  const ConsentStatus status = Services::consent().consentStatus();
  if (status == ConsentStatus::Obtained || status == ConsentStatus::NotRequired) {
    LoadSplash();
    return;
  }
  if (error) {
    LoadSplash();
    Log::Error("Consent information update failed: " + ErrorText(*error));
    return;
  }
  if (Services::consent().IsConsentFormAvailable()) {
    LoadForm();
    return;
  }
  // Nothing to show and nothing obtained: the game goes on without asking.
  Log::Info(std::string("Consent status ") + engine::services::ToString(status) +
            " without a consent form; going on to Splash");
  LoadSplash();
}

void UmpManager::LoadForm() {
  engine::Ref<UmpManager> self(this);
  Services::consent().LoadForm([self](std::shared_ptr<ConsentForm> form, std::optional<FormError> error) {
    UmpManager* me = self.Get();
    if (!me) return;
    if (error) {
      me->LoadSplash();
      Log::Error("Consent form failed to load: " + ErrorText(*error));
      return;
    }
    // The member keeps the form alive while it is shown, and afterwards holds the reloaded one.
    me->_consentForm = std::move(form);
    const ConsentStatus status = Services::consent().consentStatus();
    // After a reload the status normally is no longer Required, so the new form is only stored and
    // the LoadSplash below does nothing more.
    if (status == ConsentStatus::Required && me->_consentForm) {
      s_FormShowing = true;
      if (AdsManager* ads = AdsManager::Instance()) ads->HideBannersUnderConsentForm();
      // The flag is static and is cleared before the Ref is tested, so it falls even when the
      // component has gone.
      me->_consentForm->Show([self](std::optional<FormError> shown) {
        s_FormShowing = false;
        if (UmpManager* m = self.Get()) m->OnFormShown(shown);
      });
      return;
    }
    Log::Info(std::string("Consent form loaded with status ") + engine::services::ToString(status) +
              "; going on to Splash");
    me->LoadSplash();
  });
}

void UmpManager::ShowPrivacyOptions(std::function<void()> done) {
  if (s_Asking) return;
  s_Asking = true;
  // Each way out of the flow goes through finish. It clears s_Asking before calling done, so done
  // itself may ask again.
  auto finish = [done] {
    s_Asking = false;
    if (done) done();
  };
  // Reset comes before the update, so that the earlier answer is forgotten and the status can
  // become Required again.
  Services::consent().Reset();
  Services::consent().Update(ConsentRequest(), [finish](std::optional<FormError> error) {
    engine::services::ConsentInformation& consent = Services::consent();
    if (error) {
      Log::Error("Consent information update failed: " + ErrorText(*error));
      finish();
      return;
    }
    if (consent.consentStatus() != ConsentStatus::Required || !consent.IsConsentFormAvailable()) {
      Log::Info(std::string("Privacy choices: consent status ") + engine::services::ToString(consent.consentStatus()) +
                ", nothing to ask");
      finish();
      return;
    }
    consent.LoadForm([finish](std::shared_ptr<ConsentForm> form, std::optional<FormError> loadError) {
      if (loadError || !form) {
        if (loadError) Log::Error("Consent form failed to load: " + ErrorText(*loadError));
        finish();
        return;
      }
      s_FormShowing = true;
      if (AdsManager* ads = AdsManager::Instance()) ads->HideBannersUnderConsentForm();
      // No member holds this form, so the callback captures it to keep it alive until the answer.
      form->Show([form, finish](std::optional<FormError> shown) {
        s_FormShowing = false;
        if (shown) Log::Error("Consent form failed: " + ErrorText(*shown));
        finish();
      });
    });
  });
}

void UmpManager::OnFormShown(const std::optional<FormError>& error) {
  if (error) {
    LoadSplash();
    Log::Error("Consent form failed: " + ErrorText(*error));
    return;
  }
  // A fresh form for later (the privacy settings), then on.
  LoadForm();
  LoadSplash();
}
