#pragma once
// SystemClipboard: a window's clipboard on Windows, the system clipboard as Unicode
// text (CF_UNICODETEXT). Copying empties the clipboard and puts the text there at
// once (no delayed rendering), line breaks as CR LF; pasting reads it back, line
// breaks as LF, and answers at once. Windows has no selection to paste with the
// middle button: that kind stays the process's in-memory one. Under Wine the system
// clipboard is the X display's CLIPBOARD selection.

#include "platform/win32/Windows.h"
#include "widgets/Clipboard.h"

namespace Tavo::win32 {

// Text to the clipboard's form and back: LF becomes CR LF; CR LF (and a lone CR)
// becomes LF.
Utf16String toClipboardText(String const& text);
String fromClipboardText(char16_t const* text);

class SystemClipboard final : public Clipboard
{
public:
    explicit SystemClipboard(HWND owner) : m_owner(owner) {}

    void setText(ClipboardKind kind, String const& text) override;
    void requestText(ClipboardKind kind, TextHandler done) override;

private:
    // Another program may hold the clipboard open for a moment: a few tries.
    bool open() const;

    HWND m_owner;
};

} // namespace Tavo::win32
