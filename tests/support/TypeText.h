#pragma once
// Typing a text into a widget under test one key per user-perceived character, as a
// keyboard types it: an ASCII character as the key of its own code, anything else as
// the key 0x1000000 whose text is the whole character.

#include "common/TextEditing.h"

#include <string>

namespace test {

// Calls press(key, text) once for each character of `utf8`.
template <typename Press>
void typeText(std::string const& utf8, Press&& press)
{
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        std::size_t const next = Tavo::utf8text::nextBoundary(utf8, pos);
        std::string const one = utf8.substr(pos, next - pos);
        press(static_cast<unsigned char>(one[0]) < 0x80 ? one[0] : 0x1000000, one.c_str());
        pos = next;
    }
}

} // namespace test
