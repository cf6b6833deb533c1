// Line-break opportunities from Uniscribe: the text itemised, then each item's
// logical attributes.

#include "platform/LineBreaks.h"

#include "foundation/Unicode.h"

#include <windows.h>
#include <usp10.h>

namespace Tavo::platform {

void lineBreakOpportunities(char const* text, std::size_t length, std::vector<bool>& breakBefore)
{
    breakBefore.assign(length, false);
    if (length == 0)
        return;
    // The UTF-16 text, and the byte where each of its units' character starts.
    std::u16string wide;
    std::vector<std::size_t> byteOf;
    for (std::size_t pos = 0; pos < length;) {
        std::size_t const start = pos;
        char32_t const c = unicode::decodeUtf8(text, length, pos);
        if (c >= 0x10000) {
            wide += char16_t(0xD800 + ((c - 0x10000) >> 10));
            wide += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
            byteOf.push_back(start);
            byteOf.push_back(start);
        } else {
            wide += char16_t(c);
            byteOf.push_back(start);
        }
    }
    int const n = int(wide.size());
    std::vector<SCRIPT_ITEM> items(static_cast<std::size_t>(n) + 1);
    int count = 0;
    auto const* units = reinterpret_cast<WCHAR const*>(wide.c_str());
    if (ScriptItemize(units, n, n + 1, nullptr, nullptr, items.data(), &count) != S_OK)
        return;
    std::vector<SCRIPT_LOGATTR> attributes(static_cast<std::size_t>(n));
    std::vector<bool> itemStart(static_cast<std::size_t>(n), false);
    for (int i = 0; i < count; ++i) {
        int const first = items[std::size_t(i)].iCharPos;
        int const end = items[std::size_t(i) + 1].iCharPos;
        itemStart[std::size_t(first)] = true;
        ScriptBreak(units + first, end - first, &items[std::size_t(i)].a, attributes.data() + first);
    }
    for (int i = 1; i < n; ++i) {
        std::size_t const at = std::size_t(i);
        if (byteOf[at] == byteOf[at - 1])
            continue; // the second half of a surrogate pair
        // Each item is broken on its own, so its first character always reads as a
        // break; there the character before decides (a break after white space).
        bool const allowed = itemStart[at] ? attributes[at - 1].fWhiteSpace : attributes[at].fSoftBreak;
        breakBefore[byteOf[at]] = allowed;
    }
}

} // namespace Tavo::platform
