#pragma once
// Variant: one value of a basic type together with its type tag.

#include "foundation/String.h"
#include "foundation/WidgetFlags.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <type_traits>

namespace Tavo {

enum class VariantType : std::uint32_t {
    boolean_t = 0,
    char_t = 1,      // name "char" (the keyword cannot be an enumerator)
    wchar_t_ = 2,    // name "wchar_t": the platform's wide character
    int8_t = 3,
    int16_t = 4,
    int32_t = 5,
    int64_t = 6,
    uint8_t = 7,
    uint16_t = 8,
    uint32_t = 9,
    uint64_t = 10,
    float32_t = 11,
    float64_t = 12,
    pointer_t = 13,
    cstring_t = 14,
    String = 15,
    WidgetFlags = 16,
    Unknown = 17,
};

namespace details {
// Compile-time map from a held type to its tag; a type without a tag has no
// definition, so it cannot be put into a variant. Integers are tagged by size and
// signedness, so `long long` and `long` land on the same 64-bit tag where they are.
template <typename T, typename = void> struct VariantTag;

// std::remove_cvref_t, which C++17 lacks (this header compiles as C++17 too).
template <typename T>
using RemoveCvRef = std::remove_cv_t<std::remove_reference_t<T>>;

template <typename T>
inline constexpr bool c_isCharacter = std::is_same_v<T, char> || std::is_same_v<T, wchar_t>
#if defined(__cpp_char8_t)
    || std::is_same_v<T, char8_t>
#endif
    || std::is_same_v<T, char16_t> || std::is_same_v<T, char32_t>;

template <typename T>
inline constexpr bool c_isPlainInteger = std::is_integral_v<T> && !std::is_same_v<T, bool> && !c_isCharacter<T>;

template <typename T> struct VariantTag<T, std::enable_if_t<c_isPlainInteger<T>>> {
    static constexpr VariantType value = std::is_signed_v<T>
        ? (sizeof(T) == 1 ? VariantType::int8_t : sizeof(T) == 2 ? VariantType::int16_t
           : sizeof(T) == 4 ? VariantType::int32_t : VariantType::int64_t)
        : (sizeof(T) == 1 ? VariantType::uint8_t : sizeof(T) == 2 ? VariantType::uint16_t
           : sizeof(T) == 4 ? VariantType::uint32_t : VariantType::uint64_t);
};
template <> struct VariantTag<bool> { static constexpr VariantType value = VariantType::boolean_t; };
template <> struct VariantTag<char> { static constexpr VariantType value = VariantType::char_t; };
template <> struct VariantTag<wchar_t> { static constexpr VariantType value = VariantType::wchar_t_; };
template <> struct VariantTag<float> { static constexpr VariantType value = VariantType::float32_t; };
template <> struct VariantTag<double> { static constexpr VariantType value = VariantType::float64_t; };
template <> struct VariantTag<void*> { static constexpr VariantType value = VariantType::pointer_t; };
template <> struct VariantTag<char const*> { static constexpr VariantType value = VariantType::cstring_t; };
template <> struct VariantTag<Tavo::String> { static constexpr VariantType value = VariantType::String; };
template <> struct VariantTag<Tavo::WidgetFlags> { static constexpr VariantType value = VariantType::WidgetFlags; };
} // namespace details

class Variant
{
public:
    Variant() noexcept : m_type(std::uint32_t(VariantType::Unknown)), m_null(1) {}

    template <typename T, VariantType Tag = details::VariantTag<details::RemoveCvRef<T>>::value>
    Variant(T value) : m_type(std::uint32_t(Tag)), m_null(0)
    {
        using Held = details::RemoveCvRef<T>;
        ::new (static_cast<void*>(m_storage)) Held(std::move(value));
    }
    Variant(char* text) : Variant(static_cast<char const*>(text)) {}

    Variant(Variant const& other);
    Variant& operator=(Variant const& other);
    ~Variant();

    VariantType type() const noexcept { return VariantType(m_type); }
    bool isUnset() const noexcept { return m_null || type() == VariantType::Unknown; }

    char const* typeName() const { return typeName(type()); }
    static char const* typeName(VariantType type);
    // The tag whose name is `name`, Unknown for any other text.
    static VariantType typeFromName(char const* name);

    // The held value when the tag is T's, otherwise T() - no conversion between tags.
    template <typename T> T value() const
    {
        if (m_null || type() != details::VariantTag<T>::value)
            return T();
        if constexpr (std::is_same_v<T, Tavo::String>) {
            return *std::launder(reinterpret_cast<Tavo::String const*>(m_storage));
        } else {
            // Same tag, same size: `long` read from a `long long` value is exact.
            T out;
            std::memcpy(&out, m_storage, sizeof(T));
            return out;
        }
    }

    String toString() const;

    // toString() kept in the variant; valid until the next cachedText() on this
    // variant or its destruction.
    char const* cachedText();

private:
    void destroyValue() noexcept;
    void copyValueFrom(Variant const& other);

    std::string m_textCache;
    alignas(8) unsigned char m_storage[sizeof(Tavo::String) > 8 ? sizeof(Tavo::String) : 8];
    std::uint32_t m_type : 31;
    std::uint32_t m_null : 1;
};

} // namespace Tavo
