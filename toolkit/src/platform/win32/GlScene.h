#pragma once
// GlScene: what a NativeWindow presents with OpenGL instead of its widget tree. A
// window constructed with a scene calls it from its window procedure at the points
// where OpenGL work belongs; a window without one (the default) shows its widgets
// through the software presentation and never calls any of this.
//
//   WM_CREATE          setUp(window, back buffer) - the 1 x 1 buffer of construction
//   WM_SIZE            tearDown(), the new back buffer and layout, setUp(window, back
//                      buffer)
//   WM_PAINT           the window is validated, then draw(width, height)
//   WM_MOUSEWHEEL      zoom(delta), the widgets' wheel event, the window validated,
//                      draw(width, height)
//   mouse messages     mouse(...), then the widgets' mouse event
//   WM_DESTROY         tearDown(), after the window has been destroyed natively
//
// The window asks for a frame (invalidates itself whole) after every mouse message
// and resize; Windows asks for one for a part uncovered; a repaint of the whole
// window (the game loop's, on every pass) asks for one, also from inside draw():
// that frame follows. Repaint requests of the widgets for parts of the window do
// not: the widgets are not shown.
//
// `window` is the native window's HWND, passed as void* so that this header needs no
// Windows header. Width and height are the back buffer's.

namespace Tavo {

struct TargetBuffer;

class GlScene
{
public:
    virtual ~GlScene() = default;

    // Makes the OpenGL state for the window (context, pixel format, textures) around
    // its current back buffer.
    virtual void setUp(void* window, TargetBuffer const& backBuffer) = 0;
    // Releases what setUp made; called before every rebuild and at the end.
    virtual void tearDown() = 0;
    // Draws one frame and swaps buffers.
    virtual void draw(int width, int height) = 0;
    // One wheel movement, 120 per notch, positive away from the user.
    virtual void zoom(int delta) = 0;
    // A mouse message: client position, the message's key-state flags, the button bit
    // (0 for a move, else LeftButton, MiddleButton or RightButton) and the action
    // (0 release or move, 1 press, 2 double click).
    virtual void mouse(int x, int y, unsigned flags, int button, int action) = 0;
};

} // namespace Tavo
