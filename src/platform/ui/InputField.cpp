/*
 * Keeps the text of a one-line field and its editing state, and reports changes. Typed characters
 * and SetText are filtered by Allowed and end in Set, which stores the text, refreshes the label
 * and then notifies. Focus follows the event system's selection: ActivateInputField selects the
 * object first and starts editing when OnSelect calls it again, while Enter, Escape, deselection
 * and disabling all finish in EndEdit.
 */
#include "ui/InputField.h"

#include "ui/EventSystem.h"
#include "ui/Font.h"
#include "ui/Graphic.h"
#include "ui/Text.h"
#include "ui/UiTrace.h"

namespace engine {

namespace {

bool IsAsciiLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }

// Whether `c` may follow `current` in a field of this type.
bool Allowed(ContentType type, const std::u32string& current, char32_t c) {
  if (c < 0x20 || c == 0x7F) return false;  // control characters: the field is one line
  switch (type) {
    case ContentType::Standard: return true;
    // The sign is accepted only as the first character, so "5-" keeps just "5".
    case ContentType::IntegerNumber: return IsDigit(c) || (c == '-' && current.empty());
    case ContentType::DecimalNumber:
      return IsDigit(c) || (c == '-' && current.empty()) ||
             (c == '.' && current.find(U'.') == std::u32string::npos);
    case ContentType::Alphanumeric: return IsAsciiLetter(c) || IsDigit(c);
    case ContentType::Name: return c == ' ' || c == '\'' || c == '-' || IsAsciiLetter(c) || c > 0x7F;
  }
  return true;
}

}  // namespace

// Each character is tested against what was kept so far, not against the input: "a-5" as an
// integer gives "-5". Dropped characters do not count towards the limit.
std::string InputField::Validate(const std::string& text) const {
  std::u32string out;
  for (char32_t c : DecodeUtf8(text)) {
    if (characterLimit > 0 && static_cast<int>(out.size()) >= characterLimit) break;
    if (Allowed(contentType, out, c)) out.push_back(c);
  }
  return EncodeUtf8(out);
}

void InputField::SetText(std::string text) { Set(Validate(text), true); }
void InputField::SetTextWithoutNotify(std::string text) { Set(Validate(text), false); }

void InputField::Set(std::string text, bool notify) {
  // Setting the same text notifies nobody, but still brings the label up to date.
  if (text == m_Text) {
    UpdateLabel();
    return;
  }
  m_Text = std::move(text);
  UpdateLabel();
  if (!notify) return;
  TraceUi("input", gameObject(), {{"text", m_Text}});
  onValueChanged.Invoke(m_Text);
}

void InputField::ActivateInputField() {
  if (!IsInteractable()) return;
  EventSystem& events = EventSystem::Of(world());
  if (events.selectedGameObject() != &gameObject()) {
    events.SetSelectedGameObject(&gameObject());  // comes back through OnSelect
    return;
  }
  // A second activation while editing must not replace m_TextAtStart, which Escape puts back.
  if (m_Focused) return;
  m_Focused = true;
  m_TextAtStart = m_Text;
  UpdateLabel();
}

void InputField::DeactivateInputField() { EndEdit(false); }

void InputField::EndEdit(bool restore) {
  if (!m_Focused) return;
  // Restoring goes through Set, so onValueChanged fires if the text had changed, before onEndEdit.
  if (restore) Set(m_TextAtStart, true);
  // Cleared before the selection is dropped: the OnDeselect that follows enters EndEdit again and
  // must return at the top, or onEndEdit would fire twice.
  m_Focused = false;
  UpdateLabel();
  EventSystem& events = EventSystem::Of(world());
  // If the selection has already moved to another object, it is left there.
  if (events.selectedGameObject() == &gameObject()) events.SetSelectedGameObject(nullptr);
  TraceUi("endEdit", gameObject(), {{"text", m_Text}});
  onEndEdit.Invoke(m_Text);
}

void InputField::OnPointerDown(PointerEventData& e) { Selectable::OnPointerDown(e); }

void InputField::OnSelect() { ActivateInputField(); }
void InputField::OnDeselect() { EndEdit(false); }

void InputField::OnTextInput(const std::string& text) {
  if (!m_Focused || readOnly) return;
  // One edit per character, as if typed one by one.
  for (char32_t c : DecodeUtf8(text)) {
    // Read again for each character, because a listener of onValueChanged may have changed the
    // text.
    std::u32string current = DecodeUtf8(m_Text);
    if (characterLimit > 0 && static_cast<int>(current.size()) >= characterLimit) return;
    if (!Allowed(contentType, current, c)) continue;
    current.push_back(c);
    Set(EncodeUtf8(current), true);
  }
}

void InputField::OnKey(Key key) {
  if (!m_Focused) return;
  switch (key) {
    case Key::Backspace:
      if (!readOnly && !m_Text.empty()) {
        std::u32string current = DecodeUtf8(m_Text);
        // Removes a whole code point; cutting the last byte of the UTF-8 string could split a
        // character.
        current.pop_back();
        Set(EncodeUtf8(current), true);
      }
      break;
    case Key::Enter: EndEdit(false); break;
    case Key::Escape: EndEdit(true); break;
    default: break;
  }
}

void InputField::OnEnable() {
  Selectable::OnEnable();
  UpdateLabel();
}

void InputField::OnDisable() {
  EndEdit(false);
  Selectable::OnDisable();
}

// The caret is added to the label alone and never enters m_Text. The placeholder is hidden through
// its renderer alpha, and stays hidden in an empty field while it is being edited.
void InputField::UpdateLabel() {
  if (Text* t = textComponent.Get()) t->SetText(m_Focused ? m_Text + "|" : m_Text);
  if (Graphic* p = placeholder.Get()) p->SetRendererAlpha(m_Text.empty() && !m_Focused ? 1.0f : 0.0f);
}

}  // namespace engine
