// Golden images of an open menu, a tooltip, a message box and the file chooser, at
// scales 1 and 2.

#include "support/Golden.h"
#include "support/HeadlessWindows.h"
#include "widgets/HeadlessWindow.h"

#include <Tavo.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace Tavo;
using menutest::HeadlessWindows;

namespace {

// Only a scale of exactly 1 picks the first name. Any other value gets the second, so a third
// scale added to the loops would be compared with the scale 2 pictures.
char const* nameAt(float scale, char const* one, char const* two)
{
    return scale == 1.0f ? one : two;
}

::testing::AssertionResult matchesArea(HeadlessWindow& window, Rectangle r, char const* name)
{
    // Paint first, as the comparison reads the buffer. Areas come in unscaled units while the
    // buffer is in pixels, hence the factor: at scale 2 an area 54 wide covers 108 pixels.
    window.paint();
    float const s = window.scale();
    return golden::matches(window.buffer(), {int(r.x * s), int(r.y * s), int(r.width * s), int(r.height * s)}, name);
}

::testing::AssertionResult matchesWhole(HeadlessWindow& window, char const* name)
{
    return matchesArea(window, {0, 0, window.clientWidth(), window.clientHeight()}, name);
}

} // namespace

TEST(MenuGolden, FileMenuWithCheckRadioDisabledAndSubmenu)
{
    // The skip returns from the test before any scene is built; with another font the text alone
    // would make the pictures differ.
    if (!golden::fontsArePinned())
        GTEST_SKIP() << "caption font is not the one the pictures were made with";
    for (float scale : {1.0f, 2.0f}) {
        // Each scale gets its own scene, so no open menu or hover state carries over from one
        // round to the next.
        Widget top(nullptr, "Menus", LayoutVertical, 0, 0, 10, 10);
        HeadlessWindow window(top, 260, 200, scale);
        auto* bar = new ActionMenuBar(&top);
        new VSpace(&top);
        top.updateLayout();
        ActionMenu file("&File");
        // Ctrl itself, not the platform's shortcut modifier: one picture for all.
        Action open("&Open...", Shortcut{ControlModifier, 'O'});
        Action save("&Save", Shortcut{ControlModifier, 'S'});
        save.m_enabled.setValue(false);
        Action wrap("&Wrap lines");
        wrap.setCheckable(true);
        wrap.m_checked.setValue(true);
        ActionGroup group;
        // The doubled ampersand is drawn as one and marks no mnemonic.
        Action one("Fish && Chips");
        Action two("Pie");
        group.add(one);
        group.add(two);
        // With Pie checked and the Fish item not, the picture holds both states of a radio item.
        two.m_checked.setValue(true);
        file.addAction(open);
        file.addAction(save);
        file.addSeparator();
        file.addAction(wrap);
        file.addAction(one);
        file.addAction(two);
        // The new submenu is returned, so a.txt goes into Recent and not into File.
        file.addMenu("&Recent").addAction("a.txt");
        bar->addMenu(file);
        ActionMenu help("&Help");
        bar->addMenu(help);
        bar->openMenu(0, true);
        // The area starts at the window's corner, so the bar is in the picture too, and it ends 2
        // units past the menu to take in its edge.
        Rectangle const menu = bar->openPopup()->area();
        EXPECT_TRUE(matchesArea(window, {0, 0, menu.x + menu.width + 2, menu.y + menu.height + 2},
                                nameAt(scale, "menu-file", "scale2-menu-file")));
    }
}

TEST(MenuGolden, ToolTip)
{
    if (!golden::fontsArePinned())
        GTEST_SKIP() << "caption font is not the one the pictures were made with";
    for (float scale : {1.0f, 2.0f}) {
        Widget top(nullptr, "Tips", LayoutVertical, 0, 0, 10, 10);
        HeadlessWindow window(top, 200, 80, scale);
        auto* button = new Button(&top, "Save");
        top.updateLayout();
        setToolTip(*button, "Save the note (Ctrl+S)");
        window.mouseMove(button->worldX() + 10, button->worldY() + 5);
        // No real time passes here: the move onto the button starts the delay, and ticking the
        // running timer of that interval ends it at once.
        for (auto const& t : window.timers()) {
            if (t.running && t.interval == c_toolTipDelay)
                window.tick(t.id);
        }
        PopupWindow* tip = shownToolTip(top);
        ASSERT_NE(tip, nullptr);
        Rectangle const r = tip->area();
        // A margin of 2 units on each side: the corner moves by 2, the size grows by 4.
        EXPECT_TRUE(matchesArea(window, {r.x - 2, r.y - 2, r.width + 4, r.height + 4},
                                nameAt(scale, "tooltip", "scale2-tooltip")));
    }
}

TEST(MenuGolden, MessageBox)
{
    if (!golden::fontsArePinned())
        GTEST_SKIP() << "caption font is not the one the pictures were made with";
    for (float scale : {1.0f, 2.0f}) {
        // Must exist before the dialog opens, as the dialog's own window is looked up through it
        // below.
        HeadlessWindows windows;
        Widget top(nullptr, "Parent", LayoutVertical, 0, 0, 10, 10);
        HeadlessWindow window(top, 300, 200, scale);
        MessageDialog* box = MessageDialog::ask(top, "Notes", "Save the changes to \"Grüße.txt\"?",
                                                MessageDialog::Yes | MessageDialog::No | MessageDialog::Cancel,
                                                nullptr);
        HeadlessWindow* own = HeadlessWindows::of(box);
        ASSERT_NE(own, nullptr);
        // The crop follows the dialog's scale but the picture's name follows the loop's, so the
        // two have to agree.
        EXPECT_EQ(own->scale(), scale);
        EXPECT_TRUE(matchesWhole(*own, nameAt(scale, "message-box", "scale2-message-box")));
    }
}

TEST(MenuGolden, FileChooser)
{
    if (!golden::fontsArePinned())
        GTEST_SKIP() << "caption font is not the one the pictures were made with";
    // A fixed path: the folder's name is in the picture.
    namespace fs = std::filesystem;
    fs::path const folder = "/tmp/tavo-golden-chooser";
    // Clears what an earlier run left behind: a failed ASSERT below returns before the removal at
    // the end.
    fs::remove_all(folder);
    fs::create_directories(folder / "letters");
    for (char const* name : {"a.txt", "notes.txt", "readme.md"})
        std::ofstream(folder / name) << "x";
    // The u8 literal makes the path from UTF-8 whatever the platform's narrow encoding is.
    std::ofstream(folder / fs::path(u8"Grüße.txt")) << "x";
    for (float scale : {1.0f, 2.0f}) {
        HeadlessWindows windows;
        Widget top(nullptr, "Parent", LayoutVertical, 0, 0, 10, 10);
        HeadlessWindow window(top, 300, 200, scale);
        FileChooser* chooser = FileChooser::choose(top, FileChooser::Mode::Open, folder.string(), nullptr,
                                                   Modality::Modal, {{"Text files", {"*.txt"}}});
        // Folders come first and the filter drops readme.md, so the rows are letters/, a.txt,
        // Grüße.txt, notes.txt, and row 2 is the UTF-8 name.
        chooser->list()->setCurrentRow(2);
        HeadlessWindow* own = HeadlessWindows::of(chooser);
        ASSERT_NE(own, nullptr);
        EXPECT_TRUE(matchesWhole(*own, nameAt(scale, "file-chooser", "scale2-file-chooser")));
    }
    // Only after the loop, since the choosers of both scales list this folder.
    fs::remove_all(folder);
}
