// The notes example end to end on Xvfb: the keyboard-only and the mouse-only ways
// through its menus, shortcuts, file chooser and message boxes, a file with a name
// outside ASCII, and a folder the program may not read. The menu and the tooltip on
// the screen are compared with the same program driven in memory.
//
// Xvfb runs without a window manager, so the keyboard goes to the window under the
// pointer: the keyboard-only test leaves the pointer at the middle of the main
// window, where each dialog (centred over it) appears, and never clicks.
#include "Notes.h"
#include "widgets/HeadlessWindow.h"

#include "support/HeadlessWindows.h"
#include "support/ProgramWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

using namespace test;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

std::string contents(fs::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

fs::path utf8Path(char const* text)
{
    return fs::path(std::u8string(reinterpret_cast<char8_t const*>(text), std::strlen(text)));
}

// A folder of notes: Grüße.txt ("hello"), plain.txt, sub/.
struct NotesFolder
{
    NotesFolder() : path(fs::path(::testing::TempDir()) / ("tavo-notes-" + std::to_string(::getpid())))
    {
        fs::remove_all(path);
        fs::create_directories(path / "sub");
        std::ofstream(path / utf8Path("Grüße.txt")) << "hello";
        std::ofstream(path / "plain.txt") << "plain";
        fs::permissions(path, fs::perms::all, fs::perm_options::add); // readable by another user
    }
    ~NotesFolder()
    {
        std::error_code ignored;
        fs::permissions(path / "locked", fs::perms::owner_all, ignored);
        fs::remove_all(path, ignored);
    }
    std::string text() const { return path.string(); }
    fs::path path;
};

class NotesProgram : public ProgramWindow
{
public:
    using ProgramWindow::ProgramWindow;

    // The id of the program's visible dialog titled exactly `title` (not the main
    // window, which may share the title), once it stands away from the screen's corner
    // (over the main window); waits up to 5 s; "" for none.
    std::string waitForWindow(std::string const& title)
    {
        std::string const id = findTitled(title);
        for (int attempt = 0; !id.empty() && attempt < 50; ++attempt) {
            Point const at = origin(id);
            if (at.x != 0 || at.y != 0)
                break;
            std::this_thread::sleep_for(100ms);
        }
        return id;
    }
    std::string findTitled(std::string const& title, int attempts = 50)
    {
        for (int attempt = 0; attempt < attempts; ++attempt) {
            CommandResult const found = xdotool({"search", "--all", "--onlyvisible", "--pid",
                                                 std::to_string(process().pid()), "--name", "^" + title + "$"});
            std::istringstream ids(found.out);
            for (std::string id; ids >> id;) {
                if (id != window)
                    return id;
            }
            std::this_thread::sleep_for(100ms);
        }
        return "";
    }
    // Waits until no visible window is titled `title`.
    bool waitForNoWindow(std::string const& title)
    {
        for (int attempt = 0; attempt < 50; ++attempt) {
            CommandResult const found = xdotool({"search", "--all", "--onlyvisible", "--pid", std::to_string(process().pid()),
                                                 "--name", "^" + title + "$"});
            if (found.out.find_first_not_of(" \n") == std::string::npos)
                return true;
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }
    // The screen position of a window's client area.
    Point origin(std::string const& id)
    {
        CommandResult const geometry = xdotool({"getwindowgeometry", "--shell", id});
        Point p{0, 0};
        std::istringstream lines(geometry.out);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("X=", 0) == 0)
                p.x = std::stoi(line.substr(2));
            if (line.rfind("Y=", 0) == 0)
                p.y = std::stoi(line.substr(2));
        }
        return p;
    }
    // How far the centre of a dialog's window stands from the main window's centre,
    // in screen pixels, each way.
    Point offCentre(std::string const& id)
    {
        CommandResult const size = xdotool({"getwindowgeometry", "--shell", id});
        Point const at = origin(id);
        int const width = std::stoi(size.out.substr(size.out.find("WIDTH=") + 6));
        int const height = std::stoi(size.out.substr(size.out.find("HEIGHT=") + 7));
        return {at.x + width / 2 - (left + clientWidth / 2), at.y + height / 2 - (top + clientHeight / 2)};
    }
    void clickAt(Point screen)
    {
        xdotool({"mousemove", std::to_string(screen.x), std::to_string(screen.y)});
        xdotool({"click", "1"});
    }
    std::optional<std::string> line(std::string const& prefix) { return process().readLineStartingWith(prefix, 5s); }
};

class NotesOnX11 : public SuiteDisplay<NotesOnX11>
{
protected:
    std::unique_ptr<NotesProgram> start(std::vector<std::string> prefix = {})
    {
        prefix.push_back(TAVO_EXAMPLE_NOTES);
        prefix.push_back(folder.text());
        auto program = std::make_unique<NotesProgram>(display(), prefix);
        if (!program->findWindow())
            return nullptr;
        program->pointTo(Notes::c_width / 2, Notes::c_height / 2);
        return program;
    }
    NotesFolder folder;
};

// The program as built in memory, shown in headless windows (dialogs too).
struct Reference
{
    explicit Reference(std::string const& folder) : notes(folder)
    {
        ::testing::internal::CaptureStdout();
        notes.show();
        ::testing::internal::GetCapturedStdout();
        host = menutest::HeadlessWindows::of(notes.window());
        host->paint();
    }
    ~Reference() { ::testing::internal::GetCapturedStdout(); }
    void startCapture() { ::testing::internal::CaptureStdout(); }

    menutest::HeadlessWindows windows;
    Notes notes;
    Tavo::HeadlessWindow* host;
};

} // namespace

TEST_F(NotesOnX11, KeyboardOnly)
{
    auto notes = start();
    ASSERT_TRUE(notes) << "no window";

    // Typed text, then Ctrl+S: a note without a file asks for a name.
    notes->xdotool({"type", "--delay", "30", "draft one"});
    notes->xdotool({"key", "ctrl+s"});
    std::string const saveId = notes->waitForWindow("Save");
    ASSERT_NE(saveId, "") << "no Save dialog";
    // Transient for the main window, and centred over it.
    CommandResult const transient = display().run({"xprop", "-id", saveId, "WM_TRANSIENT_FOR"});
    std::ostringstream mainHex;
    mainHex << "0x" << std::hex << std::stoul(notes->window);
    EXPECT_NE(transient.out.find("window id # " + mainHex.str()), std::string::npos) << transient.out;
    CommandResult const size = notes->xdotool({"getwindowgeometry", "--shell", saveId});
    Point const at = notes->origin(saveId);
    int const width = std::stoi(size.out.substr(size.out.find("WIDTH=") + 6));
    EXPECT_NEAR(at.x + width / 2, notes->left + Notes::c_width / 2, 1);
    notes->xdotool({"type", "--delay", "30", "ünïcödé.txt"});
    notes->xdotool({"key", "Return"});
    std::optional<std::string> saved = notes->line("saved ");
    ASSERT_TRUE(saved) << notes->process().standardError();
    fs::path const written = folder.path / utf8Path("ünïcödé.txt");
    EXPECT_EQ(*saved, "saved " + written.string());
    EXPECT_EQ(contents(written), "draft one");

    // Ctrl+O, a name completed with Tab, Return.
    notes->xdotool({"key", "ctrl+o"});
    ASSERT_NE(notes->waitForWindow("Open"), "") << "no Open dialog";
    notes->xdotool({"type", "--delay", "30", "Gr"});
    notes->xdotool({"key", "Tab", "Return"});
    std::optional<std::string> opened = notes->line("opened ");
    ASSERT_TRUE(opened);
    EXPECT_EQ(*opened, "opened " + (folder.path / utf8Path("Grüße.txt")).string());

    // A change, then Ctrl+Q: the question; Escape answers Cancel and the note stays.
    notes->xdotool({"type", "--delay", "30", "!"});
    notes->xdotool({"key", "ctrl+q"});
    ASSERT_NE(notes->waitForWindow("Notes"), "") << "no question before quitting";
    notes->xdotool({"key", "Escape"});
    EXPECT_EQ(notes->line("answer "), "answer cancel");
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(notes->findTitled("Notes", 1), "") << "the question is still open";

    // F10 to the bar, Right twice to Help, Return opens it, Return triggers About.
    notes->xdotool({"key", "--delay", "50", "F10", "Right", "Right", "Return", "Return"});
    ASSERT_NE(notes->waitForWindow("About Notes"), "") << "no About box";
    notes->xdotool({"key", "Return"});
    EXPECT_TRUE(notes->waitForNoWindow("About Notes"));

    // Ctrl+Q again; Tab from Yes to No, Space: quits without saving.
    notes->xdotool({"key", "ctrl+q"});
    ASSERT_NE(notes->waitForWindow("Notes"), "");
    notes->xdotool({"key", "--delay", "50", "Tab", "space"});
    EXPECT_EQ(notes->line("answer "), "answer no");
    EXPECT_EQ(notes->process().wait(5s), 0);
    EXPECT_EQ(contents(folder.path / utf8Path("Grüße.txt")), "hello");
}

TEST_F(NotesOnX11, MouseOnly)
{
    auto notes = start();
    ASSERT_TRUE(notes) << "no window";
    Reference reference(folder.text());
    Tavo::ActionMenuBar* bar = reference.notes.m_bar;

    // The File menu, as the program in memory draws it.
    Point const file{bar->worldX() + bar->titleLeft(0) + 5, bar->worldY() + 10};
    notes->click(file);
    reference.host->click(file.x, file.y);
    reference.host->paint();
    Tavo::PopupMenu* menu = bar->openPopup();
    ASSERT_NE(menu, nullptr);
    Tavo::Rectangle const menuArea = menu->area(); // the popup goes when it closes
    EXPECT_TRUE(notes->shows(*reference.host, menuArea)) << "the File menu";

    // Open... : the chooser; the second row (Grüße.txt), then its Open button.
    Point const openItem{menuArea.x + 30, menuArea.y + 2 + Tavo::PopupMenu::c_itemHeight + 10};
    notes->click(openItem);
    reference.startCapture();
    reference.host->click(openItem.x, openItem.y);
    Tavo::runDeferredDeletions();
    std::string const chooserId = notes->waitForWindow("Open");
    ASSERT_NE(chooserId, "") << "no Open dialog";
    auto* chooser = dynamic_cast<Tavo::FileChooser*>(menutest::HeadlessWindows::last()->widget());
    ASSERT_NE(chooser, nullptr);
    ASSERT_EQ(chooser->entries().size(), 3u); // sub/, Grüße.txt, plain.txt
    Point const at = notes->origin(chooserId);
    Tavo::ListBox* list = chooser->list();
    Point const row{list->worldX() + 40, list->worldY() + 1 + 20 + 10};
    notes->clickAt({at.x + row.x, at.y + row.y});
    Tavo::Button* accept = chooser->acceptButton();
    notes->clickAt({at.x + accept->worldX() + 10, at.y + accept->worldY() + 8});
    std::optional<std::string> opened = notes->line("opened ");
    ASSERT_TRUE(opened) << notes->process().standardError();
    EXPECT_EQ(*opened, "opened " + (folder.path / utf8Path("Grüße.txt")).string());
    menutest::HeadlessWindows::last()->click(row.x, row.y);
    menutest::HeadlessWindows::last()->click(accept->worldX() + 10, accept->worldY() + 8);
    Tavo::runDeferredDeletions();

    // The tooltip of the Save button, after the hover delay.
    Tavo::Button* save = reference.notes.m_saveButton;
    Point const hover{save->worldX() + 10, save->worldY() + 6};
    notes->pointTo(hover);
    reference.host->mouseMove(hover.x, hover.y);
    for (auto const& t : reference.host->timers()) {
        if (t.running && t.interval == Tavo::c_toolTipDelay)
            reference.host->tick(t.id);
    }
    Tavo::PopupWindow* tip = Tavo::shownToolTip(*reference.notes.window());
    ASSERT_NE(tip, nullptr);
    reference.host->paint();
    EXPECT_TRUE(notes->shows(*reference.host, tip->area(), 30)) << "the Save button's tooltip";

    // The Save button saves the open note; File > Quit ends the program.
    notes->click(hover);
    EXPECT_EQ(notes->line("saved "), "saved " + (folder.path / utf8Path("Grüße.txt")).string());
    notes->click(file);
    Point const quitItem{menuArea.x + 30,
                         menuArea.y + 2 + 4 * Tavo::PopupMenu::c_itemHeight + Tavo::PopupMenu::c_separatorHeight + 10};
    notes->click(quitItem);
    EXPECT_TRUE(notes->line("quit"));
    EXPECT_EQ(notes->process().wait(5s), 0);
}

TEST_F(NotesOnX11, AFolderThatCannotBeReadIsSaidInTheChooser)
{
    // Root reads every folder: the program runs as nobody where that can be arranged.
    if (::geteuid() == 0 && !fs::exists("/usr/bin/setpriv"))
        GTEST_SKIP() << "running as root without setpriv to drop privileges";
    fs::create_directories(folder.path / "locked");
    fs::permissions(folder.path / "locked", fs::perms::none);
    std::vector<std::string> prefix;
    if (::geteuid() == 0)
        prefix = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    auto notes = start(prefix);
    ASSERT_TRUE(notes) << "no window";
    notes->xdotool({"key", "ctrl+o"});
    ASSERT_NE(notes->waitForWindow("Open"), "");
    notes->xdotool({"type", "--delay", "30", "locked/"});
    notes->xdotool({"key", "Return"});
    std::optional<std::string> said = notes->line("chooser: ");
    ASSERT_TRUE(said) << notes->process().standardError();
    EXPECT_EQ(*said, "chooser: Cannot read " + (folder.path / "locked").string() + ": Permission denied");
    // The dialog stays; Escape closes it and the program goes on.
    EXPECT_NE(notes->waitForWindow("Open"), "");
    notes->xdotool({"key", "Escape"});
    EXPECT_TRUE(notes->waitForNoWindow("Open"));
    EXPECT_TRUE(notes->closesCleanly());
}

TEST_F(NotesOnX11, AWindowManagerCloseAsksAboutUnsavedTextFirst)
{
    auto notes = start();
    ASSERT_TRUE(notes) << "no window";
    notes->xdotool({"type", "--delay", "30", "kept"});
    std::this_thread::sleep_for(300ms);

    // The close request brings the question, over the window; Cancel keeps both the
    // window and its text.
    ASSERT_TRUE(notes->requestClose());
    std::string const question = notes->waitForWindow("Notes");
    ASSERT_NE(question, "") << "a close request with unsaved text asked nothing";
    Point const off = notes->offCentre(question);
    EXPECT_LE(std::abs(off.x), 2);
    EXPECT_LE(std::abs(off.y), 2);
    notes->xdotool({"key", "Escape"});
    EXPECT_EQ(notes->line("answer "), "answer cancel");
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(notes->findTitled("Notes", 1), "") << "the question is still open";
    EXPECT_FALSE(notes->process().wait(500ms)) << "the program ended after Cancel";
    EXPECT_TRUE(notes->findWindow()) << "the window went after Cancel";

    // The text is still there: saved under a name, it is what was typed.
    notes->xdotool({"key", "ctrl+s"});
    ASSERT_NE(notes->waitForWindow("Save"), "");
    notes->xdotool({"type", "--delay", "30", "kept.txt"});
    notes->xdotool({"key", "Return"});
    ASSERT_TRUE(notes->line("saved "));
    EXPECT_EQ(contents(folder.path / "kept.txt"), "kept");

    // Nothing unsaved: the next close request closes at once.
    EXPECT_TRUE(notes->closesCleanly());
}

TEST_F(NotesOnX11, ClosingTheWindowClosesItsDialogs)
{
    auto notes = start();
    ASSERT_TRUE(notes) << "no window";
    notes->xdotool({"key", "F1"});
    std::string const about = notes->waitForWindow("About Notes");
    ASSERT_NE(about, "") << "no About box";
    Point const off = notes->offCentre(about);
    EXPECT_LE(std::abs(off.x), 2);
    EXPECT_LE(std::abs(off.y), 2);
    // The program ends only once no window is left: the About box closes with it.
    EXPECT_TRUE(notes->closesCleanly());
}
