// nodegraph: the node-graph scene in an OpenGL window of its own. Drag from an
// output port to an input port to link them, drag a node by its title bar, turn the
// wheel to zoom, click a menu title to open the menus. Ends with status 0 when the
// window is closed; with status 1 when the display offers no OpenGL context.
#include "Scene.h"
#include "SceneInput.h"
#include "app/SceneContext.h"

#include "foundation/Diagnostics.h"
#include "widgets/Application.h"
#include "widgets/OpenGlWindow.h"
#include "widgets/Widget.h"

#include <cstdlib>

namespace {

using namespace Tavo;

class NodeGraphWindow final : public Widget
{
public:
    NodeGraphWindow() : Widget(nullptr, "Tavo node graph", LayoutHorizontal, 0, 0, 0, 0) {}

    bool failed() const { return m_failed; }

    // Every size event (the first one included) sets the OpenGL state up again for
    // the new buffer and moves the panels.
    void sizeEvent(SizeEvent&) override
    {
        if (m_setUp)
            tearDownOpenGl();
        // A failure has been reported by the set-up; the program ends after showing.
        m_setUp = setUpOpenGl(*targetBuffer());
        m_failed = m_failed || !m_setUp;
        repaint();
    }

    void glPaint() override
    {
        if (!m_setUp)
            return;
        drawScene(width(), height());
        // Frames are drawn on demand: what a frame changed is shown by the next one.
        if (sceneNeedsAnotherFrame())
            repaint();
    }

    void mouseEvent(MouseEvent& e) override
    {
        SceneMouseMessage messages[3];
        int const n = sceneMouseMessages(e, messages);
        for (int i = 0; i < n; ++i)
            sceneMouse(messages[i].x, messages[i].y, messages[i].flags, messages[i].button, messages[i].action);
        repaint();
    }

    void wheelEvent(WheelEvent& e) override
    {
        zoomScene(e.delta);
        repaint();
    }

    void paintEvent(PaintEvent&) override {}

private:
    bool m_setUp = false;
    bool m_failed = false;
};

} // namespace

int main(int argc, char** argv)
{
    int width = 800;
    int height = 600;
    if (argc == 3) {
        width = std::atoi(argv[1]);
        height = std::atoi(argv[2]);
    }
    if ((argc != 1 && argc != 3) || width <= 0 || height <= 0) {
        diagErr("usage: nodegraph [width height]\n");
        return 2;
    }
    Application application;
    buildScene();
    NodeGraphWindow window;
    if (!showInOpenGlWindow(window, width, height) || window.failed())
        return 1;
    return application.exec();
}
