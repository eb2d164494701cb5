/*
 * Formats a raised value through the binder's template and writes the result into its text
 * element. The handlers all end in detail::ShowInText, the int binder directly and the others
 * through Show. Each binder passes its own m_Reported, so one binder's error does not silence
 * another's.
 */
#include "interface/TextBinders.h"

#include "core/TypeName.h"
#include "engine/Log.h"

namespace Vorning {

namespace detail {

void ReportMissing(const std::string& binder, const engine::GameObject& object, const std::string& what) {
  engine::Log::Error(binder + " on '" + object.name() + "' has no " + what + ".");
}

void ShowInText(const engine::Ref<engine::Text>& text, const std::string& tmpl, const TemplateValue& value,
                const engine::Component& binder, std::string& reported) {
  engine::Text* element = text.Get();
  if (!element) return;
  std::string error;
  std::optional<std::string> shown = FormatTemplate(tmpl, value, &error);
  if (!shown) {
    // `reported` holds only the last failing template and is not cleared by a success. Failing
    // templates A, A, B, A therefore log three times.
    if (reported != tmpl) {
      reported = tmpl;
      engine::Log::Error(ShortTypeName(typeid(binder)) + " on '" + binder.gameObject().name() +
                         "': template '" + tmpl + "' does not format: " + error + ".");
    }
    return;
  }
  element->SetText(std::move(*shown));
}

}  // namespace detail

void TextIntEventChannelBinder::OnEventRaised(std::int32_t param) {
  detail::ShowInText(m_Component, m_Template, param, *this, m_Reported);
}

void TxtFloatEventChannelBinder::OnEventRaised(float param) { Show(param); }

void TxtStringEventChannelBinder::OnEventRaised(std::string param) { Show(std::move(param)); }

// The plain text conversion goes in as text, so a number format inside the template has no effect.
void TxtIFormattableChannelBinder::OnEventRaised(Formattable param) { Show(param.ToString()); }

}  // namespace Vorning
