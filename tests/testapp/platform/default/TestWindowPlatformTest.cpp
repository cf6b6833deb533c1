// The test window's look where its widgets are shown.
#include "ShownTestWindow.h"

#include "support/Golden.h"

using namespace Tavo;

// The whole window as the test application shows it at 800 x 600, with some state set
// (the golden image holds the text of the fontconfig engine, which Windows has not).
TEST(TestWindow, LooksAsDesigned)
{
    if (!golden::fontsArePinned())
        GTEST_SKIP() << "the golden image was made with other fonts";
    Shown s;
    Property<int> scroll;
    auto* scrollBar = new ScrollBar(&s.box, scroll);
    (void)scrollBar;
    s.window->m_groupBoxTitle.setValue("Options");
    s.window->m_labelText.setValue("Hello");
    s.window->m_checkBoxChecked2.setValue(true);
    s.window->m_radioButtonChecked3.setValue(true);
    s.window->m_comboValue.setValue(1);
    s.box.setNewSize(800, 600);
    s.host->paint();
    EXPECT_TRUE(golden::matches(s.host->buffer(), {0, 0, 800, 600}, "testapp-window"));
}
