#pragma once
// Windows keyboard input to the toolkit's key records, without a window: the UTF-16
// units of WM_CHAR messages joined into UTF-8 text (a surrogate pair is one
// character), WM_UNICHAR's code points, and the modifiers held. The window procedure
// (CoreWindow) collects the characters TranslateMessage made for a key-down and
// hands both to the core in one record, as the other backends do.

#include <string>

namespace Tavo::win32 {

// The text typed by one key press, built from its WM_CHAR units.
class TypedText
{
public:
    // One UTF-16 unit of a WM_CHAR (or WM_SYSCHAR). A high surrogate waits for its low
    // one; a surrogate without its partner types U+FFFD.
    void addUnit(unsigned unit);
    // A whole code point (WM_UNICHAR); those beyond Unicode or surrogates type U+FFFD.
    void addCodePoint(unsigned codePoint);
    // The text so far (a pending high surrogate becomes U+FFFD), then empty again.
    std::string take();
    bool isEmpty() const { return m_text.empty() && !m_highSurrogate; }

private:
    std::string m_text;
    unsigned m_highSurrogate = 0;
};

// KeyModifier bits from the keys held (GetKeyState of VK_SHIFT, VK_CONTROL, VK_MENU).
// AltGr is Ctrl+Alt to Windows: when the key typed text with both held, the text is
// the AltGr character and neither counts as held (otherwise a line edit would take
// the key for a Ctrl chord and drop the character).
int keyModifiers(bool shift, bool control, bool alt, std::string const& typed);

// KeyModifier bits of a mouse message: Shift and Control from its key-state flags
// (MK_SHIFT, MK_CONTROL), Alt as GetKeyState(VK_MENU) reports it (the flags have none).
int mouseModifiers(unsigned long flags, bool alt);

} // namespace Tavo::win32
