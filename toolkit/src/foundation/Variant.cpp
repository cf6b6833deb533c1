#include "foundation/Variant.h"

#include <cinttypes>
#include <cstdio>
#include <map>

namespace Tavo {

namespace {

// Tag -> name and name -> tag, filled in the order of the enumeration.
struct TypeNameTables
{
    char const* names[std::size_t(VariantType::Unknown) + 1];
    std::map<std::string, VariantType> tags;

    TypeNameTables()
    {
        static char const* const c_names[] = {
            "boolean_t", "char", "wchar_t", "int8_t", "int16_t", "int32_t", "int64_t",
            "uint8_t", "uint16_t", "uint32_t", "uint64_t", "float32_t", "float64_t",
            "pointer_t", "cstring_t", "String", "WidgetFlags", "Unknown",
        };
        // Eighteen names match Unknown = 17 plus one. Raising Unknown for a new tag stops the
        // build until a name is added, but names in the wrong order still pass.
        static_assert(std::size(c_names) == std::size_t(VariantType::Unknown) + 1);
        for (std::size_t i = 0; i < std::size(c_names); ++i) {
            names[i] = c_names[i];
            tags.emplace(c_names[i], VariantType(i));
        }
    }
};

TypeNameTables const& typeNameTables()
{
    static TypeNameTables const tables;
    return tables;
}

// Builds the tables while the global constructors run, so that no later caller pays
// for it; a caller from another global constructor still finds them ready.
TypeNameTables const& s_typeNameTables = typeNameTables();

// Copies the bytes out instead of casting the pointer, which keeps the read within the aliasing
// rules. T must be trivially copyable and the type the tag stands for; toString therefore reads a
// String in place.
template <typename T> T load(unsigned char const* storage)
{
    T out;
    std::memcpy(&out, storage, sizeof(T));
    return out;
}

} // namespace

Variant::Variant(Variant const& other)
    : m_textCache(other.m_textCache), m_type(other.m_type), m_null(other.m_null)
{
    copyValueFrom(other);
}

Variant& Variant::operator=(Variant const& other)
{
    // Assigning a variant to itself would destroy the String it is about to copy. destroyValue
    // reads the old tag and flag, so it has to run before they are replaced.
    if (this != &other) {
        destroyValue();
        m_textCache = other.m_textCache;
        m_type = other.m_type;
        m_null = other.m_null;
        copyValueFrom(other);
    }
    return *this;
}

Variant::~Variant()
{
    destroyValue();
}

void Variant::destroyValue() noexcept
{
    // The other held types need no destructor. The tag still says String afterwards, so the caller
    // must store a new state or be ending the variant's life.
    if (!m_null && type() == VariantType::String)
        std::launder(reinterpret_cast<Tavo::String*>(m_storage))->~String();
}

// Expects m_storage to hold no live String, and leaves m_type and m_null to the caller. A String
// is copy-constructed in place because a byte copy would leave two destructors working on the same
// object state.
void Variant::copyValueFrom(Variant const& other)
{
    if (other.m_null)
        return;
    if (other.type() == VariantType::String)
        ::new (static_cast<void*>(m_storage))
            Tavo::String(*std::launder(reinterpret_cast<Tavo::String const*>(other.m_storage)));
    else
        std::memcpy(m_storage, other.m_storage, sizeof(m_storage));
}

char const* Variant::typeName(VariantType type)
{
    auto const index = std::size_t(type);
    // A tag cast from a number above 17 gets the last name instead of an index past the table.
    if (index > std::size_t(VariantType::Unknown))
        return "Unknown";
    return typeNameTables().names[index];
}

VariantType Variant::typeFromName(char const* name)
{
    auto const& tags = typeNameTables().tags;
    // A std::string key cannot be made from null, so null is looked up as empty text, which names
    // no tag. The match is exact: "int32_t" is found, "int" is not.
    auto const it = tags.find(name ? name : "");
    return it == tags.end() ? VariantType::Unknown : it->second;
}

String Variant::toString() const
{
    if (m_null)
        return String();

    auto byteText = [](char c) {
        char const text[2] = {c, 0};
        return String(text);
    };
    auto number = [](char const* format, auto value) {
        // Enough for the longest result: a 64-bit integer takes at most 20 characters and the
        // closing zero.
        char text[32];
        std::snprintf(text, sizeof text, format, value);
        return String(text); // the plain copy: nothing in it is a format any more
    };

    unsigned char const* v = m_storage;
    switch (type()) {
    case VariantType::boolean_t: return String(load<bool>(v) ? "true" : "false");
    case VariantType::char_t: return byteText(load<char>(v));
    // Eight-bit integers print as the character with that code: 65 gives "A", and 0 gives the
    // empty text.
    case VariantType::int8_t: return byteText(char(load<std::int8_t>(v)));
    case VariantType::uint8_t: return byteText(char(load<std::uint8_t>(v)));
    case VariantType::wchar_t_:
        if constexpr (sizeof(wchar_t) == 2) {
            char16_t const text[2] = {char16_t(load<wchar_t>(v)), 0};
            return utf16ToUtf8(text);
        } else {
            // The character as a one-character text: a zero ends it, so 0 is empty
            // (as the 16-bit path and char 0 give).
            char32_t const c = char32_t(load<wchar_t>(v));
            return c == 0 ? String() : codePointToUtf8(c);
        }
    case VariantType::int16_t: return number("%d", int(load<std::int16_t>(v)));
    case VariantType::int32_t: return number("%" PRId32, load<std::int32_t>(v));
    case VariantType::int64_t: return number("%" PRId64, load<std::int64_t>(v));
    case VariantType::uint16_t: return number("%u", unsigned(load<std::uint16_t>(v)));
    case VariantType::uint32_t: return number("%" PRIu32, load<std::uint32_t>(v));
    case VariantType::uint64_t: return number("%" PRIu64, load<std::uint64_t>(v));
    case VariantType::WidgetFlags: return number("%" PRIu32, std::uint32_t(load<Tavo::WidgetFlags>(v)));
    // %g keeps six significant digits, so 1234567.0 prints as 1.23457e+06.
    case VariantType::float32_t: return number("%g", double(load<float>(v)));
    case VariantType::float64_t: return number("%g", load<double>(v));
    case VariantType::pointer_t: {
        auto const address = reinterpret_cast<std::uintptr_t>(load<void*>(v));
        return address ? number("0x%" PRIxPTR, address) : String("0");
    }
    // The variant holds just the pointer, so the characters must still exist when this runs.
    case VariantType::cstring_t: return String(load<char const*>(v));
    case VariantType::String: return *std::launder(reinterpret_cast<Tavo::String const*>(v));
    case VariantType::Unknown: break;
    }
    return String();
}

char const* Variant::cachedText()
{
    m_textCache = toString();
    return m_textCache.c_str();
}

} // namespace Tavo
