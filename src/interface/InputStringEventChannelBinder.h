#pragma once
// Two-way binder between the input field on its own object and a string channel (the player's
// name). Every keystroke is raised on the channel; a text raised by someone else is put into the
// field and raised once more, so every other listener hears it.
//
// m_Last_val is the echo guard: the handler stops at once for the text it saw last (exact byte
// equality). Setting the field's text and raising the channel both call the handler again, which
// stops there.
//
// When an edit ends, and m_UseValidateOnSubmit is set, the final text is matched against
// m_RegexPatternSO; a text that does not match invokes m_OnInvalid. Validation neither stops nor
// undoes the value, which was raised already.
//
// When enabled: m_Last_val takes the field's text, the handler joins the field's value-changed
// event, Validate its end-of-edit event, and the handler is subscribed to the channel through its
// list property (a cached channel with m_RaiseOnSubChange set replays its text now, which may set
// the field). When disabled all three are left. Main thread only.

#include <string>

#include "core/BehaviourComponent.h"
#include "core/EventChannels.h"
#include "core/RegexSO.h"
#include "engine/Operations.h"
#include "interface/GenericEventChannelBinder.h"
#include "ui/InputField.h"

namespace Vorning {

class InputStringEventChannelBinder : public BehaviourComponent<engine::InputField> {
 public:
  // Designer.
  engine::Ref<StringEventChannelSO> m_StringEventChannelSO;
  bool m_UseValidateOnSubmit = false;
  engine::Ref<RegexSO> m_RegexPatternSO;
  engine::ResponseList m_OnInvalid;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnValueChanged(std::string value);
  void Validate(const std::string& value);

  std::string m_Last_val;
  detail::BoundChannel<StringEventChannelSO> m_Bound;
  engine::Ref<engine::InputField> m_Listened;  // the field the handlers were added to
  int m_ChangeListener = 0;
  int m_EndEditListener = 0;
};

}  // namespace Vorning
