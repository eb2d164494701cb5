/*
 * Keeps an input field and a string channel on the same text. Field edits and channel raises both
 * enter OnValueChanged, which passes new text to both sides and ends the echo through m_Last_val.
 * Validate runs apart from that path, when an edit ends.
 */
#include "interface/InputStringEventChannelBinder.h"

#include "engine/GameObject.h"
#include "engine/Log.h"

namespace Vorning {

void InputStringEventChannelBinder::Awake() {
  BehaviourComponent::Awake();
  if (!m_Component) {
    detail::ReportMissing("InputStringEventChannelBinder", gameObject(), "InputField on its own object");
  }
}

void InputStringEventChannelBinder::OnEnable() {
  if (engine::InputField* field = m_Component.Get()) {
    // Read before Bind, so a text replayed while subscribing is compared with what the field shows
    // now.
    m_Last_val = field->text();
    m_Listened = field;
    m_ChangeListener =
        field->onValueChanged.AddListener([this](std::string value) { OnValueChanged(value); });
    m_EndEditListener = field->onEndEdit.AddListener([this](std::string value) { Validate(value); });
  }
  if (!m_Bound.Bind(m_StringEventChannelSO, Handler(this, &InputStringEventChannelBinder::OnValueChanged))) {
    detail::ReportMissing("InputStringEventChannelBinder", gameObject(), "channel (m_StringEventChannelSO)");
  }
}

void InputStringEventChannelBinder::OnDisable() {
  // Uses the remembered field, not m_Component, because the listener numbers belong to the field
  // that issued them.
  if (engine::InputField* field = m_Listened.Get()) {
    field->onValueChanged.RemoveListener(m_ChangeListener);
    field->onEndEdit.RemoveListener(m_EndEditListener);
  }
  m_Listened = nullptr;
  m_ChangeListener = m_EndEditListener = 0;
  m_Bound.Unbind(Handler(this, &InputStringEventChannelBinder::OnValueChanged));
}

void InputStringEventChannelBinder::OnValueChanged(std::string value) {
  if (value == m_Last_val) return;
  // Stored before the calls below: when "Bo" follows "B", the nested calls compare "Bo" with "Bo"
  // and return instead of recursing.
  m_Last_val = value;
  // Each of these calls back into this handler, which now stops at the guard.
  if (engine::InputField* field = m_Component.Get()) field->SetText(value);
  if (StringEventChannelSO* channel = m_StringEventChannelSO.Get()) channel->RaiseEvent(value);
}

void InputStringEventChannelBinder::Validate(const std::string& value) {
  if (!m_UseValidateOnSubmit) return;
  const RegexSO* pattern = m_RegexPatternSO.Get();
  if (!pattern) {
    detail::ReportMissing("InputStringEventChannelBinder", gameObject(),
                          "pattern (m_RegexPatternSO) to validate with");
    return;
  }
  if (!pattern->IsMatch(value)) m_OnInvalid.Invoke();
}

}  // namespace Vorning
