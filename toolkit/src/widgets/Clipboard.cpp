/*
 * Answers text requests from process memory, and picks for a widget either its window's own
 * clipboard or that shared one.
 */
#include "widgets/Clipboard.h"

#include "widgets/Widget.h"
#include "widgets/WindowHost.h"

namespace Tavo {

void MemoryClipboard::setText(ClipboardKind kind, String const& text)
{
    m_texts[kind == ClipboardKind::Selection ? 1 : 0] = text;
}

void MemoryClipboard::requestText(ClipboardKind kind, TextHandler done)
{
    // The handler runs before this returns; an empty one is skipped, as calling an empty
    // std::function throws.
    if (done)
        done(text(kind));
}

String const& MemoryClipboard::text(ClipboardKind kind) const
{
    return m_texts[kind == ClipboardKind::Selection ? 1 : 0];
}

MemoryClipboard& memoryClipboard()
{
    static MemoryClipboard clipboard;
    return clipboard;
}

Clipboard& clipboardFor(Widget& widget)
{
    Widget* top = &widget;
    while (Widget* up = top->parentWidget())
        top = up;
    if (WindowHost* const host = top->host()) {
        if (Clipboard* const own = host->clipboard())
            return *own;
    }
    return memoryClipboard();
}

} // namespace Tavo
