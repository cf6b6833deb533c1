#pragma once
// SceneView: a top-level widget that presents the node-graph scene with OpenGL, on
// every build. `Base` is the widget the window is made of: a Widget shown with
// showInOpenGlWindow() (widgets/OpenGlWindow.h), or on Windows a NativeWindow that
// presents with OpenGL. The window's context is current for each of these hooks:
//
//   size event    the scene's OpenGL state set up for the new buffer (the font lists
//                 and programs of the window's context are made once and kept across
//                 resizes), the panels placed, a frame asked for
//   glPaint()     one frame of the scene; a frame that changed the scene's state (the
//                 menu bar opens menus while it draws) asks for the next one
//   mouse         the scene's mouse messages, then a frame asked for
//   wheel         the scene's zoom step, then a frame asked for
//
// The scene itself is process-wide (Scene.h): one such window at a time.

#include "Scene.h"
#include "SceneInput.h"
#include "app/SceneContext.h"

#include "widgets/Event.h"

namespace Tavo {

template <typename Base>
class SceneView : public Base
{
public:
    using Base::Base;

    // A set-up has failed (reported on standard error): the context cannot run the
    // scene.
    bool failed() const { return m_failed; }
    bool isSetUp() const { return m_setUp; }

    void sizeEvent(SizeEvent& e) override
    {
        Base::sizeEvent(e);
        if (m_setUp)
            tearDownOpenGl();
        m_setUp = setUpOpenGl(*this->targetBuffer(), m_contextSetUp ? SceneSetUp::Again : SceneSetUp::First);
        m_contextSetUp = m_contextSetUp || m_setUp;
        m_failed = m_failed || !m_setUp;
        this->repaint();
    }

    void glPaint() override
    {
        if (!m_setUp)
            return;
        drawScene(this->width(), this->height());
        ++m_framesDrawn;
        // Frames are drawn on demand: what a frame changed is shown by the next one.
        if (sceneNeedsAnotherFrame())
            this->repaint();
    }

    void mouseEvent(MouseEvent& e) override
    {
        Base::mouseEvent(e);
        SceneMouseMessage messages[3];
        int const n = sceneMouseMessages(e, messages);
        for (int i = 0; i < n; ++i)
            sceneMouse(messages[i].x, messages[i].y, messages[i].flags, messages[i].button, messages[i].action);
        this->repaint();
    }

    void wheelEvent(WheelEvent& e) override
    {
        Base::wheelEvent(e);
        zoomScene(e.delta);
        this->repaint();
    }

    // How many frames have been drawn (for tests).
    int framesDrawn() const { return m_framesDrawn; }

private:
    bool m_setUp = false;
    bool m_contextSetUp = false;
    bool m_failed = false;
    int m_framesDrawn = 0;
};

} // namespace Tavo
