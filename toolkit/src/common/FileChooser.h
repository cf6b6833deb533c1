#pragma once
// FileChooser: a dialog that picks a file to open or a name to save under.
//
//     FileChooser::choose(window, FileChooser::Mode::Open, "/home/me",
//                         [](String const& path) { if (!path.empty()) load(path); },
//                         Modality::Modal, {{"Text files", {"*.txt"}}, {"All files", {"*"}}});
//
// The folder is listed (folders first, marked with '/', then the files the chosen
// filter matches; names starting with '.' only with "Hidden files"); Up goes to the
// parent folder; Return or a double click on a folder goes into it, on a file
// chooses it. The name line takes a name or a path (relative to the folder, or
// absolute); Tab there completes it as far as the listed names agree, and typing
// moves the list to the first name it begins. Open needs an existing file, Save a
// folder that exists. A folder that cannot be read, a path that names no folder, a
// missing file are said in the dialog, which stays open. Names are UTF-8. Escape or
// Cancel, or closing the window, answers with the empty path.

#include "common/Dialog.h"
#include "foundation/String.h"
#include "object/Property.h"

#include <functional>
#include <memory>
#include <vector>

namespace Tavo {

class Button;
class ListBox;
class LineEdit;
class StringListModel;

struct FileFilter
{
    String name;                   // "Text files"
    std::vector<String> patterns;  // "*.txt": '*' any run of bytes, '?' one character
};

// Whether a file name matches a pattern ('*' and '?', compared byte for byte, a '?'
// standing for one whole UTF-8 character).
bool matchesPattern(String const& name, String const& pattern);

class FileChooser final : public Dialog
{
public:
    enum class Mode { Open, Save };

    FileChooser(Widget& parent, Mode mode, String const& folder, std::vector<FileFilter> filters = {});
    ~FileChooser() override;

    // Makes and opens a chooser; `chosen` receives the path, empty when cancelled.
    static FileChooser* choose(Widget& parent, Mode mode, String const& folder,
                               std::function<void(String const&)> chosen, Modality modality = Modality::Modal,
                               std::vector<FileFilter> filters = {});

    // Lists `folder` (absolute, or relative to the current folder); a folder that
    // cannot be read leaves the list empty and says why.
    void setFolder(String const& folder);
    String const& folder() const { return m_folder; }
    void goUp();
    void setShowHidden(bool show) { m_showHidden.setValue(show); }
    void setFilter(int index) { m_filter.setValue(index); }
    // Acts on the name line: goes into a folder, or finishes with a file. False when
    // the dialog stays open.
    bool accept();
    // The typed text completed as far as the listed names that begin with it agree.
    String complete(String const& typed) const;

    // The names listed (folders end in '/'), the message shown ("" for none), the
    // path chosen (after accept).
    std::vector<String> const& entries() const;
    String const& message() const { return m_message.get(); }
    // The message as a property: connect to hear of each one.
    Property<String>& messageProperty() { return m_message; }
    String const& chosenPath() const { return m_chosen; }
    Mode mode() const { return m_mode; }
    ListBox* list() const { return m_list; }
    LineEdit* nameEdit() const { return m_nameEdit; }
    Button* acceptButton() const { return m_accept; }
    Property<String>& name() { return m_name; }

    void keyEvent(KeyEvent& e) override;

private:
    class Completion;
    void relist();
    void rowChosen(int row);
    void rowActivated(int row);
    void nameTyped();
    void showMessage(String const& text) { m_message.setValue(text); }

    Mode m_mode;
    String m_folder;
    String m_chosen;
    std::vector<FileFilter> m_filters;
    std::unique_ptr<StringListModel> m_model;
    std::unique_ptr<Completion> m_completion;
    Property<String> m_folderText;
    Property<String> m_name;
    Property<String> m_message;
    Property<String> m_nameCaption;
    Property<bool> m_showHidden;
    Property<int> m_filter;
    ListBox* m_list = nullptr;
    LineEdit* m_nameEdit = nullptr;
    Button* m_accept = nullptr;
    bool m_syncing = false;
};

} // namespace Tavo
