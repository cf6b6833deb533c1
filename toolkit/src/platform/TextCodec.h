#pragma once
// Platform seam: UTF-8 <-> UTF-16 conversion. Windows uses the system converter;
// every other build uses the toolkit's own codec (foundation/Unicode.h).
// Both take non-empty, zero-terminated input.

#include <string>

namespace Tavo::platform {

std::u16string utf8ToUtf16(char const* utf8);
std::string utf16ToUtf8(char16_t const* utf16);

} // namespace Tavo::platform
