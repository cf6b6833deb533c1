// The file chooser: listing, filters, hidden files, moving between folders, the name
// line with completion, open and save, UTF-8 names and the errors it shows.

#include "support/HeadlessWindows.h"
#include "widgets/HeadlessWindow.h"

#include <Tavo.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h> // getpid
#include <vector>

using namespace Tavo;
using menutest::HeadlessWindows;
using menutest::press;

namespace fs = std::filesystem;

namespace {

// A path as the chooser shows it: UTF-8, '/' between the parts.
String text(fs::path const& path)
{
    std::u8string const bytes = path.generic_u8string();
    return String(std::string(reinterpret_cast<char const*>(bytes.data()), bytes.size()));
}

// A scratch folder: notes/ (with inner.txt), .hidden, Grüße.txt, readme.md, a.txt.
struct Folder
{
    Folder() : path(fs::temp_directory_path() / ("tavo-chooser-" + std::to_string(::getpid())))
    {
        fs::remove_all(path);
        fs::create_directories(path / "notes");
        for (char const* name : {"a.txt", "readme.md", ".hidden", "notes/inner.txt"})
            std::ofstream(path / name) << "x";
        std::ofstream(path / fs::path(u8"Grüße.txt")) << "x";
    }
    ~Folder() { fs::remove_all(path); }
    String text() const { return ::text(path); }
    fs::path path;
};

struct ChooserScene
{
    explicit ChooserScene(FileChooser::Mode mode = FileChooser::Mode::Open, std::vector<FileFilter> filters = {})
        : window(top, 300, 200)
    {
        chooser = FileChooser::choose(top, mode, folder.text(), [this](String const& path) {
            chosen.push_back(path);
        }, Modality::Modal, std::move(filters));
        own = HeadlessWindows::of(chooser);
    }
    void type(char const* text)
    {
        // Letters and digits are their own key codes everywhere; punctuation is not
        // (a full stop is Delete's code on Windows), so it comes as text alone.
        for (char const* p = text; *p; ++p) {
            char const one[2] = {*p, 0};
            press(*own, KeyCode::isLetterOrDigit(*p) ? *p : 0, 0, one);
        }
    }
    Folder folder;
    std::vector<String> chosen; // before the windows: a chooser still open answers as they go
    HeadlessWindows windows;
    Widget top{nullptr, "Parent", LayoutVertical, 0, 0, 10, 10};
    HeadlessWindow window;
    FileChooser* chooser;
    HeadlessWindow* own;
};

std::vector<std::string> names(FileChooser const& chooser)
{
    return std::vector<std::string>(chooser.entries().begin(), chooser.entries().end());
}

} // namespace

TEST(FilePattern, StarsAndQuestionMarks)
{
    struct Case
    {
        char const* name;
        char const* pattern;
        bool matches;
    } const cases[] = {
        {"a.txt", "*.txt", true},
        {"a.txt", "*", true},
        {"a.txt.bak", "*.txt", false},
        {".txt", "*.txt", true},
        {"a.TXT", "*.txt", false},
        {"Grüße.txt", "Gr??e.txt", true}, // '?' is one character, not one byte
        {"Grüße.txt", "Gr?e.txt", false},
        {"abcabd", "*abd", true},
        {"", "*", true},
        {"", "?", false},
    };
    for (Case const& c : cases)
        EXPECT_EQ(matchesPattern(c.name, c.pattern), c.matches) << c.name << " " << c.pattern;
}

TEST(FileChooser, ListsFoldersFirstThenFilesOfTheFilter)
{
    ChooserScene s(FileChooser::Mode::Open, {{"Text files", {"*.txt"}}, {"All files", {"*"}}});
    ASSERT_NE(s.own, nullptr);
    EXPECT_EQ(s.own->owner(), &s.window);
    EXPECT_EQ(names(*s.chooser), (std::vector<std::string>{"notes/", "a.txt", "Grüße.txt"}));
    s.chooser->setFilter(1);
    EXPECT_EQ(names(*s.chooser), (std::vector<std::string>{"notes/", "a.txt", "Grüße.txt", "readme.md"}));
    s.chooser->setShowHidden(true);
    EXPECT_EQ(names(*s.chooser), (std::vector<std::string>{"notes/", ".hidden", "a.txt", "Grüße.txt", "readme.md"}));
    EXPECT_EQ(s.chooser->message(), "");
}

TEST(FileChooser, IntoAFolderAndUpAgain)
{
    ChooserScene s;
    s.chooser->list()->setCurrentRow(0); // notes/
    EXPECT_EQ(s.chooser->name().get(), "notes/");
    press(*s.own, KeyCode::Return); // the default button: Open goes into the folder
    EXPECT_EQ(s.chooser->folder(), text(s.folder.path / "notes"));
    EXPECT_EQ(names(*s.chooser), std::vector<std::string>{"inner.txt"});
    EXPECT_EQ(s.chooser->name().get(), "");
    s.chooser->goUp();
    EXPECT_EQ(s.chooser->folder(), s.folder.text());
    EXPECT_TRUE(s.chosen.empty());
}

TEST(FileChooser, TypingCompletesAndChoosesAUtf8Name)
{
    ChooserScene s;
    ASSERT_EQ(focusWidget(*s.chooser), s.chooser->nameEdit());
    s.type("G");
    EXPECT_EQ(s.chooser->list()->currentRow(), 2); // the list follows the typing
    press(*s.own, KeyCode::Tab);                   // completes instead of moving on
    EXPECT_EQ(s.chooser->name().get(), "Grüße.txt");
    EXPECT_EQ(focusWidget(*s.chooser), s.chooser->nameEdit());
    press(*s.own, KeyCode::Return);
    ASSERT_EQ(s.chosen.size(), 1u);
    EXPECT_EQ(s.chosen[0], text(s.folder.path / fs::path(u8"Grüße.txt")));
}

TEST(FileChooser, CompletionStopsWhereTheNamesDisagree)
{
    ChooserScene s;
    std::ofstream(s.folder.path / "notebook.txt") << "x";
    s.chooser->setFolder(s.folder.text());
    EXPECT_EQ(s.chooser->complete("n"), "note");
    EXPECT_EQ(s.chooser->complete("notes"), "notes/");
    EXPECT_EQ(s.chooser->complete("zzz"), "zzz");
    EXPECT_EQ(s.chooser->complete("Gr"), "Grüße.txt");
}

TEST(FileChooser, OpenNeedsAFileSaveAFolder)
{
    {
        ChooserScene s;
        s.type("missing.txt");
        press(*s.own, KeyCode::Return);
        EXPECT_TRUE(s.chosen.empty());
        EXPECT_EQ(s.chooser->message(), "No such file: missing.txt");
        EXPECT_NE(HeadlessWindows::of(s.chooser), nullptr); // still open
    }
    {
        ChooserScene s(FileChooser::Mode::Save);
        EXPECT_EQ(s.chooser->acceptButton()->m_text.get(), "Save");
        s.type("new.txt");
        press(*s.own, KeyCode::Return);
        EXPECT_EQ(s.chosen, std::vector<String>{text(s.folder.path / "new.txt")});
    }
    {
        ChooserScene s(FileChooser::Mode::Save);
        s.type("nowhere/new.txt");
        press(*s.own, KeyCode::Return);
        EXPECT_TRUE(s.chosen.empty());
        EXPECT_EQ(s.chooser->message().rfind("No such folder: ", 0), 0u);
    }
}

TEST(FileChooser, FoldersThatCannotBeReadAreSaidInTheDialog)
{
    ChooserScene s;
    // A path that is no folder.
    s.chooser->setFolder(text(s.folder.path / "a.txt"));
    EXPECT_EQ(s.chooser->message(), String("Not a folder: ") + text(s.folder.path / "a.txt"));
    EXPECT_EQ(s.chooser->folder(), s.folder.text()); // stays where it was
    // A folder that goes away under the dialog: listing it again fails.
    fs::create_directories(s.folder.path / "gone");
    s.chooser->setFolder(text(s.folder.path / "gone"));
    fs::remove(s.folder.path / "gone");
    s.chooser->setShowHidden(true);
    EXPECT_EQ(s.chooser->message().rfind("Cannot read ", 0), 0u) << s.chooser->message();
    EXPECT_TRUE(s.chooser->entries().empty());
    // A folder without read permission, where permissions bind (not for root: the
    // notes end-to-end test runs its program as another user for this).
    fs::path const locked = s.folder.path / "locked";
    fs::create_directories(locked);
    fs::permissions(locked, fs::perms::none);
    std::error_code denied;
    fs::directory_iterator probe(locked, denied);
    if (denied) {
        s.chooser->setFolder(text(locked));
        EXPECT_EQ(s.chooser->message(), "Cannot read " + text(locked) + ": " + denied.message());
    }
    fs::permissions(locked, fs::perms::owner_all);
}

TEST(FileChooser, EscapeAnswersWithNoPath)
{
    ChooserScene s;
    press(*s.own, KeyCode::Escape);
    EXPECT_EQ(s.chosen, std::vector<String>{String()});
    EXPECT_EQ(HeadlessWindows::of(s.chooser), nullptr);
}
