#pragma once
// Clipboard: the text a program copies and pastes, behind a small seam that each
// platform fills. The X11 window serves its clipboard through the CLIPBOARD and
// PRIMARY selections; a window without a platform (a HeadlessWindow) uses one
// in-memory clipboard shared by the process, so copy and paste work, and are
// testable, without a display.
//
//     clipboardFor(widget).setText(ClipboardKind::Clipboard, "copied");
//     clipboardFor(widget).requestText(ClipboardKind::Clipboard, [](String const& text) { ... });

#include "foundation/String.h"

#include <functional>

namespace Tavo {

class Widget;

enum class ClipboardKind {
    Clipboard, // copy and paste (Ctrl+C, Ctrl+X, Ctrl+V)
    Selection, // the selected text, pasted with the middle button (PRIMARY on X)
};

class Clipboard
{
public:
    using TextHandler = std::function<void(String const& text)>;

    virtual ~Clipboard() = default;
    // Offers `text` until something else takes the clipboard over.
    virtual void setText(ClipboardKind kind, String const& text) = 0;
    // Calls `done` once with the clipboard's text - at once, or later from the event
    // loop when another program holds it - with the empty text when there is none.
    virtual void requestText(ClipboardKind kind, TextHandler done) = 0;
};

// The process's own clipboard, in memory: requests are answered at once.
class MemoryClipboard final : public Clipboard
{
public:
    void setText(ClipboardKind kind, String const& text) override;
    void requestText(ClipboardKind kind, TextHandler done) override;
    String const& text(ClipboardKind kind) const;

private:
    String m_texts[2];
};

// The one in-memory clipboard of the process.
MemoryClipboard& memoryClipboard();

// The clipboard of `widget`'s window: the platform's when its window has one, else
// the in-memory clipboard.
Clipboard& clipboardFor(Widget& widget);

} // namespace Tavo
