#include "foundation/String.h"

#include "foundation/Unicode.h"
#include "platform/TextCodec.h"

#include <cerrno>
#include <cstdio>
#include <vector>

namespace Tavo {

namespace {
// A formatter that keeps failing (a broken locale, a format the C library rejects)
// would otherwise make the buffer double until memory runs out. 64 MiB is far beyond
// any text the toolkit builds; a text that needs more, or a formatter that still fails
// past it, gives the empty text.
constexpr std::size_t c_maxFormatBuffer = std::size_t(64) << 20;
} // namespace

void String::assignFormatted(char const* format, ...)
{
    clear();
    if (!format)
        return;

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
