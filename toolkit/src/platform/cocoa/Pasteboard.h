#pragma once
// Pasteboard: a window's clipboard on the cocoa build, the general pasteboard as plain
// text (NSStringPboardType, read and written as UTF-8). Copying declares the type and
// puts the text there at once; pasting reads it back and answers at once. Cocoa has no
// selection to paste with the middle button: that kind stays the process's in-memory
// one. On GNUstep the general pasteboard is the X display's CLIPBOARD selection
// (through the pasteboard server).

#include "widgets/Clipboard.h"

namespace Tavo::cocoa {

class Pasteboard final : public Clipboard
{
public:
    void setText(ClipboardKind kind, String const& text) override;
    void requestText(ClipboardKind kind, TextHandler done) override;
};

} // namespace Tavo::cocoa
