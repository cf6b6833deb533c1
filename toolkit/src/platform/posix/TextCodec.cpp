/*
 * Measures null-terminated text and passes it with its length to the unicode converters; neither
 * function accepts a null pointer.
 */
#include "platform/TextCodec.h"

#include "foundation/Unicode.h"

#include <cstring>

namespace Tavo::platform {

std::u16string utf8ToUtf16(char const* utf8)
{
    return unicode::utf8ToUtf16(utf8, std::strlen(utf8));
}

std::string utf16ToUtf8(char16_t const* utf16)
{
    return unicode::utf16ToUtf8(utf16, std::char_traits<char16_t>::length(utf16));
}

} // namespace Tavo::platform
