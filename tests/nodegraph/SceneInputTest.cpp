// Mouse records as the scene's messages: the changed button, the action, and the
// flags after the message as a Windows mouse message carries them.
#include "SceneInput.h"

#include <gtest/gtest.h>

using namespace Tavo;

TEST(SceneInput, TranslatesEachRecordIntoMessages)
{
    struct Case
    {
        int oldButtons, buttons;
        int count;
        SceneMouseMessage first, second;
    };
    Case const cases[] = {
        {0, 0, 1, {5, 6, 0x0, 0, 0}, {}},
        {1, 1, 1, {5, 6, 0x1, 0, 0}, {}},                          // a drag is a move with the flags held
        {0, LeftButton, 1, {5, 6, 0x1, 1, 1}, {}},                 // left press
        {LeftButton, 0, 1, {5, 6, 0x0, 1, 0}, {}},                 // left release: flags after it
        {0, RightButton, 1, {5, 6, 0x2, 4, 1}, {}},                // right press
        {LeftButton, LeftButton | MiddleButton, 1, {5, 6, 0x11, 2, 1}, {}},
        {LeftButton | RightButton, 0, 2, {5, 6, 0x2, 1, 0}, {5, 6, 0x0, 4, 0}},
    };
    for (Case const& c : cases) {
        MouseEvent e{false, 1, 2, c.oldButtons, 5, 6, c.buttons};
        SceneMouseMessage out[3];
        ASSERT_EQ(sceneMouseMessages(e, out), c.count) << c.oldButtons << " -> " << c.buttons;
        for (int i = 0; i < c.count; ++i) {
            SceneMouseMessage const& want = i == 0 ? c.first : c.second;
            EXPECT_EQ(out[i].x, want.x);
            EXPECT_EQ(out[i].y, want.y);
            EXPECT_EQ(out[i].flags, want.flags) << c.oldButtons << " -> " << c.buttons << " #" << i;
            EXPECT_EQ(out[i].button, want.button) << c.oldButtons << " -> " << c.buttons << " #" << i;
            EXPECT_EQ(out[i].action, want.action) << c.oldButtons << " -> " << c.buttons << " #" << i;
        }
    }
}
