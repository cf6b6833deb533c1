// The Windows test window: the node-graph scene in front of its widgets.
#include "ShownTestWindow.h"

#include "Scene.h"

using namespace Tavo;

namespace {

Button* findButton(Object* object)
{
    for (Object* child : object->children()) {
        if (auto* button = dynamic_cast<Button*>(child))
            return button;
        if (Button* found = findButton(child))
            return found;
    }
    return nullptr;
}

} // namespace

// The window shows the node-graph scene, not its widgets; a click where the button is
// laid out still reaches the widget tree after the scene has seen it.
TEST(TestWindow, PresentsTheSceneAndGivesTheWidgetsTheMouse)
{
    Shown s;
    ASSERT_TRUE(s.window->isSetUp());
    Button* const button = findButton(s.window.get());
    ASSERT_NE(button, nullptr);
    int const x = button->worldX() + button->width() / 2;
    int const y = button->worldY() + button->height() / 2;
    auto* const hwnd = static_cast<HWND__*>(s.window->nativeHandle());
    ::testing::internal::CaptureStdout();
    SendMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "button pressed\n");
    // The scene had the pointer first, in its own units (scale 1: client pixels).
    EXPECT_EQ(g_scene.m_mouseX, x);
    EXPECT_EQ(g_scene.m_mouseY, y);
}
