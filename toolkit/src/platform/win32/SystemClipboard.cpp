/*
 * Moves text between UTF-8 strings and the system clipboard's UTF-16. Copying prepares the whole
 * memory block before open(), so the clipboard is held only for the hand-over; pasting converts
 * while the block is locked and closes before answering. Every successful open() needs its
 * CloseClipboard(), or other programs stay locked out. Selection requests go to memoryClipboard()
 * instead.
 */
#include "platform/win32/SystemClipboard.h"

#include "foundation/Diagnostics.h"

#include <cstring>

namespace Tavo::win32 {

Utf16String toClipboardText(String const& text)
{
    Utf16String const wide = utf8ToUtf16(text.c_str());
    Utf16String out;
    out.reserve(wide.size());
    for (std::size_t i = 0; i < wide.size(); ++i) {
        // An existing CR LF stays as it is: "a\nb\r\n" becomes "a\r\nb\r\n". The test for i == 0
        // keeps a leading LF from looking before the start.
        if (wide[i] == u'\n' && (i == 0 || wide[i - 1] != u'\r'))
            out.push_back(u'\r');
        out.push_back(wide[i]);
    }
    return out;
}

String fromClipboardText(char16_t const* text)
{
    Utf16String plain;
    for (; *text; ++text) {
        if (*text == u'\r') {
            plain.push_back(u'\n');
            // Reading text[1] stays in bounds, since text[0] is not the terminator. "\r\r\n" gives
            // two LFs.
            if (text[1] == u'\n')
                ++text;
        } else {
            plain.push_back(*text);
        }
    }
    return utf16ToUtf8(plain.c_str());
}

bool SystemClipboard::open() const
{
    // Blocks the calling thread for about 100 ms when all ten tries fail.
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (OpenClipboard(m_owner))
            return true;
        Sleep(10);
    }
    return false;
}

void SystemClipboard::setText(ClipboardKind kind, String const& text)
{
    if (kind == ClipboardKind::Selection) {
        memoryClipboard().setText(kind, text);
        return;
    }
    Utf16String const wide = toClipboardText(text);
    // Counts the terminator, which CF_UNICODETEXT requires: "ab" takes 6 bytes.
    std::size_t const bytes = (wide.size() + 1) * sizeof(char16_t);
    HGLOBAL const memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!memory) {
        diagErr("cannot copy to the clipboard: no memory for %zu bytes\n", bytes);
        return;
    }
    if (void* const target = GlobalLock(memory)) {
        std::memcpy(target, wide.c_str(), bytes);
        GlobalUnlock(memory);
    }
    if (!open()) {
        GlobalFree(memory);
        diagErr("cannot copy to the clipboard: another program holds it (error %lu)\n",
            static_cast<unsigned long>(GetLastError()));
        return;
    }
    EmptyClipboard();
    // The system owns the memory once it has taken it.
    if (!SetClipboardData(CF_UNICODETEXT, memory)) {
        GlobalFree(memory);
        diagErr("cannot copy to the clipboard (error %lu)\n", static_cast<unsigned long>(GetLastError()));
    }
    CloseClipboard();
}

void SystemClipboard::requestText(ClipboardKind kind, TextHandler done)
{
    if (kind == ClipboardKind::Selection) {
        memoryClipboard().requestText(kind, std::move(done));
        return;
    }
    // Stays empty when any step below fails, and the handler still gets its answer.
    String text;
    if (open()) {
        if (HANDLE const data = GetClipboardData(CF_UNICODETEXT)) {
            if (auto const* const units = static_cast<char16_t const*>(GlobalLock(data))) {
                // Bounded by the block: a clipboard text without its terminator must
                // not be read past.
                std::size_t const capacity = GlobalSize(data) / sizeof(char16_t);
                Utf16String bounded(units, capacity);
                // The block may be larger than its text, so cut at the first terminator.
                bounded.resize(std::char_traits<char16_t>::length(bounded.c_str()));
                text = fromClipboardText(bounded.c_str());
                GlobalUnlock(data);
            }
        }
        CloseClipboard();
    }
    // Outside the clipboard: the handler may copy again.
    if (done)
        done(text);
}

} // namespace Tavo::win32
