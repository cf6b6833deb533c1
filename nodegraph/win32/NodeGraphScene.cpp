#include "win32/NodeGraphScene.h"

#include "Scene.h"
#include "win32/SceneContextWin32.h"

#include "paint/TargetBuffer.h"

namespace Tavo {

namespace {

HWND__* handle(void* window)
{
    return static_cast<HWND__*>(window);
}

} // namespace

NodeGraphScene::NodeGraphScene()
{
    buildScene();
}

NodeGraphScene::~NodeGraphScene()
{
    // A window destroyed by its destructor tears nothing down itself: the context
    // and its lists are the scene's, and go with it.
    tearDown();
}

void NodeGraphScene::setUp(void* window, TargetBuffer const& backBuffer)
{
    m_window = window;
    m_width = backBuffer.width;
    m_height = backBuffer.height;
    setUpOpenGl(handle(window), backBuffer);
}

void NodeGraphScene::tearDown()
{
    if (!m_window)
        return;
    tearDownOpenGl(handle(m_window));
    m_window = nullptr;
}

void NodeGraphScene::draw(int width, int height)
{
    m_width = width;
    m_height = height;
    if (!hasOpenGlContext())
        return;
    drawOpenGlScene(width, height);
    ++m_framesDrawn;
    // What this frame changed (the menu bar opens menus while it draws) is shown by
    // the next one.
    if (sceneNeedsAnotherFrame())
        askForOpenGlFrame(handle(m_window));
}

void NodeGraphScene::zoom(int delta)
{
    zoomScene(delta);
}

void NodeGraphScene::mouse(int x, int y, unsigned flags, int button, int action)
{
    // The menu bar tells a click from the button flags of consecutive frames. A press
    // and its release queued together would reach the scene before any frame saw the
    // press, and the click would be lost: a button change that no frame has seen yet
    // is drawn first.
    Scene const& scene = g_scene;
    if (int(flags) != scene.m_lastMouseFlags && scene.m_lastMouseFlags != scene.m_menuBar.m_lastFlags)
        draw(m_width, m_height);
    sceneMouse(x, y, int(flags), button, action);
}

bool NodeGraphScene::hasContext() const
{
    return hasOpenGlContext();
}

std::unique_ptr<GlScene> makeNodeGraphScene()
{
    return std::make_unique<NodeGraphScene>();
}

} // namespace Tavo
