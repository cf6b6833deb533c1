/*
 * Lets the user pick a path by keeping a folder listing and a name line in step. setFolder settles
 * the current folder and calls relist, which fills the model behind the list. Choosing a row
 * writes its name to the name line, and typing there moves the row; m_syncing is raised around the
 * writes that must not echo back. The accept button and an activated row both end in accept, which
 * enters a folder or stores the path and finishes the dialog.
 */
#include "common/FileChooser.h"

#include "common/Button.h"
#include "common/CheckBox.h"
#include "common/ComboBox.h"
#include "common/HSpace.h"
#include "common/Label.h"
#include "common/LineEdit.h"
#include "common/ListBox.h"
#include "widgets/Boxes.h"
#include "widgets/Focus.h"
#include "widgets/KeyCodes.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace Tavo {

namespace fs = std::filesystem;

namespace {

// Paths cross as UTF-8 on every platform.
fs::path toPath(String const& text)
{
    // The bytes go over as char8_t because fs::path reads those as UTF-8; plain char would be
    // taken in the platform's own narrow encoding.
    return fs::path(std::u8string(reinterpret_cast<char8_t const*>(text.data()), text.size()));
}

// The generic form separates with '/' on every platform, which the searches for '/' in nameTyped,
// complete and accept count on.
String fromPath(fs::path const& path)
{
    std::u8string const text = path.generic_u8string();
    return String(std::string(reinterpret_cast<char const*>(text.data()), text.size()));
}

// Gives the index just past the character that begins at `at`, skipping continuation bytes
// (10xxxxxx): for the bytes C3 A9 at 0 it is 2. `at` must lie inside the text.
std::size_t characterEnd(String const& text, std::size_t at)
{
    std::size_t end = at + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        ++end;
    return end;
}

// With "a.txt.txt" and "*.txt", the first ".txt" uses up the pattern at n = 5 with name left over,
// so the star is retried from n = 2 and the second ".txt" matches up to the end at 9.
bool matchFrom(String const& name, std::size_t n, String const& pattern, std::size_t p)
{
    // Backtracking over the last '*' only: linear enough for file names.
    std::size_t starP = String::npos;
    std::size_t starN = 0;
    while (n < name.size()) {
        // Tested before the literal comparison, so a '*' in the name cannot use up the pattern's
        // star as an ordinary character. The star starts out matching nothing.
        if (p < pattern.size() && pattern[p] == '*') {
            starP = ++p;
            starN = n;
        } else if (p < pattern.size() && pattern[p] == '?') {
            n = characterEnd(name, n);
            ++p;
        } else if (p < pattern.size() && pattern[p] == name[n]) {
            ++n;
            ++p;
        } else if (starP != String::npos) {
            // On a mismatch the last star takes one more byte, and the pattern after it starts
            // again.
            p = starP;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Stars left over match the empty rest, so "a" fits "a**".
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

// Only A to Z are folded. Names that differ just in ASCII case compare equal, so std::sort may
// leave them in either order.
bool lessName(String const& a, String const& b)
{
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [&](char x, char y) { return lower(x) < lower(y); });
}

} // namespace

bool matchesPattern(String const& name, String const& pattern)
{
    return matchFrom(name, 0, pattern, 0);
}

// Tab on the name line completes it (instead of moving the focus) when it can.
class FileChooser::Completion final : public WindowFilter
{
public:
    explicit Completion(FileChooser& chooser) : m_chooser(chooser) {}

    // Returning true uses up the key; false lets it take its usual way, so Tab still moves the
    // focus when there is nothing to complete.
    bool filterEvent(Widget&, Event& e) override
    {
        if (e.type != Key || e.key.released || e.key.key != KeyCode::Tab || (e.key.modifiers & ShiftModifier))
            return false;
        if (focusWidget(m_chooser) != m_chooser.m_nameEdit)
            return false;
        String const typed = m_chooser.m_name.get();
        String const completed = m_chooser.complete(typed);
        if (completed == typed)
            return false;
        // m_syncing stays clear here, so nameTyped hears of the completed text and can move the
        // list to it.
        m_chooser.m_name.setValue(completed);
        m_chooser.m_nameEdit->m_caret = unsigned(completed.size());
        m_chooser.m_nameEdit->m_anchor = completed.size();
        return true;
    }

private:
    FileChooser& m_chooser;
};

FileChooser::FileChooser(Widget& parent, Mode mode, String const& folder, std::vector<FileFilter> filters)
    : Dialog(parent, mode == Mode::Open ? "Open" : "Save"), m_mode(mode), m_filters(std::move(filters))
{
    // At least one filter must exist: relist clamps its index to 0 ... size - 1 and reads that
    // entry.
    if (m_filters.empty())
        m_filters.push_back(FileFilter{"All files", {"*"}});
    m_model = std::make_unique<StringListModel>();
    m_showHidden.set(false);
    m_filter.set(0);
    m_nameCaption.set(String("Name:"));

    DeferredLayout building;
    auto* top = new HBox(this);
    auto* up = new Button(top, "Up");
    up->m_clicked.connect([this] { goUp(); });
    new Label(top, m_folderText);
    new HSpace(top);

    m_list = new ListBox(this);
    m_list->setModel(m_model.get());
    m_list->m_currentChanged.connect(this, &FileChooser::rowChosen);
    m_list->m_activated.connect(this, &FileChooser::rowActivated);

    auto* nameRow = new HBox(this);
    new Label(nameRow, m_nameCaption);
    m_nameEdit = new LineEdit(nameRow, m_name);
    m_nameEdit->m_minimumWidth.setValue(260);
    m_name.connect(this, &FileChooser::nameTyped);
    auto* filter = new ComboBox(nameRow, m_filter);
    // Items are added in the order of m_filters, so the index in m_filter picks the same entry
    // there. A caption reads like "Text files (*.txt *.md)".
    for (FileFilter const& f : m_filters) {
        String caption = f.name;
        for (std::size_t i = 0; i < f.patterns.size(); ++i)
            caption += (i == 0 ? " (" : " ") + f.patterns[i];
        filter->addItem(caption + ")");
    }

    auto* bottom = new HBox(this);
    new CheckBox(bottom, m_showHidden, "Hidden files");
    new Label(bottom, m_message);
    new HSpace(bottom);
    m_accept = new Button(bottom, mode == Mode::Open ? "Open" : "Save");
    m_accept->m_default.setValue(true);
    m_accept->m_clicked.connect([this] { accept(); });
    auto* cancel = new Button(bottom, "Cancel");
    cancel->m_clicked.connect([this] { done(0); });

    // Connected only once m_list exists, because relist writes to it.
    m_showHidden.connect(this, &FileChooser::relist);
    m_filter.connect(this, &FileChooser::relist);

    m_completion = std::make_unique<Completion>(*this);
    installWindowFilter(*this, *m_completion, FilterOrder::Shortcut);
    // Comes last, since it needs the list and model made above. If the folder is refused, m_folder
    // stays empty and the list has no rows.
    setFolder(folder);
}

FileChooser::~FileChooser() = default;

FileChooser* FileChooser::choose(Widget& parent, Mode mode, String const& folder,
                                 std::function<void(String const&)> chosen, Modality modality,
                                 std::vector<FileFilter> filters)
{
    auto* chooser = new FileChooser(parent, mode, folder, std::move(filters));
    if (chosen) {
        // Connected before open, so that no result goes unheard. Result 0 becomes the empty path.
        // The captured pointer is still good here, because done emits before it calls delayDelete.
        chooser->m_finished.connect([chooser, chosen = std::move(chosen)](int result) {
            chosen(result ? chooser->chosenPath() : String());
        });
    }
    chooser->open(modality);
    // The name line starts with the focus.
    setFocus(*chooser->m_nameEdit);
    return chooser;
}

std::vector<String> const& FileChooser::entries() const
{
    return m_model->items();
}

// A refused folder leaves m_folder and the listing as they were and only changes the message.
void FileChooser::setFolder(String const& folder)
{
    fs::path path = toPath(folder);
    if (path.is_relative() && !m_folder.empty())
        path = toPath(m_folder) / path;
    std::error_code error;
    // Resolves ".." and links and drops a trailing '/': "/home/me/sub/" becomes "/home/me/sub".
    // With the slash kept, parent_path would give the same folder again and goUp would not climb.
    fs::path const absolute = fs::weakly_canonical(fs::absolute(path, error), error);
    if (!error)
        path = absolute;
    if (!fs::is_directory(path, error)) {
        showMessage(String("Not a folder: ") + fromPath(path));
        return;
    }
    m_folder = fromPath(path);
    m_folderText.setValue(m_folder);
    // Cleared before relist, which may set a message of its own; the other order would wipe it
    // out.
    showMessage(String());
    relist();
}

void FileChooser::goUp()
{
    // At the root, parent_path gives the path itself, so nothing happens there.
    fs::path const path = toPath(m_folder);
    if (path.has_parent_path() && path.parent_path() != path)
        setFolder(fromPath(path.parent_path()));
}

// Rebuilds the rows from disk. If reading fails partway, the names read so far are still listed,
// together with the message.
void FileChooser::relist()
{
    std::vector<String> folders;
    std::vector<String> files;
    std::error_code error;
    fs::directory_iterator it(toPath(m_folder), error);
    if (error) {
        showMessage(String("Cannot read ") + m_folder + ": " + String(error.message()));
    } else {
        // An index outside the filters is brought to the nearer end: with three filters, 7 reads
        // entry 2 and -1 entry 0.
        FileFilter const& filter = m_filters[std::size_t(std::clamp(m_filter.get(), 0, int(m_filters.size()) - 1))];
        for (; it != fs::directory_iterator(); it.increment(error)) {
            String const name = fromPath(it->path().filename());
            if (name.empty() || (name[0] == '.' && !m_showHidden.get()))
                continue;
            // Kept apart from `error`, so one entry whose kind cannot be found out does not end
            // the listing; it is treated as a file.
            std::error_code kindError;
            if (it->is_directory(kindError)) {
                // Folders skip the filter, so they can be entered whatever patterns are chosen.
                folders.push_back(name + "/");
                continue;
            }
            bool const shown = std::any_of(filter.patterns.begin(), filter.patterns.end(),
                                           [&](String const& pattern) { return matchesPattern(name, pattern); });
            if (shown)
                files.push_back(name);
            if (error)
                break;
        }
        if (error)
            showMessage(String("Cannot read ") + m_folder + ": " + String(error.message()));
    }
    // Sorted separately and then joined, which keeps the folders first.
    std::sort(folders.begin(), folders.end(), lessName);
    std::sort(files.begin(), files.end(), lessName);
    folders.insert(folders.end(), files.begin(), files.end());
    m_model->items() = std::move(folders);
    m_list->modelChanged();
    m_list->setTopRow(0);
    m_list->repaint();
}

// Without m_syncing, the write to m_name would reach nameTyped, which could move the row to
// another name with the same beginning.
void FileChooser::rowChosen(int row)
{
    if (m_syncing || row < 0 || row >= int(entries().size()))
        return;
    m_syncing = true;
    m_name.setValue(entries()[std::size_t(row)]);
    m_nameEdit->m_caret = unsigned(m_name.get().size());
    m_nameEdit->m_anchor = m_name.get().size();
    m_syncing = false;
}

// Writes the name itself instead of counting on rowChosen having run, then lets accept decide:
// "sub/" is entered, a file is chosen.
void FileChooser::rowActivated(int row)
{
    if (row < 0 || row >= int(entries().size()))
        return;
    m_syncing = true;
    m_name.setValue(entries()[std::size_t(row)]);
    m_syncing = false;
    accept();
}

void FileChooser::nameTyped()
{
    if (m_syncing)
        return;
    String const typed = m_name.get();
    // Empty text begins every name and would select the first row; text with a '/' is a path, not
    // a listed name.
    if (typed.empty() || typed.find('/') != String::npos)
        return;
    std::vector<String> const& names = entries();
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Case counts here, although the sorting ignores it. The first match in list order wins.
        if (names[i].compare(0, typed.size(), typed) == 0) {
            m_syncing = true;
            m_list->setCurrentRow(int(i));
            m_syncing = false;
            return;
        }
    }
}

// With "report.txt" and "report.md" listed, "re" becomes "report.": the first match is taken
// whole, and each further one shortens it to what they share.
String FileChooser::complete(String const& typed) const
{
    // The part after the last '/' is completed against the listed names when the path
    // before it is the current folder; other folders are not looked into.
    if (typed.find('/') != String::npos && typed.find('/') != typed.size() - 1)
        return typed;
    String common;
    bool first = true;
    for (String const& name : entries()) {
        if (name.compare(0, typed.size(), typed) != 0)
            continue;
        if (first) {
            common = name;
            first = false;
            continue;
        }
        std::size_t n = 0;
        while (n < common.size() && n < name.size() && common[n] == name[n])
            ++n;
        common.resize(n);
    }
    // Never cut a UTF-8 character in two.
    while (!common.empty() && (static_cast<unsigned char>(common.back()) & 0xC0) == 0x80) {
        std::size_t start = common.size() - 1;
        while (start > 0 && (static_cast<unsigned char>(common[start]) & 0xC0) == 0x80)
            --start;
        if (characterEnd(common, start) == common.size())
            break;
        common.resize(start);
    }
    // Without a match the text comes back unchanged, which Completion takes as nothing to
    // complete.
    return first || common.size() < typed.size() ? typed : common;
}

bool FileChooser::accept()
{
    String typed = m_name.get();
    if (typed.empty())
        return false;
    fs::path path = toPath(typed);
    if (path.is_relative())
        path = toPath(m_folder) / path;
    std::error_code error;
    // Checked before the mode, so a folder is entered in Save as well as in Open.
    if (fs::is_directory(path, error)) {
        setFolder(fromPath(path));
        m_syncing = true;
        m_name.setValue(String());
        m_nameEdit->m_caret = 0;
        m_nameEdit->m_anchor = 0;
        m_syncing = false;
        return false;
    }
    // Existing folders have returned above, so a trailing '/' here names none.
    if (!typed.empty() && typed.back() == '/') {
        showMessage(String("Not a folder: ") + typed);
        return false;
    }
    if (m_mode == Mode::Open) {
        if (!fs::is_regular_file(path, error)) {
            showMessage(String("No such file: ") + typed);
            return false;
        }
    } else if (!fs::is_directory(path.parent_path(), error)) {
        // Save checks only the folder, so the file itself may be new or already there.
        showMessage(String("No such folder: ") + fromPath(path.parent_path()));
        return false;
    }
    // Must be set before done, whose signal runs the handler from choose, and that reads
    // chosenPath().
    m_chosen = fromPath(path);
    done(1);
    return true;
}

// Escape finishes with 0, just as Cancel does.
void FileChooser::keyEvent(KeyEvent& e)
{
    if (!e.released && e.key == KeyCode::Escape) {
        e.accepted = true;
        done(0);
    }
}

} // namespace Tavo
