#pragma once
// NodeGraphScene: the node-graph scene as a NativeWindow presents it with OpenGL (see
// platform/win32/GlScene.h). Constructing it builds the scene; the window's
// procedure then sets the WGL state up around the window and its back buffer, draws
// the frames, zooms on the wheel and feeds the scene every mouse message before its
// widget tree sees it. The scene is process-wide: one such window at a time.
//
// The window asks for frames when the picture may change (see GlScene.h), and a
// frame that changed the scene's state (the menu bar opens menus while it draws)
// asks for the next one. Without an OpenGL context the window stays undrawn and the
// program goes on.

#include "platform/win32/GlScene.h"

#include <memory>

namespace Tavo {

class NodeGraphScene final : public GlScene
{
public:
    // Builds the scene: the three nodes, no links, the menus and both panels.
    NodeGraphScene();
    ~NodeGraphScene() override;

    void setUp(void* window, TargetBuffer const& backBuffer) override;
    void tearDown() override;
    void draw(int width, int height) override;
    void zoom(int delta) override;
    void mouse(int x, int y, unsigned flags, int button, int action) override;

    // Whether the last set-up made an OpenGL context.
    bool hasContext() const;
    // How many frames have been drawn with a context (for tests).
    int framesDrawn() const { return m_framesDrawn; }

private:
    void* m_window = nullptr;
    int m_width = 0;
    int m_height = 0;
    int m_framesDrawn = 0;
};

// The scene for a NativeWindow's constructor.
std::unique_ptr<GlScene> makeNodeGraphScene();

} // namespace Tavo
