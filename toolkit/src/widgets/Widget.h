#pragma once
// Widget: the base of every visible element. A widget is an Object with a rectangle
// in its parent, a view into the top-level window's back buffer, a layout policy and
// the event handlers that Widget::event dispatches to.

#include "foundation/WidgetFlags.h"
#include "object/ObjectModel.h"
#include "paint/Paint.h"
#include "widgets/Event.h"
#include "widgets/Rectangle.h"
#include "widgets/SizeOptions.h"

#include <cstddef>

namespace Tavo {

class WindowHost;
class WidgetTree;

namespace details {
// Set while adding children left layout or repaint requests to run (childAdded).
extern bool g_layoutPending;
} // namespace details

// Runs the layout passes and repaints that adding children asked for and that are
// still pending: the geometry queries below, event delivery, explicit layout and the
// event loops (after each event) run them, so a program sees every child placed.
void runPendingLayouts();

class Widget : public Inherit<Object, Widget>, public PaintTargetInterface
{
public:
    // `parent` may be null (a top-level widget), `name` may be null.
    Widget(Widget* parent, char const* name, LayoutPolicy policy, int x, int y, int width, int height);
    ~Widget() override;

    Widget(Widget const&) = delete;
    Widget& operator=(Widget const&) = delete;

    // The virtual operations below are declared in the order of the widget's
    // interface: requests, painting hooks, size options, handlers, the dispatcher.

    // A child under this widget is complete: re-lay out (the parent's parent, or this
    // widget at the top) and repaint. Both run before anything can see them: before
    // the next geometry query, event or layout, or the event loop's next turn.
    void childAdded(Object* child) override;

    // --- requests that travel to the top ----------------------------------------
    // Asks for the whole view to be repainted.
    virtual void repaint();
    // Passes a repaint rectangle up, adding each widget's position on the way; at the
    // top the window host invalidates it.
    virtual void update(Rectangle& rect);
    // Position in top-level coordinates (x and y; width and height are not set).
    virtual Rectangle worldGeometry();
    virtual void setWorldGeometry(Rectangle rect);
    // At the top: resizes the window (showing it the first time, when the platform
    // can), or just lays out when there is no window.
    virtual void setNewSize(int width, int height);
    // Interval in milliseconds; returns the timer id, or 0 when no window is there.
    virtual unsigned long startTimer(int interval);
    virtual void killTimer(unsigned long id);
    // OpenGL drawing hook; nothing by default.
    virtual void glPaint() {}

    // --- painting target ---------------------------------------------------------
    TargetBuffer* targetBuffer() override
    {
        settleLayout();
        return &m_target;
    }
    float targetScale() override { return m_targetScale; }

    // --- layout ------------------------------------------------------------------
    // Minimum, preferred and maximum size; by default computed from the children.
    virtual void sizeOptions(SizeOptions& options);

    // --- event handlers ------------------------------------------------------------
    virtual void sizeEvent(SizeEvent&) {}
    virtual void paintEvent(PaintEvent&) { paintBackground(); }
    virtual void timerEvent(TimerEvent&) {}
    virtual void keyEvent(KeyEvent&) {}
    virtual void mouseEvent(MouseEvent&) {}
    virtual void mouseEnterEvent(MouseEvent&) {}
    virtual void mouseLeaveEvent(MouseEvent&) {}
    virtual void wheelEvent(WheelEvent&) {}
    // Delivers an event to this widget and its descendants.
    virtual void event(Event& e);

    // --- keyboard focus (widgets/Focus.h), used only where a window enabled it ----
    // Whether a press or Tab may give this widget the focus.
    virtual bool acceptsFocus() { return false; }
    // The focus came (true) or went; the common widgets show it with their focus look.
    virtual void focusChanged(bool) {}
    // A descendant got the focus (after its focusChanged); a scroll area brings it
    // into view.
    virtual void descendantFocused(Widget&) {}
    // Space on the focused widget, or Return on the default one: its click or toggle.
    // False when it has no such action (the key is then delivered as usual).
    virtual bool activate() { return false; }
    // The widget Return activates (a button whose m_default is set).
    virtual bool isDefaultWidget() { return false; }
    // Whether Tab (without Ctrl) and Return reach this widget as keys while it has the
    // focus (a text editor types them); Ctrl+Tab still moves the focus on.
    virtual bool takesTabAndReturn() { return false; }

    // --- non-virtual -------------------------------------------------------------
    // Places the widget in its parent and lays out its children. No repaint.
    void setGeometry(int x, int y, int width, int height);
    // The visible size: that of the view, not the size asked for. In logical units:
    // at a target scale other than 1 the view's pixels divided by the scale. Inside a
    // widget that clips its children (setClipsChildren) it is the size asked for, and
    // the view holds the part of it that can be seen.
    int width()
    {
        if (m_clippedView)
            return m_width > 0 ? m_width : 0;
        return m_targetScale == 1.0f ? targetBuffer()->width : logicalExtent(targetBuffer()->width);
    }
    int height()
    {
        if (m_clippedView)
            return m_height > 0 ? m_height : 0;
        return m_targetScale == 1.0f ? targetBuffer()->height : logicalExtent(targetBuffer()->height);
    }
    // Arranges the children inside the current size: the box layout unless a widget
    // arranges its children its own way.
    virtual void updateLayout();
    // Fills the view with the background colour.
    void paintBackground();

    // Destroys the widget once the event being handled is over - never inside one of
    // its own handlers.
    void delayDelete();

    // A drop-down that lies outside its parent: its view is cut from the top-level
    // buffer at its world position instead of from the parent's view, and it is
    // painted after the rest of the tree so that later siblings do not cover it. Its
    // parent's layout leaves it where it was put (it counts as a child that is no
    // widget), so a later layout pass does not pull it back inside.
    void setOverlay(bool overlay);
    bool isOverlay() const { return m_overlay; }

    // The parent as a widget, null at the top (no message).
    Widget* parentWidget() const;

    // A widget that shows part of a larger tree (a scroll area's viewport): children
    // keep the size they are given, may lie partly or wholly outside it (before its
    // origin too), and only the part inside its view is painted and takes the mouse.
    // Their descendants follow the same rule. Set it before the children are placed.
    void setClipsChildren(bool clips);
    bool clipsChildren() const { return m_clipsChildren; }
    // Whether the point (top-level coordinates) lies strictly inside the widget and in
    // the part of it that can be seen: the test mouse delivery makes.
    bool containsPoint(int x, int y);

    // Device pixels per logical unit for this widget and every descendant (children
    // made later take their parent's). Windows on high-density screens set it before
    // they attach the tree; layout stays in logical units, views and painting follow.
    void setTargetScale(float scale);

    // --- platform side -----------------------------------------------------------
    // Attaches a top-level widget to the window that owns its back buffer, or
    // detaches it (null host). The view becomes `buffer`; the host lays out afterwards.
    void attachHost(WindowHost* host, TargetBuffer const& buffer);
    WindowHost* host() const { return m_host; }

    int x() const
    {
        settleLayout();
        return m_x;
    }
    int y() const
    {
        settleLayout();
        return m_y;
    }
    int worldX() const
    {
        settleLayout();
        return m_worldX;
    }
    int worldY() const
    {
        settleLayout();
        return m_worldY;
    }
    bool isPressed() const { return m_pressed; }
    bool isHovered() const { return m_hovered; }
    LayoutPolicy layoutPolicy() const { return m_layoutPolicy; }

    Property<WidgetFlags> m_flags;
    Property<unsigned int> m_backgroundColour;
    Property<int> m_spacing;
    Property<int> m_margin;
    Property<float> m_scale;

protected:
    TargetBuffer m_target;
    int m_x;
    int m_y;
    int m_worldX;
    int m_worldY;
    int m_width;
    int m_height;
    bool m_pressed;
    bool m_hovered;
    LayoutPolicy m_layoutPolicy;
    float m_targetScale;

private:
    friend class WidgetTree;
    friend void paintOnlyWhatShows(Widget& widget, bool enabled);
    friend bool paintsOnlyWhatShows(Widget const& widget);

    static void settleLayout()
    {
        if (details::g_layoutPending)
            runPendingLayouts();
    }
    // Stores the geometry and recomputes the view; setGeometry without the layout.
    void place(int x, int y, int width, int height);
    // Measures the children and shares out the main axis, before the children are placed.
    std::size_t shareOut();
    // setNewSize at the top: resizes, shows or lays out.
    void resizeAtTop(int width, int height);
    // The dispatcher's own steps before and after the children.
    void ownStepsBefore(Event& e);
    void ownStepsAfter(Event& e);
    int logicalExtent(int pixels) const { return static_cast<int>(static_cast<float>(pixels) / m_targetScale); }
    void updateTarget();
    void updateClippedTarget(Widget& parent);
    void dispatchMouse(MouseEvent& e);
    void paintOverlays(Event& e);

    WindowHost* m_host = nullptr;
    bool m_overlay = false;
    bool m_clipsChildren = false;
    bool m_clippedView = false; // the view was cut by a clipping ancestor
    // At the top: paint events skip subtrees with empty views (paintOnlyWhatShows).
    bool m_paintsOnlyWhatShows = false;
    // The children sit where this widget's last layout pass put them, one after
    // another along the main axis (no child added or placed by hand since).
    bool m_childrenInOrder = false;
    // The places of this widget's pending layout and repaint requests (Widget.cpp).
    int m_layoutNote = -1;
    int m_repaintNote = -1;
};

// Runs the deletions that delayDelete() asked for. Event loops call it after every
// event they deliver.
void runDeferredDeletions();
// Whether an event is being delivered to a top-level widget now: a widget whose
// handler may still be running must then be deleted with delayDelete().
bool isDeliveringEvent();

// For the window of `widget` (its top-level widget): paint events skip every widget
// whose view is empty, with its subtree (their views are empty too), and stop at the
// first child that a layout placed past its parent's far edge. The pixels are the
// same; what changes is that such widgets' paintEvent is not called, so a tree far
// larger than its window repaints in the time its visible part takes. Off by default,
// where every widget's paintEvent runs on every paint event.
//
// The window then also keeps its last frame: when only the window system asks for
// pixels again (an expose of part or all of the window) and nothing in the tree asked
// for a repaint since that frame, the asked-for part is presented from the back
// buffer and no widget's paintEvent is called. So a widget whose look changes must
// ask for a repaint (repaint(), update()); the next frame after such a request, a
// new buffer or a new scale paints and presents the whole window.
void paintOnlyWhatShows(Widget& widget, bool enabled = true);
// Whether the window of `widget` paints only what shows.
bool paintsOnlyWhatShows(Widget const& widget);

// Building a tree in one go (the UI builder uses it for a whole description): while
// one of these exists, the layout and repaint requests that adding children makes
// (childAdded) wait even for geometry queries and events. When the last one ends, they
// run as they would have at the next query. Scopes nest; only the outermost one runs
// the requests.
class DeferredLayout
{
public:
    DeferredLayout();
    ~DeferredLayout();
    DeferredLayout(DeferredLayout const&) = delete;
    DeferredLayout& operator=(DeferredLayout const&) = delete;
};

} // namespace Tavo
