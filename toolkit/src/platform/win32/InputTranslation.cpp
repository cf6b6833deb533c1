/*
 * Joins UTF-16 units and whole code points into UTF-8 text, and works out which modifiers count as
 * held. A high surrogate stays out of the text until the next unit, code point or take() settles
 * it, which keeps the characters in the order of the calls. The typed text matters to
 * keyModifiers() too, since it decides whether Ctrl and Alt are reported.
 */
#include "platform/win32/InputTranslation.h"

#include "foundation/Unicode.h"
#include "widgets/Event.h"

namespace Tavo::win32 {

namespace {

char32_t const c_replacement = 0xFFFD;

bool isHigh(unsigned unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLow(unsigned unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

void TypedText::addUnit(unsigned unit)
{
    unit &= 0xFFFF;
    if (m_highSurrogate) {
        unsigned const high = m_highSurrogate;
        // Cleared before the test because the new unit may itself be a high surrogate that has to
        // wait: D83D D83D DE00 gives U+FFFD, then U+1F600.
        m_highSurrogate = 0;
        if (isLow(unit)) {
            // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
            unicode::appendUtf8(m_text, char32_t(0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00)));
            return;
        }
        unicode::appendUtf8(m_text, c_replacement);
    }
    if (isHigh(unit))
        m_highSurrogate = unit;
    else if (isLow(unit))
        unicode::appendUtf8(m_text, c_replacement);
    else
        unicode::appendUtf8(m_text, char32_t(unit));
}

void TypedText::addCodePoint(unsigned codePoint)
{
    if (m_highSurrogate) {
        m_highSurrogate = 0;
        unicode::appendUtf8(m_text, c_replacement);
    }
    bool const valid = codePoint <= 0x10FFFF && !isHigh(codePoint) && !isLow(codePoint);
    unicode::appendUtf8(m_text, valid ? char32_t(codePoint) : c_replacement);
}

std::string TypedText::take()
{
    if (m_highSurrogate) {
        m_highSurrogate = 0;
        unicode::appendUtf8(m_text, c_replacement);
    }
    std::string text;
    text.swap(m_text);
    return text;
}

int keyModifiers(bool shift, bool control, bool alt, std::string const& typed)
{
    // Ctrl+letter types a control character (Ctrl+C types U+0003): those keep Ctrl.
    bool const printable = !typed.empty() && static_cast<unsigned char>(typed[0]) >= 0x20 && typed[0] != 0x7F;
    // A euro sign starts with byte 0xE2, which passes as printable thanks to the unsigned cast;
    // Shift is kept either way.
    if (control && alt && printable)
        control = alt = false;
    return (shift ? ShiftModifier : 0) | (control ? ControlModifier : 0) | (alt ? AltModifier : 0);
}

int mouseModifiers(unsigned long flags, bool alt)
{
    unsigned long const shiftFlag = 0x0004; // MK_SHIFT
    unsigned long const controlFlag = 0x0008; // MK_CONTROL
    return ((flags & shiftFlag) ? ShiftModifier : 0) | ((flags & controlFlag) ? ControlModifier : 0)
        | (alt ? AltModifier : 0);
}

} // namespace Tavo::win32
