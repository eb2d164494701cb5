#pragma once
// A field the player types into. A press on it selects it and starts editing; typed text goes in
// at the end, Backspace removes the last character. Every edit (and every SetText that changes
// the text) invokes onValueChanged once with the new text. Editing ends with Enter, with a press
// anywhere else, or with DeactivateInputField; Escape ends it too and puts back the text it had
// when editing began. onEndEdit gets the final text. Edits are traced as
// {"event": "input", "text": ...} and ends as {"event": "endEdit", "text": ...}.

#include <string>

#include "engine/Operations.h"
#include "ui/Selectable.h"

namespace engine {

class Text;

enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric, Name };

class InputField : public Selectable,
                   public ISelectHandler,
                   public IDeselectHandler,
                   public ITextInputHandler {
 public:
  ResponseListT<std::string> onValueChanged;
  ResponseListT<std::string> onEndEdit;
  // Shows the text (with a caret while editing).
  Ref<Text> textComponent;
  // Shown while the text is empty.
  Ref<Graphic> placeholder;
  ContentType contentType = ContentType::Standard;
  // Characters at most (code points); 0 for no limit.
  int characterLimit = 0;
  bool readOnly = false;

  const std::string& text() const { return m_Text; }
  void SetText(std::string text);
  void SetTextWithoutNotify(std::string text);
  bool isFocused() const { return m_Focused; }
  void ActivateInputField();
  void DeactivateInputField();

  void OnPointerDown(PointerEventData& e) override;
  void OnSelect() override;
  void OnDeselect() override;
  void OnTextInput(const std::string& text) override;
  void OnKey(Key key) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  // The text with what the content type and limit do not allow removed.
  std::string Validate(const std::string& text) const;
  void Set(std::string text, bool notify);
  void EndEdit(bool restore);
  void UpdateLabel();
  std::string m_Text;
  std::string m_TextAtStart;
  bool m_Focused = false;
};

}  // namespace engine
