// The keyboard focus layer: off by default (keys go to the whole tree, as ever), and
// once a window enables it, clicks and Tab choose the one widget that gets the keys.

#include "widgets/HeadlessWindow.h"

#include <Tavo.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Tavo;

namespace {

// A form as an application writes one: two line edits, a check box, a disabled
// button, a combo box, a slider and a default button, in a column.
struct Form
{
    Form() : window(top, 300, 400)
    {
        first = new LineEdit(&top, firstText);
        second = new LineEdit(&top, secondText);
        check = new CheckBox(&top, checked, "Check");
        disabled = new Button(&top, "Off");
        disabled->m_disabled.setValue(true);
        combo = new ComboBox(&top, index);
        combo->addItem("One");
        combo->addItem("Two");
        slider = new Slider(&top, position);
        ok = new Button(&top, "OK");
        ok->m_default.setValue(true);
        ok->m_clicked.connect(this, &Form::clicked);
        top.updateLayout();
    }

    void clicked(bool) { ++clicks; }
    void clickOn(Widget& w) { window.click(w.worldX() + w.width() / 2, w.worldY() + w.height() / 2); }
    Widget* focus() { return focusWidget(top); }

    // The properties outlive the widgets bound to them.
    Property<String> firstText;
    Property<String> secondText;
    Property<bool> checked;
    Property<int> index;
    Property<int> position;
    VBox top{nullptr};
    HeadlessWindow window;
    LineEdit* first;
    LineEdit* second;
    CheckBox* check;
    Button* disabled;
    ComboBox* combo;
    Slider* slider;
    Button* ok;
    int clicks = 0;
};

} // namespace

TEST(Focus, OffByDefaultEveryLineEditGetsEveryKey)
{
    Form f;
    EXPECT_FALSE(isKeyboardFocusEnabled(f.top));
    f.clickOn(*f.first);
    EXPECT_EQ(f.focus(), nullptr);
    EXPECT_FALSE(setFocus(*f.first));
    f.window.key('a');
    EXPECT_EQ(f.firstText.get(), "a");
    EXPECT_EQ(f.secondText.get(), "a");
    // Tab is an ordinary key there: nothing moves, nothing is typed.
    f.window.key(KeyCode::Tab);
    EXPECT_EQ(f.focus(), nullptr);
    EXPECT_EQ(f.firstText.get(), "a");
}

TEST(Focus, AClickFocusesAndKeysGoOnlyThere)
{
    Form f;
    enableKeyboardFocus(*f.second); // any widget of the window will do
    EXPECT_TRUE(isKeyboardFocusEnabled(f.top));
    // No focus yet: delivery is unchanged.
    f.window.key('x');
    EXPECT_EQ(f.firstText.get(), "x");
    EXPECT_EQ(f.secondText.get(), "x");

    f.clickOn(*f.second);
    EXPECT_EQ(f.focus(), f.second);
    EXPECT_TRUE(f.second->m_focus.get());
    Event typed = Event::makeKey('y', 0, "y", 0);
    f.window.send(typed);
    EXPECT_EQ(f.firstText.get(), "x");
    EXPECT_EQ(f.secondText.get(), "xy");

    // Another click moves the focus and its look.
    f.clickOn(*f.first);
    EXPECT_EQ(f.focus(), f.first);
    EXPECT_FALSE(f.second->m_focus.get());
    EXPECT_TRUE(f.first->m_focus.get());

    // A click on a widget that takes no keys keeps the focus where it is.
    f.window.click(1, 1);
    EXPECT_EQ(f.focus(), f.first);
}

TEST(Focus, TabAndShiftTabWalkTheTreeOrderSkippingDisabledWidgets)
{
    Form f;
    enableKeyboardFocus(f.top);
    std::vector<Widget*> const order = {f.first, f.second, f.check, f.combo, f.slider, f.ok};
    for (Widget* expected : order) {
        f.window.key(KeyCode::Tab);
        EXPECT_EQ(f.focus(), expected);
    }
    f.window.key(KeyCode::Tab); // wraps around
    EXPECT_EQ(f.focus(), f.first);

    Event back = Event::makeKey(KeyCode::BackTab, 0, nullptr, ShiftModifier);
    f.window.send(back);
    EXPECT_EQ(f.focus(), f.ok);
    Event shiftTab = Event::makeKey(KeyCode::Tab, 0, nullptr, ShiftModifier);
    f.window.send(shiftTab);
    EXPECT_EQ(f.focus(), f.slider);
    EXPECT_TRUE(f.slider->m_focus.get());
    EXPECT_FALSE(f.ok->m_focus.get());
    // Tab never reaches a widget as a key.
    EXPECT_EQ(f.firstText.get(), "");
}

TEST(Focus, KeysBubbleFromTheFocusedWidgetToItsAncestorsOnly)
{
    struct Recorder : Widget
    {
        Recorder(Widget* parent, std::vector<std::string>& log, char const* name, bool takes)
            : Widget(parent, name, LayoutVertical, 0, 0, 10, 10), m_log(log), m_takes(takes) {}
        bool acceptsFocus() override { return m_takes; }
        void keyEvent(KeyEvent&) override { m_log.push_back(name().c_str()); }
        std::vector<std::string>& m_log;
        bool m_takes;
    };
    std::vector<std::string> log;
    Recorder top(nullptr, log, "top", false);
    HeadlessWindow window(top, 100, 100);
    auto* group = new Recorder(&top, log, "group", false);
    auto* inner = new Recorder(group, log, "inner", true);
    new Recorder(&top, log, "sibling", true);
    enableKeyboardFocus(top);
    ASSERT_TRUE(setFocus(*inner));
    window.key('k');
    EXPECT_EQ(log, (std::vector<std::string>{"inner", "group", "top"}));
}

TEST(Focus, SpaceActivatesTheFocusedWidgetAndReturnTheDefaultButton)
{
    Form f;
    enableKeyboardFocus(f.top);
    ASSERT_TRUE(setFocus(*f.check));
    f.window.key(KeyCode::Space);
    EXPECT_TRUE(f.checked.get());
    f.window.key(KeyCode::Space, true); // the release does nothing more
    EXPECT_TRUE(f.checked.get());

    ASSERT_TRUE(setFocus(*f.ok));
    f.window.key(KeyCode::Space);
    EXPECT_EQ(f.clicks, 1);

    // Return clicks the default button wherever the focus is.
    ASSERT_TRUE(setFocus(*f.first));
    f.window.key(KeyCode::Return);
    EXPECT_EQ(f.clicks, 2);
    EXPECT_EQ(f.firstText.get(), "");

    // A disabled widget takes no focus.
    EXPECT_FALSE(setFocus(*f.disabled));
    EXPECT_EQ(f.focus(), f.first);
}

TEST(Focus, AFocusedWidgetShowsTheFocusLook)
{
    Form f;
    enableKeyboardFocus(f.top);
    ASSERT_TRUE(setFocus(*f.ok));
    f.window.paint();
    // The default button's frame is highlighted either way; the dotted focus mark
    // inside is what focus adds: (2, 2) is on it.
    EXPECT_EQ(f.window.pixel(f.ok->worldX() + 2, f.ok->worldY() + 2) & 0xFFFFFF, 0u);
    clearFocus(f.top);
    EXPECT_EQ(f.focus(), nullptr);
    f.window.paint();
    EXPECT_NE(f.window.pixel(f.ok->worldX() + 2, f.ok->worldY() + 2) & 0xFFFFFF, 0u);
}

TEST(Focus, DestroyingTheFocusedWidgetOrDisablingTheLayerLeavesNoFocus)
{
    Form f;
    enableKeyboardFocus(f.top);
    ASSERT_TRUE(setFocus(*f.second));
    delete f.second;
    EXPECT_EQ(f.focus(), nullptr);
    f.window.key('z'); // ordinary delivery again
    EXPECT_EQ(f.firstText.get(), "z");

    ASSERT_TRUE(setFocus(*f.first));
    enableKeyboardFocus(f.top, false);
    EXPECT_FALSE(isKeyboardFocusEnabled(f.top));
    EXPECT_FALSE(f.first->m_focus.get());
    EXPECT_EQ(f.focus(), nullptr);
}

TEST(Focus, AWindowDestroyedWithTheLayerOnLeavesNothingBehind)
{
    Property<String> text;
    {
        HBox top(nullptr);
        HeadlessWindow window(top, 100, 40);
        auto* edit = new LineEdit(&top, text);
        enableKeyboardFocus(top);
        ASSERT_TRUE(setFocus(*edit));
    }
    HBox other(nullptr);
    EXPECT_FALSE(isKeyboardFocusEnabled(other));
}
