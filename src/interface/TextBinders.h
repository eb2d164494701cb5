#pragma once
// The text binders: one-way binders that write each value raised on their channel into the text
// element on their own object, put into m_Template ("{0}" on creation; the designer may put text
// around the placeholder or a number format inside it, "Level {0}", "{0:N0}", see
// ui/CompositeFormat.h). A template that does not format is reported once in the platform log and
// leaves the text as it was.
//
//   TextIntEventChannelBinder    an int channel; the number itself is formatted
//   TxtFloatEventChannelBinder   a float channel; the number itself is formatted (plain: "0.45")
//   TxtStringEventChannelBinder  a string channel; skips the update once its text is destroyed
//   TxtIFormattableChannelBinder a formattable channel; formats the value's plain text, so a
//                                number format has no effect
//
// All subscribe when enabled and unsubscribe when disabled through the channel's list property, so
// a cached channel with m_RaiseOnSubChange set shows its last value as soon as the binder is
// enabled. Main thread only.

#include <cstdint>
#include <string>

#include "core/BehaviourComponent.h"
#include "core/EventChannels.h"
#include "interface/CompositeFormat.h"
#include "interface/GenericEventChannelBinder.h"
#include "ui/Text.h"

namespace Vorning {

namespace detail {
// Writes `value` through `tmpl` into `text` (when it is alive); a template error is logged once
// per template text (remembered in `reported`).
void ShowInText(const engine::Ref<engine::Text>& text, const std::string& tmpl, const TemplateValue& value,
                const engine::Component& binder, std::string& reported);
}  // namespace detail

class TextIntEventChannelBinder : public GenericEventChannelBinder<engine::Text, std::int32_t> {
 public:
  std::string m_Template = "{0}";  // designer

 protected:
  void OnEventRaised(std::int32_t param) override;

 private:
  std::string m_Reported;
};

// The text binders that are not built on the generic base.
template <class Channel>
class TextChannelBinder : public ChannelFieldBinder<engine::Text, Channel> {
 public:
  std::string m_Template = "{0}";  // designer

 protected:
  void Show(const TemplateValue& value) {
    detail::ShowInText(this->m_Component, m_Template, value, *this, m_Reported);
  }

 private:
  std::string m_Reported;
};

class TxtFloatEventChannelBinder : public TextChannelBinder<FloatEventChannelSO> {
 public:
  engine::Ref<FloatEventChannelSO> m_FloatEventChannelSO;  // designer

 protected:
  const engine::Ref<FloatEventChannelSO>& ChannelField() const override { return m_FloatEventChannelSO; }
  void OnEventRaised(float param) override;
};

class TxtStringEventChannelBinder : public TextChannelBinder<StringEventChannelSO> {
 public:
  engine::Ref<StringEventChannelSO> m_StringEventChannelSO;  // designer

 protected:
  const engine::Ref<StringEventChannelSO>& ChannelField() const override { return m_StringEventChannelSO; }
  void OnEventRaised(std::string param) override;
};

class TxtIFormattableChannelBinder : public TextChannelBinder<FormattableEventChannelSO> {
 public:
  engine::Ref<FormattableEventChannelSO> m_IFormattableEventChannelSO;  // designer

 protected:
  const engine::Ref<FormattableEventChannelSO>& ChannelField() const override {
    return m_IFormattableEventChannelSO;
  }
  void OnEventRaised(Formattable param) override;
};

}  // namespace Vorning
