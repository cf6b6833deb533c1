#pragma once
// String: the toolkit's one text type, UTF-8 bytes in a standard narrow string,
// with printf-style construction and conversion to and from UTF-16.

#include <cstdarg>
#include <string>

namespace Tavo {

// UTF-16 text for the interfaces that want wide characters. On Windows it is laid out
// exactly like a wchar_t string and is passed to the wide Win32 calls as such.
using Utf16String = std::u16string;

class String : public std::string
{
public:
    String() = default;

    // The text unchanged, up to its terminating zero; a '%' in it is an ordinary
    // character. A null pointer gives the empty text.
    String(char const* text) : std::string(text ? text : "") {}

    String(std::string const& text) : std::string(text) {}
    String(std::string&& text) noexcept : std::string(std::move(text)) {}

    // printf-style construction: `format` with the arguments formatted into it by the
    // C library's rules. It needs at least one argument, so that String("100%") stays
    // the plain copy above.
    template <typename First, typename... Rest>
    String(char const* format, First first, Rest... rest)
    {
        assignFormatted(format, first, rest...);
    }

    // The text as UTF-16 (see utf8ToUtf16).
    Utf16String toUtf16() const;

private:
    // Formats into a work buffer that starts at 100 bytes and, if the text does not
    // fit, is resized once to exactly the size the formatter asked for.
    void assignFormatted(char const* format, ...);
};

// Zero-terminated UTF-8 in, UTF-16 out. Invalid sequences become U+FFFD; nothing is
// reported. A null pointer gives the empty text.
Utf16String utf8ToUtf16(char const* utf8);

// Zero-terminated UTF-16 in, UTF-8 out. Unpaired surrogates become U+FFFD.
String utf16ToUtf8(char16_t const* utf16);

// One code point as UTF-8 (U+FFFD for surrogates and values beyond U+10FFFF).
String codePointToUtf8(char32_t codePoint);

} // namespace Tavo
