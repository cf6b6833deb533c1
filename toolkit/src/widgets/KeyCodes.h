#pragma once
// The key codes widgets act on. KeyEvent::key carries the platform's own code:
// virtual-key codes on Windows, the characters Cocoa reports on macOS, X keysyms on
// Linux (letters and digits arrive as their characters, with Shift applied). Widgets
// compare against these names, never against bare numbers.

#include "widgets/Event.h"

namespace Tavo::KeyCode {

#if defined(TAVO_PLATFORM_WIN32)
inline constexpr int BackSpace = 0x08; // VK_BACK
inline constexpr int Delete = 0x2E;    // VK_DELETE
inline constexpr int Left = 0x25;      // VK_LEFT
inline constexpr int Up = 0x26;        // VK_UP
inline constexpr int Right = 0x27;     // VK_RIGHT
inline constexpr int Down = 0x28;      // VK_DOWN
inline constexpr int Escape = 0x1B;    // VK_ESCAPE
inline constexpr int Tab = 0x09;       // VK_TAB
inline constexpr int BackTab = -1;     // none: Shift+Tab arrives as Tab with Shift
inline constexpr int Return = 0x0D;    // VK_RETURN
inline constexpr int Enter = 0x0D;
inline constexpr int Space = 0x20;     // VK_SPACE
inline constexpr int Home = 0x24;      // VK_HOME
inline constexpr int End = 0x23;       // VK_END
inline constexpr int PageUp = 0x21;    // VK_PRIOR
inline constexpr int PageDown = 0x22;  // VK_NEXT
inline constexpr int ShiftKey = 0x10;  // VK_SHIFT, either side
inline constexpr int ShiftKeyRight = 0x10;
inline constexpr int ControlKey = 0x11; // VK_CONTROL, either side
inline constexpr int ControlKeyRight = 0x11;
inline constexpr int AltKey = 0x12;    // VK_MENU, either side
inline constexpr int AltKeyRight = 0x12;
inline constexpr int F1 = 0x70;        // VK_F1 ... VK_F12 follow one by one
inline constexpr int F10 = 0x79;
// The modifier of shortcuts (Ctrl+O), and the names menus show for the modifiers.
inline constexpr int ShortcutModifier = ControlModifier;
inline constexpr char const* ShortcutModifierName = "Ctrl";
inline constexpr char const* ControlName = "Ctrl";
#elif defined(TAVO_PLATFORM_COCOA)
inline constexpr int BackSpace = 0x7F; // NSDeleteCharacter, the key above Return
inline constexpr int Delete = 0xF728;   // NSDeleteFunctionKey (0x2E would be the full stop)
inline constexpr int Left = 0xF702;    // NSLeftArrowFunctionKey
inline constexpr int Up = 0xF700;      // NSUpArrowFunctionKey
inline constexpr int Right = 0xF703;   // NSRightArrowFunctionKey
inline constexpr int Down = 0xF701;    // NSDownArrowFunctionKey
inline constexpr int Escape = 0x1B;
inline constexpr int Tab = 0x09;
inline constexpr int BackTab = 0x19;   // NSBackTabCharacter
inline constexpr int Return = 0x0D;
inline constexpr int Enter = 0x03;     // NSEnterCharacter
inline constexpr int Space = 0x20;
inline constexpr int Home = 0xF729;    // NSHomeFunctionKey
inline constexpr int End = 0xF72B;     // NSEndFunctionKey
inline constexpr int PageUp = 0xF72C;  // NSPageUpFunctionKey
inline constexpr int PageDown = 0xF72D; // NSPageDownFunctionKey
inline constexpr int ShiftKey = -2;    // none: modifiers come as flag changes, not keys
inline constexpr int ShiftKeyRight = -2;
inline constexpr int ControlKey = -3;
inline constexpr int ControlKeyRight = -3;
inline constexpr int AltKey = -4;      // none: Option comes as a flag change
inline constexpr int AltKeyRight = -4;
inline constexpr int F1 = 0xF704;      // NSF1FunctionKey ... NSF12FunctionKey follow
inline constexpr int F10 = 0xF70D;
inline constexpr int ShortcutModifier = CommandModifier;
inline constexpr char const* ShortcutModifierName = "Cmd";
inline constexpr char const* ControlName = "Ctrl";
#else // X11 keysyms
inline constexpr int BackSpace = 0xFF08; // XK_BackSpace
inline constexpr int Delete = 0xFFFF;    // XK_Delete
inline constexpr int Left = 0xFF51;      // XK_Left
inline constexpr int Up = 0xFF52;        // XK_Up
inline constexpr int Right = 0xFF53;     // XK_Right
inline constexpr int Down = 0xFF54;      // XK_Down
inline constexpr int Escape = 0xFF1B;    // XK_Escape
inline constexpr int Tab = 0xFF09;       // XK_Tab
inline constexpr int BackTab = 0xFE20;   // XK_ISO_Left_Tab, what Shift+Tab gives
inline constexpr int Return = 0xFF0D;    // XK_Return
inline constexpr int Enter = 0xFF8D;     // XK_KP_Enter
inline constexpr int Space = 0x20;       // XK_space
inline constexpr int Home = 0xFF50;      // XK_Home
inline constexpr int End = 0xFF57;       // XK_End
inline constexpr int PageUp = 0xFF55;    // XK_Prior
inline constexpr int PageDown = 0xFF56;  // XK_Next
inline constexpr int ShiftKey = 0xFFE1;  // XK_Shift_L
inline constexpr int ShiftKeyRight = 0xFFE2; // XK_Shift_R
inline constexpr int ControlKey = 0xFFE3; // XK_Control_L
inline constexpr int ControlKeyRight = 0xFFE4; // XK_Control_R
inline constexpr int AltKey = 0xFFE9;    // XK_Alt_L
inline constexpr int AltKeyRight = 0xFFEA; // XK_Alt_R
inline constexpr int F1 = 0xFFBE;        // XK_F1 ... XK_F12 follow one by one
inline constexpr int F10 = 0xFFC7;       // XK_F10
inline constexpr int ShortcutModifier = ControlModifier;
inline constexpr char const* ShortcutModifierName = "Ctrl";
inline constexpr char const* ControlName = "Ctrl";
#endif

// Letters and digits arrive as their ASCII characters on every platform.
constexpr bool isLetterOrDigit(int key)
{
    return (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z');
}

// A lower-case ASCII letter as its capital; any other key as it is. Shortcuts and
// mnemonics match letters in either case.
constexpr int foldLetterCase(int key)
{
    return key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key;
}

} // namespace Tavo::KeyCode
