#pragma once
// The test window's base on Windows: the top-level native window itself, presenting
// the node-graph scene with OpenGL (nodegraph/app/SceneView.h). The widgets are built,
// laid out and given the mouse after the scene, but not shown.

#include "Scene.h"
#include "app/SceneView.h"

#include <Tavo.h>

class TestWindowBase : public Tavo::SceneView<Tavo::NativeWindow>
{
public:
    // The window is top-level: `parent` is null. The scene is built, then the window
    // titled `title` is created and shown (its first size event sets the scene up).
    TestWindowBase(Tavo::Widget* parent, char const* title) : SceneView(title, Presentation::OpenGl)
    {
        (void)parent;
        Tavo::buildScene();
        create();
    }
};
