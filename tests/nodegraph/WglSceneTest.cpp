// The scene through WGL under Wine: a plain window with the window layer's context
// and the scene's set-up, the glyph metrics from the system's outline fonts, one frame
// read back, and the teardown. Built in the Windows build only.
#include "GlDraw.h"
#include "Scene.h"
#include "app/SceneContext.h"

#include "paint/TargetBuffer.h"
#include "platform/win32/WglContext.h"
#include "widgets/Application.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <GL/gl.h>

#include <vector>

using namespace Tavo;

namespace {

class WglScene : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"TavoWglSceneTest";
        RegisterClassW(&windowClass);
        RECT frame{0, 0, 400, 300};
        AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
        window = CreateWindowExW(0, L"TavoWglSceneTest", L"scene", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
            frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, windowClass.hInstance, nullptr);
        ASSERT_NE(window, nullptr) << "no window (is there a display?)";
        // The back buffer of a 400 x 300 client area: one pixel larger, power-of-two rows.
        pixels.assign(512 * 512, 0);
        buffer = {pixels.data(), 512 * 4, 401, 301, 32};
        buildScene();
    }
    void TearDown() override
    {
        if (window)
            DestroyWindow(window);
    }

    Application application; // openGlProcAddress() asks its window system
    HWND window = nullptr;
    std::vector<std::uint32_t> pixels;
    TargetBuffer buffer{};
};

} // namespace

TEST_F(WglScene, SetsUpDrawsAFrameAndTearsDown)
{
    win32::WglContext context;
    ASSERT_TRUE(context.create(window));
    EXPECT_NE(wglGetCurrentContext(), nullptr);
    ASSERT_TRUE(setUpOpenGl(buffer));
    // Glyph metrics from the outline font, in em units.
    EXPECT_GT(textWidth("M"), 0.5f);
    EXPECT_LT(textWidth("M"), 1.5f);
    EXPECT_GT(textWidth("Multiply"), 3.0f);
    EXPECT_FLOAT_EQ(textWidth("ab"), textWidth("a") + textWidth("b"));
    // The panels follow the buffer.
    EXPECT_EQ(g_scene.m_objectExplorer.m_x, 300);
    EXPECT_EQ(g_scene.m_objectExplorer.m_y, 75);

    drawScene(401, 301);
    glFinish();
    std::vector<unsigned char> frame(400 * 300 * 4);
    glReadPixels(0, 0, 400, 300, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
    auto const grey = [&](int x, int y) {
        // Rows come bottom-up.
        std::size_t const at = (std::size_t(299 - y) * 400 + std::size_t(x)) * 4;
        return (frame[at] + frame[at + 1] + frame[at + 2]) / 3;
    };
    EXPECT_NEAR(grey(37, 287), 64, 6);     // the cleared background between grid lines
    EXPECT_LT(grey(395, 10), grey(37, 287)); // the menu bar is darker
    EXPECT_GT(grey(350, 250), 180);        // the object explorer is light
    int bright = 0;
    for (int x = 0; x < 200; ++x) {
        for (int y = 3; y < 17; ++y)
            bright += grey(x, y) > 200 ? 1 : 0;
    }
    EXPECT_GT(bright, 20) << "no menu titles";
    SwapBuffers(wglGetCurrentDC());

    // A set-up again in the same context keeps the font lists and programs as they are.
    unsigned const filled = g_glState.font.filledBase;
    unsigned const program = g_glState.first.program;
    tearDownOpenGl();
    ASSERT_TRUE(setUpOpenGl(buffer, SceneSetUp::Again));
    EXPECT_EQ(g_glState.font.filledBase, filled);
    EXPECT_EQ(g_glState.first.program, program);
    EXPECT_NE(g_glState.backBufferTexture, 0u);
    EXPECT_GT(textWidth("M"), 0.5f);
    tearDownOpenGl();

    context.destroy();
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    // Without a context the set-up refuses, with one line.
    EXPECT_FALSE(setUpOpenGl(buffer));
}
