/*
 * Clones a value by flattening it into bytes and building a new one from them. Clone checks the
 * type at compile time, then hands it to the matching Serializer, which calls further Serializers
 * for nested elements; all share one ByteStream and its position. The stream holds no type tags,
 * just values, counts and presence flags, so each Read must take exactly what its Write put there,
 * in the same order.
 */
#pragma once
// Deep copies of values by a round trip through an in-memory byte stream: the value is written,
// the stream is rewound, and a new value is read back. Used by the cached channels for every
// cached value.
//
// Serialisable: bool, integers, floating point numbers, enumerations, std::string, and
// std::vector, std::optional, std::pair, std::shared_ptr and std::unique_ptr of serialisable
// values (pointers are followed: the copy owns new objects; none stays none). Any other type is
// rejected when the program is compiled, with the message "The type must be serializable.".

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Vorning {

namespace detail {

// A growing byte buffer with one position shared by writing and reading, so a writer must rewind
// before reading back.
class ByteStream {
 public:
  void Write(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::byte*>(data);
    // Inserts at the position: at the end this appends, while after a rewind it would push later
    // bytes along instead of overwriting them.
    m_Bytes.insert(m_Bytes.begin() + static_cast<std::ptrdiff_t>(m_Position), bytes, bytes + size);
    m_Position += size;
  }
  void Read(void* data, std::size_t size) {
    // Compares with the bytes left rather than adding size to the position, so a huge size cannot
    // overflow the sum. The position must not lie past the end.
    if (size > m_Bytes.size() - m_Position) throw std::out_of_range("ObjectCopier: read past the end");
    std::memcpy(data, m_Bytes.data() + m_Position, size);
    m_Position += size;
  }
  void SetPosition(std::size_t position) { m_Position = position; }

 private:
  std::vector<std::byte> m_Bytes;
  std::size_t m_Position = 0;
};

// Fallback for types without a specialization. Its false travels outwards: a vector of an
// unsupported type is unsupported too.
template <class T>
struct Serializer {
  static constexpr bool kSupported = false;
};

template <class T>
requires(std::is_arithmetic_v<T> || std::is_enum_v<T>) struct Serializer<T> {
  static constexpr bool kSupported = true;
  // Copies the object's raw bytes in the machine's own layout, which suits a stream that is read
  // back in the same process.
  static void Write(ByteStream& s, const T& v) { s.Write(&v, sizeof v); }
  static T Read(ByteStream& s) {
    T v{};
    s.Read(&v, sizeof v);
    return v;
  }
};

inline void WriteSize(ByteStream& s, std::size_t n) {
  // Counts take a fixed 64 bits whatever the width of size_t.
  const auto v = static_cast<std::uint64_t>(n);
  s.Write(&v, sizeof v);
}
inline std::size_t ReadSize(ByteStream& s) {
  std::uint64_t v = 0;
  s.Read(&v, sizeof v);
  return static_cast<std::size_t>(v);
}

template <>
struct Serializer<std::string> {
  static constexpr bool kSupported = true;
  static void Write(ByteStream& s, const std::string& v) {
    // The length goes first so that Read knows where the text ends; embedded null characters
    // survive. "abc" takes 8 + 3 = 11 bytes.
    WriteSize(s, v.size());
    s.Write(v.data(), v.size());
  }
  static std::string Read(ByteStream& s) {
    std::string v(ReadSize(s), '\0');
    s.Read(v.data(), v.size());
    return v;
  }
};

template <class E>
struct Serializer<std::vector<E>> {
  static constexpr bool kSupported = Serializer<E>::kSupported;
  static void Write(ByteStream& s, const std::vector<E>& v) {
    WriteSize(s, v.size());
    for (const E& e : v) Serializer<E>::Write(s, e);
  }
  static std::vector<E> Read(ByteStream& s) {
    const std::size_t n = ReadSize(s);
    std::vector<E> v;
    v.reserve(n);
    for (std::size_t i = 0; i < n; ++i) v.push_back(Serializer<E>::Read(s));
    return v;
  }
};

template <class E>
struct Serializer<std::optional<E>> {
  static constexpr bool kSupported = Serializer<E>::kSupported;
  static void Write(ByteStream& s, const std::optional<E>& v) {
    // The flag tells Read whether a value follows; an empty optional writes the flag alone.
    Serializer<bool>::Write(s, v.has_value());
    if (v) Serializer<E>::Write(s, *v);
  }
  static std::optional<E> Read(ByteStream& s) {
    if (!Serializer<bool>::Read(s)) return std::nullopt;
    return Serializer<E>::Read(s);
  }
};

template <class F, class S>
struct Serializer<std::pair<F, S>> {
  static constexpr bool kSupported = Serializer<F>::kSupported && Serializer<S>::kSupported;
  static void Write(ByteStream& s, const std::pair<F, S>& v) {
    Serializer<F>::Write(s, v.first);
    Serializer<S>::Write(s, v.second);
  }
  static std::pair<F, S> Read(ByteStream& s) {
    // Read into a local first, to match the order in which Write stored the halves.
    F first = Serializer<F>::Read(s);
    return {std::move(first), Serializer<S>::Read(s)};
  }
};

template <class E>
struct Serializer<std::shared_ptr<E>> {
  // Const is stripped from the pointee so that a pointer to const std::string still finds the
  // string specialization.
  static constexpr bool kSupported = Serializer<std::remove_const_t<E>>::kSupported;
  static void Write(ByteStream& s, const std::shared_ptr<E>& v) {
    Serializer<bool>::Write(s, v != nullptr);
    // Writes the pointee, not the address. Sharing is lost: two pointers to one object come back
    // as pointers to two equal objects.
    if (v) Serializer<std::remove_const_t<E>>::Write(s, *v);
  }
  static std::shared_ptr<E> Read(ByteStream& s) {
    if (!Serializer<bool>::Read(s)) return nullptr;
    return std::make_shared<std::remove_const_t<E>>(Serializer<std::remove_const_t<E>>::Read(s));
  }
};

template <class E>
struct Serializer<std::unique_ptr<E>> {
  // Matches just the default deleter; a unique_ptr with a custom one falls back to the unsupported
  // case.
  static constexpr bool kSupported = Serializer<std::remove_const_t<E>>::kSupported;
  static void Write(ByteStream& s, const std::unique_ptr<E>& v) {
    Serializer<bool>::Write(s, v != nullptr);
    if (v) Serializer<std::remove_const_t<E>>::Write(s, *v);
  }
  static std::unique_ptr<E> Read(ByteStream& s) {
    if (!Serializer<bool>::Read(s)) return nullptr;
    return std::make_unique<std::remove_const_t<E>>(Serializer<std::remove_const_t<E>>::Read(s));
  }
};

}  // namespace detail

template <class T>
concept Serializable = detail::Serializer<std::remove_cv_t<T>>::kSupported;

class ObjectCopier {
 public:
  template <class T>
  static T Clone(const T& source) {
    static_assert(Serializable<T>, "The type must be serializable.");
    detail::ByteStream stream;
    detail::Serializer<T>::Write(stream, source);
    // Without the rewind, Read would start at the end of the data and throw.
    stream.SetPosition(0);
    return detail::Serializer<T>::Read(stream);
  }
};

}  // namespace Vorning
