#pragma once
// The notes program's parts, shared by the program (main.cpp) and its tests: a menu
// bar (File, Edit, Help), a tool bar with tooltips, a text editor and a status line;
// the actions behind them and their shortcuts; Open and Save through the file
// chooser, and a question before unsaved changes are lost (also when the window is
// closed from outside).
#include <Tavo.h>

#include <functional>
#include <memory>
#include <string>

class Notes
{
public:
    // The chooser starts in `folder`. The window is made, not shown: show() does that.
    explicit Notes(std::string folder);
    ~Notes();

    Notes(Notes const&) = delete;
    Notes& operator=(Notes const&) = delete;

    // Shows the window at its usual size.
    void show();
    // The window's top-level widget; null once it has been closed by Quit.
    Tavo::Widget* window() const { return m_window; }

    // Reads a file into the editor; false (and a message box) when it cannot be read.
    bool load(std::string const& path);
    // Writes the editor's text; false (and a message box) when it cannot be written.
    bool saveTo(std::string const& path);
    bool isModified() const { return m_modified; }
    std::string const& path() const { return m_path; }

    // What the menus do.
    void newNote();
    void openNote();
    void saveNote(std::function<void()> then = {});
    void saveNoteAs(std::function<void()> then = {});
    void quit();
    void about();
    // The window manager's close or the application's Quit: an unchanged note closes
    // at once; otherwise the question comes first and the window stays until it has
    // been answered (and for good on Cancel).
    bool closeRequested();

    // --- the parts, for the tests ---------------------------------------------------
    // The editor, telling the notes of each change of its text.
    class Editor final : public Tavo::TextEditor
    {
    public:
        Editor(Tavo::Widget* parent, Notes& notes) : Tavo::TextEditor(parent), m_notes(notes) {}

    protected:
        void textChanged() override { m_notes.textChanged(); }

    private:
        Notes& m_notes;
    };

    Tavo::Property<Tavo::String> m_status;
    Tavo::Action m_new{"&New", Tavo::Shortcut::command('N')};
    Tavo::Action m_open{"&Open...", Tavo::Shortcut::command('O')};
    Tavo::Action m_save{"&Save", Tavo::Shortcut::command('S')};
    Tavo::Action m_saveAs{"Save &As...", Tavo::Shortcut::command('S', Tavo::ShiftModifier)};
    Tavo::Action m_quit{"&Quit", Tavo::Shortcut::command('Q')};
    Tavo::Action m_cut{"Cu&t", Tavo::Shortcut::command('X')};
    Tavo::Action m_copy{"&Copy", Tavo::Shortcut::command('C')};
    Tavo::Action m_paste{"&Paste", Tavo::Shortcut::command('V')};
    Tavo::Action m_selectAll{"Select &All", Tavo::Shortcut::command('A')};
    Tavo::Action m_wrap{"&Wrap lines"};
    Tavo::Action m_about{"&About Notes", Tavo::Shortcut{0, Tavo::KeyCode::F1}};
    Tavo::ActionMenu m_fileMenu{"&File"};
    Tavo::ActionMenu m_editMenu{"&Edit"};
    Tavo::ActionMenu m_helpMenu{"&Help"};
    Tavo::ActionMenuBar* m_bar = nullptr;
    Tavo::Button* m_openButton = nullptr;
    Tavo::Button* m_saveButton = nullptr;
    Editor* m_editor = nullptr;

    static constexpr int c_width = 560;
    static constexpr int c_height = 360;

private:
    // Runs `next` once the note's changes are saved or given up; not at all on Cancel.
    void whenSettled(std::function<void()> next);
    void textChanged();
    void updateStatus();
    std::string displayName() const;

    std::string m_folder;
    std::string m_path;
    bool m_modified = false;
    bool m_loading = false;
    bool m_asking = false; // the question about unsaved changes is open
    Tavo::Widget* m_window = nullptr;
    std::unique_ptr<Tavo::ShortcutTable> m_shortcuts;
    std::unique_ptr<Tavo::CloseGuard> m_closeGuard;
};
