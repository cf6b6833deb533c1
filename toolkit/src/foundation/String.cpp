#include "foundation/String.h"

#include "foundation/Unicode.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace Tavo {

namespace {
// A formatter that keeps failing (a broken locale, a format the C library rejects)
// would otherwise make the buffer double until memory runs out. 64 MiB is far beyond
// any text the toolkit builds; a text that needs more, or a formatter that still fails
// past it, gives the empty text.
constexpr std::size_t c_maxFormatBuffer = std::size_t(64) << 20;

// Whether `format` asks for a field width, or a precision that pads with digits, of at
// least the cap (or one an int cannot hold, as a '*' width of INT_MIN): such a text is
// empty whatever the arguments, and the C library would spend seconds padding it before
// it could say so. Reads the arguments the way the formatter does, so that '*' values
// are found; a format it does not follow (positional arguments, unknown conversions)
// gives false and is left to the formatter.
bool asksForTextPastTheCap(char const* format, va_list args)
{
    auto const tooLarge = [](long long value) { return value >= (long long)c_maxFormatBuffer; };
    for (char const* p = format; *p; ++p) {
        if (*p != '%')
            continue;
        ++p;
        if (*p == '%')
            continue;
        while (*p && std::strchr("-+ #0'I", *p))
            ++p;
        long long width = 0;
        if (*p == '*') {
            width = va_arg(args, int);
            if (width < 0)
                width = -width; // left-justified; INT_MIN's magnitude is past any cap
            ++p;
        } else {
            for (; *p >= '0' && *p <= '9'; ++p)
                width = std::min(width * 10 + (*p - '0'), (long long)INT_MAX + 1);
        }
        long long precision = -1;
        if (*p == '.') {
            ++p;
            precision = 0;
            if (*p == '*') {
                precision = va_arg(args, int);
                ++p;
            } else {
                for (; *p >= '0' && *p <= '9'; ++p)
                    precision = std::min(precision * 10 + (*p - '0'), (long long)INT_MAX + 1);
            }
        }
        if (*p == '$')
            return false;
        // The length modifier decides how wide an integer argument is.
        enum class Width { Int, Long, LongLong, IntMax, Size, PtrDiff } integer = Width::Int;
        bool longDouble = false;
        for (; *p && std::strchr("hlqjztL", *p); ++p) {
            switch (*p) {
            case 'l': integer = integer == Width::Long ? Width::LongLong : Width::Long; break;
            case 'q': integer = Width::LongLong; break;
            case 'j': integer = Width::IntMax; break;
            case 'z': integer = Width::Size; break;
            case 't': integer = Width::PtrDiff; break;
            case 'L': longDouble = true; break;
            default: break; // h and hh: promoted to int
            }
        }
        char const conversion = *p;
        if (!conversion)
            return false;
        bool padsWithDigits = false;
        switch (conversion) {
        case 'd': case 'i': case 'o': case 'u': case 'x': case 'X':
            padsWithDigits = true;
            switch (integer) {
            case Width::Int: (void)va_arg(args, int); break;
            case Width::Long: (void)va_arg(args, long); break;
            case Width::LongLong: (void)va_arg(args, long long); break;
            case Width::IntMax: (void)va_arg(args, std::intmax_t); break;
            case Width::Size: (void)va_arg(args, std::size_t); break;
            case Width::PtrDiff: (void)va_arg(args, std::ptrdiff_t); break;
            }
            break;
        case 'f': case 'F': case 'e': case 'E': case 'a': case 'A':
            padsWithDigits = true;
            [[fallthrough]];
        case 'g': case 'G':
            if (longDouble)
                (void)va_arg(args, long double);
            else
                (void)va_arg(args, double);
            break;
        case 'c':
            (void)va_arg(args, int);
            break;
        case 's': case 'p': case 'n':
            (void)va_arg(args, void*);
            break;
        case 'm':
            break;
        default:
            return false;
        }
        if (tooLarge(width) || (padsWithDigits && tooLarge(precision)))
            return true;
    }
    return false;
}

} // namespace

void String::assignFormatted(char const* format, ...)
{
    clear();
    if (!format)
        return;

    {
        va_list args;
        va_start(args, format);
        bool const pastTheCap = asksForTextPastTheCap(format, args);
        va_end(args);
        if (pastTheCap)
            return;
    }

    std::vector<char> buffer(50, 0);
    int last = -1;
    for (;;) {
        if (last < 0) {
            if (buffer.size() >= c_maxFormatBuffer)
                return;
            buffer.resize(buffer.size() * 2, 0);
        } else if (std::size_t(last) < buffer.size()) {
            break;
        } else if (std::size_t(last) >= c_maxFormatBuffer) {
            return; // the text and its zero would not fit under the cap
        } else {
            buffer.resize(std::size_t(last) + 1, 0);
        }
        // Every attempt reads the arguments afresh from the first one.
        va_list args;
        va_start(args, format);
        errno = 0;
        last = std::vsnprintf(buffer.data(), buffer.size(), format, args);
        int const error = errno;
        va_end(args);
        // A text longer than an int can count (a width such as INT_MIN) fails the same
        // way in any buffer: no retry can help.
        if (last < 0 && error == EOVERFLOW)
            return;
    }
    assign(buffer.data());
}

Utf16String String::toUtf16() const
{
    return utf8ToUtf16(c_str());
}

Utf16String utf8ToUtf16(char const* utf8)
{
    if (!utf8 || !*utf8)
        return {};
    return platform::utf8ToUtf16(utf8);
}

String utf16ToUtf8(char16_t const* utf16)
{
    if (!utf16 || !*utf16)
        return {};
    return String(platform::utf16ToUtf8(utf16));
}

String codePointToUtf8(char32_t codePoint)
{
    String out;
    unicode::appendUtf8(out, codePoint);
    return out;
}

} // namespace Tavo
