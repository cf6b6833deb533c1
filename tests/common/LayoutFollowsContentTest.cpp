// Texts set by the program lay their window out again, so they are not cut; a line
// edit can be given a usable minimum width; opening a combo box's list leaves its row
// where it is.

#include "BasicWidgetScene.h"
#include "widgets/HeadlessWindow.h"

#include <Tavo.h>

#include <gtest/gtest.h>

using namespace Tavo;

namespace {

// The rightmost column of the label's view holding text-coloured ink.
int lastInkColumn(HeadlessWindow const& window, Widget& w)
{
    int last = -1;
    for (int x = 0; x < w.width(); ++x) {
        for (int y = 0; y < w.height(); ++y) {
            if ((window.pixel(w.worldX() + x, w.worldY() + y) & 0xFFFFFF) != 0xF0F0F0)
                last = x;
        }
    }
    return last;
}

} // namespace

TEST(LayoutFollowsContent, ALabelSetFromCodeIsFullyVisible)
{
    Property<String> caption(String("Hi"));
    HBox top(nullptr);
    HeadlessWindow window(top, 400, 40);
    auto* label = new Label(&top, caption);
    new HSpace(&top);
    top.updateLayout();
    int const before = label->width();

    char const* const longer = "A caption set by the program";
    caption.setValue(longer);
    int const needed = test::captionWidth(longer) + 1; // drawn from x = 1
    EXPECT_GT(label->width(), before);
    EXPECT_GE(label->width(), needed);
    window.paint();
    int const ink = lastInkColumn(window, *label);
    EXPECT_GE(ink, needed - 3); // the last letter's ink, inside the label's view
    EXPECT_LT(ink, label->width());
}

TEST(LayoutFollowsContent, CaptionsOfButtonsAndCheckBoxesToo)
{
    Property<bool> checked;
    HBox top(nullptr);
    HeadlessWindow window(top, 600, 40);
    auto* button = new Button(&top, "OK");
    auto* check = new CheckBox(&top, checked, "On");
    new HSpace(&top);
    top.updateLayout();
    int const buttonBefore = button->width();
    int const checkBefore = check->width();
    button->m_text.setValue("A much longer caption");
    check->m_text.setValue("A much longer caption");
    EXPECT_GT(button->width(), buttonBefore);
    EXPECT_GT(check->width(), checkBefore);
    EXPECT_GE(check->worldX(), button->worldX() + button->width()); // pushed along
}

TEST(LayoutFollowsContent, NothingIsLaidOutWhileTheTreeIsNotShown)
{
    Property<String> caption(String("a"));
    Property<String> other(String("b"));
    HBox top(nullptr);
    new Label(&top, caption);
    auto* second = new Label(&top, other);
    top.setGeometry(0, 0, 300, 40);
    int const before = second->x();
    caption.setValue("a longer text that would widen it");
    EXPECT_EQ(second->x(), before); // laid out when it is shown, not now
    top.updateLayout();
    EXPECT_GT(second->x(), before); // (which would move it)
}

TEST(LayoutFollowsContent, TypingDoesNotMoveTheLineEditButTheProgramsTextDoes)
{
    Property<String> text;
    HBox top(nullptr);
    HeadlessWindow window(top, 400, 40);
    auto* edit = new LineEdit(&top, text);
    new HSpace(&top);
    top.updateLayout();
    int const empty = edit->width();
    window.key('a');
    window.key('b');
    EXPECT_EQ(text.get(), "ab");
    EXPECT_EQ(edit->width(), empty); // typing does not re-lay out
    text.setValue("set by the program");
    EXPECT_GT(edit->width(), empty);
}

TEST(LayoutFollowsContent, ALineEditCanAskForAUsableMinimumWidth)
{
    Property<String> text;
    HBox top(nullptr);
    HeadlessWindow window(top, 400, 40);
    auto* edit = new LineEdit(&top, text);
    SizeOptions options;
    edit->sizeOptions(options);
    EXPECT_EQ(options.minWidth, 0); // as ever by default
    edit->m_minimumWidth.setValue(120);
    edit->sizeOptions(options);
    EXPECT_EQ(options.minWidth, 120);
    EXPECT_EQ(options.preferredWidth, 120);
    EXPECT_EQ(options.maxWidth, 120);
    text.setValue("0123456789"); // 80, 136, 152: the text's own sizes win above it
    edit->sizeOptions(options);
    EXPECT_EQ(options.minWidth, 120);
    EXPECT_EQ(options.preferredWidth, 136);
    EXPECT_EQ(options.maxWidth, 152);
}

TEST(LayoutFollowsContent, OpeningAComboBoxsListDoesNotMoveItsRow)
{
    Property<int> index;
    Property<String> caption(String("after"));
    HBox top(nullptr);
    HeadlessWindow window(top, 500, 200);
    auto* combo = new ComboBox(&top, index);
    combo->addItem("A");
    combo->addItem("A much longer second item");
    auto* label = new Label(&top, caption);
    new HSpace(&top);
    top.updateLayout();

    window.key(KeyCode::Down); // the combo box shows the longer text, not laid out again
    ASSERT_EQ(index.get(), 1);
    int const comboX = combo->worldX(), comboWidth = combo->width(), labelX = label->worldX();
    window.click(combo->worldX() + 5, combo->worldY() + 5);
    ASSERT_NE(combo->m_popup, nullptr);
    EXPECT_EQ(combo->worldX(), comboX);
    EXPECT_EQ(combo->width(), comboWidth);
    EXPECT_EQ(label->worldX(), labelX);
    // The list lies right below the combo box.
    EXPECT_EQ(combo->m_popup->worldY(), combo->worldY() + combo->height());
}
