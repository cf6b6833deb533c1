#pragma once
// PopupWindow: a parentless widget shown above the tree of another window - a menu,
// a tooltip. While shown it draws into that window's back buffer after the tree has
// painted, takes the mouse before the tree (the topmost popup under the pointer) and
// the keys (the last popup shown), and a press outside every popup of the window
// calls outsidePress() on each, last shown first, and is used up.
//
//     auto* popup = new MyPopup;            // derived from PopupWindow
//     popup->show(someWidgetOfTheWindow, x, y, width, height);
//     popup->hide();
//
// The popup lies inside the window: a popup larger than the window is moved and cut
// to fit. Coordinates are the window's top-level coordinates; the popup's own events
// come in its own coordinates (0, 0 at its corner). The window's own host is never
// touched: the popup's host forwards repaints and timers to it.

#include "widgets/Widget.h"
#include "widgets/WindowFilter.h"
#include "widgets/WindowHost.h"

namespace Tavo {

class PopupWindow : public Widget, private WindowHost
{
public:
    explicit PopupWindow(char const* name = "Popup", LayoutPolicy policy = LayoutVertical);
    ~PopupWindow() override;

    // Shows the popup over the window of `anyWidget` (or moves it there).
    void show(Widget& anyWidget, int x, int y, int width, int height);
    // Hides it; the window repaints what it covered.
    void hide();
    bool isShown() const { return m_window != nullptr; }
    // The top-level widget of the window it is shown over, or null.
    Widget* window() const { return m_window; }
    // The rectangle it covers, in the window's top-level coordinates.
    Rectangle area() const { return m_area; }

    // A popup that takes no input (a tooltip): the mouse and keys pass it by, to the
    // popups and the tree below, and a press outside does not concern it.
    void setTakesInput(bool takes) { m_takesInput = takes; }
    bool takesInput() const { return m_takesInput; }

    // A press outside every popup of the window; hides the popup by default.
    virtual void outsidePress() { hide(); }
    // The window the popup was shown over closed; hides it by default.
    virtual void windowClosed() { hide(); }

private:
    class Stack;
    friend class Stack;

    // WindowHost, towards the window below.
    void invalidate(Rectangle const& rect) override;
    unsigned long startTimer(int interval) override;
    void killTimer(unsigned long id) override;
    void resize(int width, int height) override;
    void widgetDestroyed() override {}
    Clipboard* clipboard() override;

    void attachToWindow();

    Widget* m_window = nullptr;
    Rectangle m_area{0, 0, 0, 0};
    bool m_takesInput = true;
};

} // namespace Tavo
