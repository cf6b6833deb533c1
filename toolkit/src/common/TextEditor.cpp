#include "common/TextEditor.h"

#include "common/TextEditing.h"
#include "widgets/Clipboard.h"
#include "widgets/KeyCodes.h"

#include <algorithm>

namespace Tavo {

TextEditor::TextEditor(Widget* parent) : TextView(parent)
{
}

void TextEditor::change(std::size_t start, std::size_t end, std::string_view with, EditKind kind)
{
    std::string const& text = m_document.text();
    start = std::min(start, text.size());
    end = std::min(end, text.size());
    if (end < start)
        std::swap(start, end);
    if (start == end && with.empty())
        return;
    std::string removed = text.substr(start, end - start);

    // Steps of one kind in a row join the step before, as long as the caret has not
    // moved away from where that step left it; a new line typed starts a step.
    Change* last = m_undo.empty() ? nullptr : &m_undo.back();
    bool const untouched = last && m_caret == m_anchor && m_caret == last->start + last->inserted.size();
    bool const newLine = !with.empty() && with.front() == '\n';
    if (untouched && kind == EditKind::Typing && last->kind == kind && removed.empty() && !newLine) {
        last->inserted.append(with);
    } else if (untouched && kind == EditKind::Deleting && last->kind == kind && with.empty() && end == last->start) {
        last->removed.insert(0, removed); // Backspace again
        last->start = start;
    } else if (untouched && kind == EditKind::Deleting && last->kind == kind && with.empty() && start == last->start) {
        last->removed.append(removed); // Delete again
    } else {
        m_undo.push_back({start, std::move(removed), std::string(with), m_caret, m_anchor, kind});
    }
    m_redo.clear();
    replaceText(start, end, with);
}

void TextEditor::insertText(std::string_view text)
{
    change(selectionStart(), selectionEnd(), text, EditKind::Other);
    ensureCaretVisible();
}

void TextEditor::typeText(std::string_view text)
{
    // Typing over a selection starts a step (it removes text); what follows joins it.
    change(selectionStart(), selectionEnd(), text, EditKind::Typing);
}

void TextEditor::cut()
{
    if (!hasSelection())
        return;
    copy();
    change(selectionStart(), selectionEnd(), "", EditKind::Other);
    ensureCaretVisible();
}

void TextEditor::paste()
{
    pasteFrom(ClipboardKind::Clipboard);
}

void TextEditor::pasteFrom(ClipboardKind kind)
{
    // The text may come later, from another program: by then this editor may be gone,
    // which the expired token tells.
    std::weak_ptr<int> const alive = m_pasteToken;
    clipboardFor(*this).requestText(kind, [this, alive](String const& text) {
        if (!alive.expired() && !text.empty())
            insertText(text);
    });
}

void TextEditor::mouseEvent(MouseEvent& e)
{
    if (e.oldButtons == 0 && e.buttons == MiddleButton && takesInput()) {
        moveCaret(positionAt(e.x, e.y), false);
        pasteFrom(ClipboardKind::Selection);
        ensureCaretVisible();
        return;
    }
    TextView::mouseEvent(e);
}

void TextEditor::undo()
{
    if (m_undo.empty())
        return;
    Change step = std::move(m_undo.back());
    m_undo.pop_back();
    replaceText(step.start, step.start + step.inserted.size(), step.removed);
    m_caret = step.caretBefore;
    m_anchor = step.anchorBefore;
    m_redo.push_back(std::move(step));
    ensureCaretVisible();
}

void TextEditor::redo()
{
    if (m_redo.empty())
        return;
    Change step = std::move(m_redo.back());
    m_redo.pop_back();
    replaceText(step.start, step.start + step.removed.size(), step.inserted);
    m_undo.push_back(std::move(step));
    // A redone step never joins the next one.
    m_undo.back().kind = EditKind::Other;
    ensureCaretVisible();
}

bool TextEditor::editKey(KeyEvent& e)
{
    // Command (where the platform has it) makes the same chords as Control.
    bool const control = (e.modifiers & (ControlModifier | CommandModifier)) != 0;
    bool const shift = (e.modifiers & ShiftModifier) != 0;
    int const key = e.key;
    std::string const& text = m_document.text();
    if (control) {
        switch (key) {
        case 'z': case 'Z': shift ? redo() : undo(); return true;
        case 'y': case 'Y': redo(); return true;
        case 'x': case 'X': cut(); return true;
        case 'v': case 'V': paste(); return true;
        default: return false;
        }
    }
    if (e.modifiers & AltModifier)
        return false;
    if (key == KeyCode::BackSpace) {
        if (hasSelection())
            change(selectionStart(), selectionEnd(), "", EditKind::Other);
        else if (m_caret > 0)
            change(utf8text::previousBoundary(text, m_caret), m_caret, "", EditKind::Deleting);
        return true;
    }
    if (key == KeyCode::Delete) {
        if (hasSelection())
            change(selectionStart(), selectionEnd(), "", EditKind::Other);
        else if (m_caret < text.size())
            change(m_caret, utf8text::nextBoundary(text, m_caret), "", EditKind::Deleting);
        return true;
    }
    if (key == KeyCode::Return || key == KeyCode::Enter) {
        typeText("\n");
        return true;
    }
    if (key == KeyCode::Tab && !shift) {
        typeText("\t");
        return true;
    }
    String const typed = utf8text::insertableText(e.text);
    if (typed.empty())
        return false; // a key that types nothing: the view's, or the ancestors'
    typeText(typed);
    return true;
}

} // namespace Tavo
