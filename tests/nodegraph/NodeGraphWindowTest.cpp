// The node-graph scene in a native window that presents with OpenGL, under Wine: the
// window has its context from creation, the scene is set up for each new back buffer,
// frames are asked for when the picture may change, the wheel zooms and the scene has
// the mouse; without an OpenGL context the scene goes on undrawn. Built in the Windows
// build only. A frame costs about half a second on the software renderer (the glyph
// outlines are fine-grained), so the checks share one window and look at what is
// asked for rather than drawing it.
#include "GlDraw.h"
#include "Scene.h"
#include "app/SceneContext.h"
#include "app/SceneView.h"

#include "foundation/Diagnostics.h"
#include "paint/TargetBuffer.h"
#include "platform/win32/NativeWindow.h"
#include "widgets/Application.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

using namespace Tavo;

namespace {

// The window procedure's diagnostics ("WM_SIZE ...") kept out of the test's output.
class QuietOutput
{
public:
    QuietOutput()
    {
        m_previous = setDiagnosticSink([](DiagnosticStream, std::string_view) {});
    }
    ~QuietOutput() { setDiagnosticSink(m_previous); }

private:
    DiagnosticSink m_previous;
};

// Part of the client area waits for WM_PAINT. (Under Wine a frame left undrawn
// outside the client area counts as an update with an empty rectangle.)
bool needsFrame(HWND window)
{
    RECT r{};
    return GetUpdateRect(window, &r, FALSE) && !IsRectEmpty(&r);
}

// The scene in a native window, as the Windows test window presents it.
class SceneWindow final : public SceneView<NativeWindow>
{
public:
    explicit SceneWindow(char const* title) : SceneView(title, Presentation::OpenGl)
    {
        buildScene();
        create();
    }
};

} // namespace

TEST(NodeGraphWindow, PresentsTheSceneAndFeedsItTheMouseAndTheWheel)
{
    QuietOutput quiet;
    Application application;
    SceneWindow window("scene window");
    SceneWindow& scene = window;
    HWND const hwnd = static_cast<HWND>(window.nativeHandle());
    ASSERT_NE(hwnd, nullptr);
    ASSERT_TRUE(scene.isSetUp());
    EXPECT_NE(wglGetCurrentContext(), nullptr);

    // Set up for the buffer of the first resize: the panels follow it. Showing drew
    // the first frame; nothing asks for another.
    TargetBuffer const& buffer = *window.targetBuffer();
    EXPECT_GT(buffer.width, 100);
    EXPECT_EQ(g_scene.m_objectExplorer.m_x, 3 * buffer.width / 4);
    EXPECT_EQ(g_scene.m_objectExplorer.m_y, buffer.height / 4);
    EXPECT_EQ(scene.framesDrawn(), 1);
    EXPECT_FALSE(needsFrame(hwnd));

    auto send = [&](UINT message, WPARAM flags, int x, int y) {
        SendMessageW(hwnd, message, flags, MAKELPARAM(x, y));
    };
    // The mouse drags a link from "Scalar" of "Dot Product" (260, 153) to "Value" of
    // "Multiply" (410, 381); every message asks for a frame.
    send(WM_MOUSEMOVE, 0, 260, 153);
    EXPECT_TRUE(needsFrame(hwnd));
    send(WM_LBUTTONDOWN, MK_LBUTTON, 260, 153);
    send(WM_MOUSEMOVE, MK_LBUTTON, 330, 260);
    send(WM_MOUSEMOVE, MK_LBUTTON, 410, 381);
    send(WM_LBUTTONUP, 0, 410, 381);
    ASSERT_EQ(g_scene.m_links.size(), 1u);
    EXPECT_EQ(g_scene.m_links[0].from, &g_scene.m_nodes[0]);
    EXPECT_EQ(g_scene.m_links[0].to, &g_scene.m_nodes[1]);
    EXPECT_EQ(g_scene.m_links[0].toPort, 0);
    // Each button change was drawn at once: the press and the release.
    int const drawn = scene.framesDrawn();
    EXPECT_EQ(drawn, 3);

    // The asked-for frame (the messages' own) may ask for one more while the menu bar
    // takes the release in; then none.
    UpdateWindow(hwnd);
    EXPECT_EQ(scene.framesDrawn(), drawn + 1);
    if (needsFrame(hwnd))
        UpdateWindow(hwnd);
    EXPECT_FALSE(needsFrame(hwnd));

    // A click on "Edit" whose press and release arrive before the window draws again
    // still opens the menu.
    int const editX = 10 + int(15 * textWidth("File")) + 20 + 5;
    send(WM_MOUSEMOVE, 0, editX, 10);
    send(WM_LBUTTONDOWN, MK_LBUTTON, editX, 10);
    send(WM_LBUTTONUP, 0, editX, 10);
    UpdateWindow(hwnd);
    EXPECT_TRUE(g_scene.m_menuBar.m_active);
    EXPECT_EQ(g_scene.m_menuBar.m_openIndex, 1);

    // A wheel step towards the user zooms out and is drawn at once.
    int const beforeWheel = scene.framesDrawn();
    SendMessageW(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-120)), MAKELPARAM(300, 300));
    EXPECT_FLOAT_EQ(g_scene.m_scale, 0.7f);
    EXPECT_EQ(scene.framesDrawn(), beforeWheel + 1);
    EXPECT_FALSE(needsFrame(hwnd));

    // A resize keeps the context and the font lists: the scene is set up again for
    // the new buffer, and the panels follow.
    unsigned const filled = g_glState.font.filledBase;
    HGLRC const context = wglGetCurrentContext();
    window.setNewSize(500, 400);
    EXPECT_EQ(wglGetCurrentContext(), context);
    EXPECT_EQ(g_glState.font.filledBase, filled);
    EXPECT_EQ(g_scene.m_objectExplorer.m_x, 3 * 501 / 4);

    // Closing deletes the context.
    SendMessageW(hwnd, WM_CLOSE, 0, 0);
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
}

TEST(NodeGraphWindow, WithoutAContextNothingIsDrawnAndTheSceneGoesOn)
{
    // No context is current: the set-up refuses with one line and frames draw nothing.
    std::string errors;
    DiagnosticSink const previous = setDiagnosticSink([&](DiagnosticStream stream, std::string_view text) {
        if (stream == DiagnosticStream::Error)
            errors.append(text);
    });
    Application application;
    wglMakeCurrent(nullptr, nullptr);
    buildScene();
    std::vector<std::uint32_t> pixels(1024 * 512);
    TargetBuffer const buffer{pixels.data(), 1024 * 4, 641, 481, 32};
    EXPECT_FALSE(setUpOpenGl(buffer));
    EXPECT_EQ(errors, "OpenGL: no context is current\n");
    setDiagnosticSink(previous);
    // The scene goes on without drawing.
    sceneMouse(260, 153, MK_LBUTTON, 1, 1);
    EXPECT_TRUE(g_scene.m_linking);
    sceneMouse(262, 153, 0, 1, 0);
    EXPECT_FALSE(g_scene.m_linking);
    zoomScene(120);
    EXPECT_FLOAT_EQ(g_scene.m_scale, 1.3f);
}
