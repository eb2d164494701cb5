#pragma once
// Base of everything a reference can point at (scene objects, components, assets), and Ref<T>, the
// non-owning reference that reads as none once its target is gone.

#include <memory>
#include <string>
#include <utility>

namespace engine {

class Object {
 public:
  Object();
  explicit Object(std::string name);
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  virtual const std::string& name() const { return m_Name; }
  virtual void SetName(std::string name) { m_Name = std::move(name); }

  // The token Ref<T> watches. It expires when the object is removed (end of the frame it was
  // destroyed in) or deleted.
  const std::shared_ptr<char>& LifeToken() const { return m_Life; }
  bool IsAlive() const { return m_Life != nullptr; }

 protected:
  // Makes every Ref to this object read as none from now on.
  void ExpireReferences() { m_Life.reset(); }

 private:
  std::string m_Name;
  std::shared_ptr<char> m_Life;
};

// A reference that never dangles: Get() returns nullptr once the target was removed. Copyable,
// comparable by target identity, cheap (a pointer and a weak token).
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { Reset(target); }
  Ref(T& target) { Reset(&target); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) {
    Reset(other.Get());
  }

  T* Get() const { return (m_Target && !m_Life.expired()) ? m_Target : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool IsNone() const { return Get() == nullptr; }

  void Reset(T* target = nullptr) {
    m_Target = target;
    if (target) {
      m_Life = static_cast<const Object*>(target)->LifeToken();
    } else {
      m_Life.reset();
    }
  }

  // Two references are equal when they point at the same live target, or are both none.
  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

 private:
  T* m_Target = nullptr;
  std::weak_ptr<char> m_Life;
};

// A cast that respects references: none stays none.
template <class T, class U>
Ref<T> RefCast(const Ref<U>& r) {
  return Ref<T>(dynamic_cast<T*>(r.Get()));
}

}  // namespace engine
