/*
 * Builds a small text editor window and guards its unsaved text. Menus, buttons and shortcuts
 * share one Action per command, and the action's signal runs the matching method. New, Open and
 * Quit pass their work to whenSettled(), which runs it at once for an unchanged note and otherwise
 * after the user's answer, so control returns before the work is done. The editor sets m_modified
 * through textChanged(); a successful load or save, or a new note, clears it.
 */
#include "Notes.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

using namespace Tavo;

namespace {

std::vector<FileFilter> noteFilters()
{
    return {{"Text files", {"*.txt"}}, {"All files", {"*"}}};
}

} // namespace

Notes::Notes(std::string folder) : m_folder(std::move(folder))
{
    m_status.set(String());

    m_window = new Widget(nullptr, "Notes", LayoutVertical, 0, 0, 10, 10);
    DeferredLayout building;
    m_bar = new ActionMenuBar(m_window);
    auto* tools = new HBox(m_window);
    m_openButton = new Button(tools, "Open");
    m_saveButton = new Button(tools, "Save");
    new HSpace(tools);
    m_editor = new Editor(m_window, *this);
    // The status line in a row of its own that stretches: a label alone would cap the
    // window's width at its own largest width.
    auto* statusRow = new HBox(m_window);
    new Label(statusRow, m_status);
    new HSpace(statusRow);

    m_fileMenu.addAction(m_new);
    m_fileMenu.addAction(m_open);
    m_fileMenu.addAction(m_save);
    m_fileMenu.addAction(m_saveAs);
    m_fileMenu.addSeparator();
    m_fileMenu.addAction(m_quit);
    m_editMenu.addAction(m_cut);
    m_editMenu.addAction(m_copy);
    m_editMenu.addAction(m_paste);
    m_editMenu.addSeparator();
    m_editMenu.addAction(m_selectAll);
    m_editMenu.addSeparator();
    m_wrap.setCheckable(true);
    m_editMenu.addAction(m_wrap);
    m_helpMenu.addAction(m_about);
    m_bar->addMenu(m_fileMenu);
    m_bar->addMenu(m_editMenu);
    m_bar->addMenu(m_helpMenu);

    bindButton(*m_openButton, m_open);
    bindButton(*m_saveButton, m_save);
    // The shortcut's text is taken from the action, so the tooltip stays right when the shortcut
    // is changed.
    setToolTip(*m_openButton, "Open a note (" + m_open.m_shortcut.text() + ")");
    setToolTip(*m_saveButton, "Save the note (" + m_save.m_shortcut.text() + ")");

    // The returned value decides whether the window may close now; closeRequested() holds the
    // close back while changes are unsaved.
    m_closeGuard = std::make_unique<CloseGuard>(*m_window, [this] { return closeRequested(); });
    m_shortcuts = std::make_unique<ShortcutTable>(*m_window);
    // m_wrap is left out because it has no shortcut.
    for (Action* action : {&m_new, &m_open, &m_save, &m_saveAs, &m_quit, &m_cut, &m_copy, &m_paste, &m_selectAll,
                           &m_about})
        m_shortcuts->add(*action);

    m_new.m_triggered.connect([this] { newNote(); });
    m_open.m_triggered.connect([this] { openNote(); });
    m_save.m_triggered.connect([this] { saveNote(); });
    m_saveAs.m_triggered.connect([this] { saveNoteAs(); });
    m_quit.m_triggered.connect([this] { quit(); });
    m_cut.m_triggered.connect([this] { m_editor->cut(); });
    m_copy.m_triggered.connect([this] { m_editor->copy(); });
    m_paste.m_triggered.connect([this] { m_editor->paste(); });
    m_selectAll.m_triggered.connect([this] { m_editor->selectAll(); });
    m_wrap.m_checked.connect([this](bool wrap) { m_editor->setWrapping(wrap); });
    m_about.m_triggered.connect([this] { about(); });
    updateStatus();
}

Notes::~Notes()
{
    // After quit() the pointer is null and this deletes nothing.
    delete m_window; // before the properties it shows
}

void Notes::show()
{
    m_window->setNewSize(c_width, c_height);
    enableModernOptions(*m_window);
    setFocus(*m_editor);
}

std::string Notes::displayName() const
{
    if (m_path.empty())
        return "Untitled";
    std::size_t const slash = m_path.find_last_of('/');
    return slash == std::string::npos ? m_path : m_path.substr(slash + 1);
}

void Notes::updateStatus()
{
    m_status.setValue(String(displayName() + (m_modified ? " (modified)" : "")));
}

void Notes::textChanged()
{
    // Only the first edit after a load or save has anything to update. Text put in by the program
    // itself, marked by m_loading, is no edit.
    if (m_loading || m_modified)
        return;
    m_modified = true;
    updateStatus();
}

bool Notes::load(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        MessageDialog::ask(*m_window, "Notes", "Cannot open \"" + path + "\":\n" + std::strerror(errno),
                           MessageDialog::Ok, nullptr);
        return false;
    }
    std::ostringstream content;
    content << in.rdbuf();
    // The flag must surround setText: a change reported from inside it would otherwise mark the
    // fresh note as modified. Up to here nothing has been touched, so a file that cannot be opened
    // leaves the current note as it was.
    m_loading = true;
    m_editor->setText(String(content.str()));
    m_loading = false;
    m_path = path;
    m_modified = false;
    updateStatus();
    std::printf("opened %s\n", path.c_str());
    return true;
}

bool Notes::saveTo(std::string const& path)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << m_editor->text();
    // Closed before the check, because buffered text may reach the disk only now, and a full disk
    // would show only here. On failure m_path and m_modified keep their values, so the note still
    // counts as unsaved.
    out.close();
    if (!out) {
        MessageDialog::ask(*m_window, "Notes", "Cannot save \"" + path + "\":\n" + std::strerror(errno),
                           MessageDialog::Ok, nullptr);
        return false;
    }
    m_path = path;
    m_modified = false;
    updateStatus();
    std::printf("saved %s\n", path.c_str());
    return true;
}

void Notes::whenSettled(std::function<void()> next)
{
    if (!m_modified) {
        next();
        return;
    }
    // The answer arrives in the callback, after this method has returned, so the callback holds
    // its own copy of next. Yes hands next to saveNote(), which runs it only once the file is
    // written; a failed save or a dismissed chooser drops it, just as Cancel does.
    m_asking = true;
    MessageDialog::ask(*m_window, "Notes", "Save the changes to \"" + displayName() + "\"?",
                       MessageDialog::Yes | MessageDialog::No | MessageDialog::Cancel,
                       [this, next](int answer) {
                           m_asking = false;
                           std::printf("answer %s\n", answer == MessageDialog::Yes  ? "yes"
                                                      : answer == MessageDialog::No ? "no"
                                                                                    : "cancel");
                           if (answer == MessageDialog::Yes)
                               saveNote(next);
                           else if (answer == MessageDialog::No)
                               next();
                       });
}

void Notes::newNote()
{
    whenSettled([this] {
        m_loading = true;
        m_editor->setText(String());
        m_loading = false;
        // Without a path, the next Save asks for a file name instead of overwriting the previous
        // note.
        m_path.clear();
        m_modified = false;
        updateStatus();
    });
}

void Notes::openNote()
{
    whenSettled([this] {
        FileChooser* chooser = FileChooser::choose(
            *m_window, FileChooser::Mode::Open, String(m_folder),
            [this](String const& path) {
                // An empty path means that no file was chosen. If the user answered No before,
                // m_modified is still set at this point, so the old text stays and still counts as
                // unsaved.
                if (!path.empty())
                    load(path);
            },
            Modality::Modal, noteFilters());
        chooser->messageProperty().connect([](String const& message) {
            if (!message.empty())
                std::printf("chooser: %s\n", message.c_str());
        });
    });
}

void Notes::saveNote(std::function<void()> then)
{
    if (m_path.empty()) {
        // Quitting an untitled, changed note with Yes takes this way: the chooser gives a path,
        // saveTo() writes it, and then closes the window.
        saveNoteAs(std::move(then));
        return;
    }
    if (saveTo(m_path) && then)
        then();
}

void Notes::saveNoteAs(std::function<void()> then)
{
    FileChooser::choose(
        *m_window, FileChooser::Mode::Save, String(m_folder),
        [this, then](String const& path) {
            if (!path.empty() && saveTo(path) && then)
                then();
        },
        Modality::Modal, noteFilters());
}

void Notes::quit()
{
    whenSettled([this] {
        std::printf("quit\n");
        // Deleting the window closes it; the last window closed ends exec().
        m_window->delayDelete();
        // Cleared at once, so that window() reports the closed state and the destructor does not
        // delete the window a second time.
        m_window = nullptr;
    });
}

bool Notes::closeRequested()
{
    // The question cannot be answered within this call, so a changed note refuses the close now.
    // Once the changes are saved or given up, the work that quit() left with whenSettled() deletes
    // the window itself.
    if (!m_modified)
        return true;
    // Asked once: a second close while the question is open only waits for it.
    if (!m_asking)
        quit();
    return false;
}

void Notes::about()
{
    MessageDialog::ask(*m_window, "About Notes", "Notes: a small editor made with Tavo.", MessageDialog::Ok, nullptr);
}
