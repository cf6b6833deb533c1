// Text in every script: the mixed-script samples in a label and a line edit, drawn
// with fallback faces, right-to-left runs in visual order and colour emoji, at scales
// 1 and 2.

#include "support/Golden.h"
#include "support/WorldText.h"
#include "widgets/HeadlessWindow.h"

#include <gtest/gtest.h>

using namespace Tavo;

TEST(WorldText, GoldenImagesAtScalesOneAndTwo)
{
    ASSERT_TRUE(golden::fontsArePinned()) << "the golden images need the fonts the tests pin";
    struct Case
    {
        float scale;
        char const* name;
    };
    for (Case const c : {Case{1.0f, "world-text"}, Case{2.0f, "scale2-world-text"}}) {
        test::WorldTextForm form;
        HeadlessWindow window(form, test::c_worldWidth, test::c_worldHeight, c.scale);
        form.updateLayout();
        window.paint();
        int const w = static_cast<int>(test::c_worldWidth * c.scale);
        int const h = static_cast<int>(test::c_worldHeight * c.scale);
        EXPECT_TRUE(golden::matches(window.buffer(), {0, 0, w, h}, c.name)) << c.name;
    }
}
