#pragma once
// TextEditor: a TextView whose text the user edits.
//
//     auto* editor = new TextEditor(box);
//     editor->setText("first line\nsecond line\n");
//
// Besides everything the view does, while it takes keys (see TextView) it inserts the
// UTF-8 text keys type (Ctrl and Alt chords insert nothing), Return starts a new line,
// Tab inserts a tab, Backspace and Delete remove the selection or one whole character,
// Ctrl+X cuts, Ctrl+V pastes from the window's clipboard, Ctrl+Z undoes and Ctrl+Y or
// Ctrl+Shift+Z redoes; the middle button pastes the primary selection.
//
// Tab: where the window enabled keyboard focus, the focused editor keeps plain Tab
// (and Return) as text; Ctrl+Tab moves the focus on, Shift+Tab (and Ctrl+Shift+Tab)
// back, so the keyboard can always leave the editor.
//
// Undo keeps every change as the bytes it removed and inserted. Characters typed one
// after another, without moving the caret in between, are one step up to the next
// Return, which starts a step of its own; so are Backspaces
// or Deletes in a row; a paste and a cut are steps of their own, and typing over a
// selection starts a new step. A new change clears what could be redone.

#include "common/TextView.h"
#include "widgets/Clipboard.h"

#include <memory>
#include <string>
#include <vector>

namespace Tavo {

class TextEditor : public TextView
{
public:
    explicit TextEditor(Widget* parent);

    void cut();
    // Inserts the clipboard's text at the caret (over the selection) when it arrives.
    void paste();
    // Replaces the selection with `text`, as one step that can be undone.
    void insertText(std::string_view text);
    void undo();
    void redo();
    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }

    bool takesTabAndReturn() override { return true; }
    // The middle button pastes the primary selection where it goes down.
    void mouseEvent(MouseEvent& e) override;

protected:
    bool editKey(KeyEvent& e) override;

private:
    enum class EditKind { Typing, Deleting, Other };
    struct Change
    {
        std::size_t start;
        std::string removed;
        std::string inserted;
        std::size_t caretBefore;
        std::size_t anchorBefore;
        EditKind kind;
    };
    // Replaces [start, end) with `with` and records it for undo.
    void change(std::size_t start, std::size_t end, std::string_view with, EditKind kind);
    void typeText(std::string_view text);
    void pasteFrom(ClipboardKind kind);

    std::vector<Change> m_undo;
    std::vector<Change> m_redo;
    std::shared_ptr<int> m_pasteToken = std::make_shared<int>(0); // expires with the editor
};

} // namespace Tavo
