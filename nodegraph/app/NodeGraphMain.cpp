// nodegraph: the node-graph scene in an OpenGL window of its own. Drag from an
// output port to an input port to link them, drag a node by its title bar, turn the
// wheel to zoom, click a menu title to open the menus. Ends with status 0 when the
// window is closed; with status 1 when the display offers no OpenGL context.
#include "Scene.h"
#include "app/SceneView.h"

#include "foundation/Diagnostics.h"
#include "widgets/Application.h"
#include "widgets/OpenGlWindow.h"
#include "widgets/Widget.h"

#include <cstdlib>

namespace {

using namespace Tavo;

class NodeGraphWindow final : public SceneView<Widget>
{
public:
    NodeGraphWindow() : SceneView(nullptr, "Tavo node graph", LayoutHorizontal, 0, 0, 0, 0) {}

    void paintEvent(PaintEvent&) override {}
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
