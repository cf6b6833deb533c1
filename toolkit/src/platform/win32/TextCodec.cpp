// UTF-8 <-> UTF-16 through the system converter (KERNEL32).
//
// Both directions ask the converter for the length first (terminator included), then
// convert into a buffer of that size. Invalid input is replaced by the converter, as
// it does with no flags; input it rejects gives the empty text.
#include "platform/TextCodec.h"

#include <windows.h>

#include <algorithm>
#include <string>

namespace Tavo::platform {

namespace {

// The converters' own first guess: texts of up to 99 characters need no second buffer.
constexpr int c_initialCapacity = 100;

} // namespace

std::u16string utf8ToUtf16(char const* utf8)
{
    static_assert(sizeof(wchar_t) == sizeof(char16_t));
    int const needed = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    if (needed <= 1)
        return {};
    std::u16string buffer(std::size_t(std::max(needed + 1, c_initialCapacity)), u'\0');
    if (MultiByteToWideChar(CP_UTF8, 0, utf8, -1, reinterpret_cast<wchar_t*>(buffer.data()), needed) == 0)
        return {};
    buffer.resize(std::char_traits<char16_t>::length(buffer.c_str()));
    return buffer;
}

std::string utf16ToUtf8(char16_t const* utf16)
{
    auto const* wide = reinterpret_cast<wchar_t const*>(utf16);
    int const needed = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (needed <= 1)
        return {};
    std::string buffer(std::size_t(std::max(needed + 1, c_initialCapacity)), '\0');
    if (WideCharToMultiByte(CP_UTF8, 0, wide, -1, buffer.data(), needed, nullptr, nullptr) == 0)
        return {};
    buffer.resize(std::char_traits<char>::length(buffer.c_str()));
    return buffer;
}

} // namespace Tavo::platform
