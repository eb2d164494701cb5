#pragma once
// Base of the one-way binders: a component beside one UI element of kind C (taken when created,
// as m_Component) that copies every value raised on a channel of T into that element.
//
// While the binder is enabled its handler is subscribed to m_GenericEventChannelSO through the
// channel's list property, so a cached channel with m_RaiseOnSubChange set replays its last value
// at once and the element shows the current value from its first frame; when disabled the handler
// is removed the same way. Values raised while the binder is disabled are missed. Subclasses
// supply OnEventRaised only; it runs on the main thread inside the raise.

#include <string>

#include "core/BehaviourComponent.h"
#include "core/GenericEventChannelSO.h"
#include "core/TypeName.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace Vorning {

namespace detail {
// "<binder> on '<object>' has no <what>." as an error in the platform log.
void ReportMissing(const std::string& binder, const engine::GameObject& object, const std::string& what);

// The subscription of a binder's handler to its channel, through the channel's list property,
// remembering the channel it went to so that the same one is left even if the field was changed
// meanwhile.
template <class Channel>
class BoundChannel {
 public:
  // False, subscribing nothing, when `channel` is none.
  bool Bind(const engine::Ref<Channel>& channel, const typename Channel::Handler& handler) {
    m_Channel = channel;
    if (!m_Channel) return false;
    m_Channel->Subscribe(handler);
    return true;
  }
  void Unbind(const typename Channel::Handler& handler) {
    if (Channel* channel = m_Channel.Get()) channel->Unsubscribe(handler);
    m_Channel = nullptr;
  }

 private:
  engine::Ref<Channel> m_Channel;
};
}  // namespace detail

template <class C, class T>
class GenericEventChannelBinder : public BehaviourComponent<C> {
 public:
  using Channel = GenericEventChannelSO<T>;

  // Designer.
  engine::Ref<Channel> m_GenericEventChannelSO;

  void Awake() override {
    BehaviourComponent<C>::Awake();
    if (!this->m_Component) {
      detail::ReportMissing(ShortTypeName(typeid(*this)), this->gameObject(),
                            ShortTypeName<C>() + " on its own object");
    }
  }
  void OnEnable() override {
    if (!m_Bound.Bind(m_GenericEventChannelSO, Handler<T>(this, &GenericEventChannelBinder::OnEventRaised))) {
      detail::ReportMissing(ShortTypeName(typeid(*this)), this->gameObject(),
                            "channel (m_GenericEventChannelSO)");
    }
  }
  void OnDisable() override { m_Bound.Unbind(Handler<T>(this, &GenericEventChannelBinder::OnEventRaised)); }

 protected:
  virtual void OnEventRaised(T param) = 0;

 private:
  detail::BoundChannel<Channel> m_Bound;
};

// Base of the binders that hold their own typed channel field (m_FloatEventChannelSO, ...) instead
// of m_GenericEventChannelSO: the same element, the same subscription rule.
template <class C, class Channel>
class ChannelFieldBinder : public BehaviourComponent<C> {
 public:
  void Awake() override {
    BehaviourComponent<C>::Awake();
    if (!this->m_Component) {
      detail::ReportMissing(ShortTypeName(typeid(*this)), this->gameObject(),
                            ShortTypeName<C>() + " on its own object");
    }
  }
  void OnEnable() override {
    if (!m_Bound.Bind(ChannelField(), typename Channel::Handler(this, &ChannelFieldBinder::OnEventRaised))) {
      detail::ReportMissing(ShortTypeName(typeid(*this)), this->gameObject(), "channel");
    }
  }
  void OnDisable() override {
    m_Bound.Unbind(typename Channel::Handler(this, &ChannelFieldBinder::OnEventRaised));
  }

 protected:
  using Value = typename Channel::ValueType;
  // The designer's channel field of the subclass.
  virtual const engine::Ref<Channel>& ChannelField() const = 0;
  virtual void OnEventRaised(Value param) = 0;

 private:
  detail::BoundChannel<Channel> m_Bound;
};

}  // namespace Vorning
