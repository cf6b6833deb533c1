// The key codes widgets compare against are the virtual-key codes Windows delivers.
#include <Tavo.h>

#include <gtest/gtest.h>

#include <windows.h>

namespace {

TEST(Win32KeyCodes, AreTheVirtualKeyCodes)
{
    EXPECT_EQ(Tavo::KeyCode::BackSpace, VK_BACK);
    EXPECT_EQ(Tavo::KeyCode::Delete, VK_DELETE);
    EXPECT_EQ(Tavo::KeyCode::Left, VK_LEFT);
    EXPECT_EQ(Tavo::KeyCode::Up, VK_UP);
    EXPECT_EQ(Tavo::KeyCode::Right, VK_RIGHT);
    EXPECT_EQ(Tavo::KeyCode::Down, VK_DOWN);
    EXPECT_EQ(Tavo::KeyCode::Escape, VK_ESCAPE);
    // Letters and digits: their virtual-key codes are their upper-case characters.
    EXPECT_TRUE(Tavo::KeyCode::isLetterOrDigit('A'));
    EXPECT_TRUE(Tavo::KeyCode::isLetterOrDigit('7'));
    EXPECT_FALSE(Tavo::KeyCode::isLetterOrDigit(VK_LEFT));
}

} // namespace
