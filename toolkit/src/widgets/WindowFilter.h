#pragma once
// Window filters: what stands between a top-level window and its widget tree. Popups
// above the tree, a modal dialog that blocks its parent, the window's shortcut table
// and its tooltips each see the window's events before the tree does, in a fixed
// order, and may use them up. A window without filters delivers straight to its tree.

#include "widgets/Event.h"

#include <functional>

namespace Tavo {

class Widget;

// The order filters see an event in (lower first).
enum class FilterOrder {
    Modal = 0,    // a modal dialog over the window: its input goes nowhere
    Popup = 1,    // menus and other popups above the tree
    MenuBar = 2,  // a menu bar's keys (Alt, F10, mnemonics)
    Shortcut = 3, // the window's shortcut table
    ToolTip = 4,  // tooltips (watch the pointer, use nothing up)
    Close = 5,    // close requests (CloseGuard; sees no events)
};

class WindowFilter
{
public:
    WindowFilter() = default;
    // Removes the filter from every window it was installed on.
    virtual ~WindowFilter();
    WindowFilter(WindowFilter const&) = delete;
    WindowFilter& operator=(WindowFilter const&) = delete;

    // An event reaching `topLevel`. True when the filter used it up: the tree (and the
    // filters after this one) do not see it.
    virtual bool filterEvent(Widget& topLevel, Event& e) = 0;
    // `topLevel` lost its window (it was closed) or is being destroyed; the filter has
    // already been removed from it.
    virtual void windowClosed(Widget&) {}
    // Some widget is being destroyed (any window's): forget it.
    virtual void widgetDestroyed(Widget&) {}
    // The user or the window manager asks for `topLevel`'s window to close (its close
    // button, the application's Quit). False keeps the window open: the filter may ask
    // the user first and close the window itself later (delayDelete of the top-level
    // widget). Every filter of the window is asked, in order, until one says false.
    virtual bool closeRequested(Widget& topLevel)
    {
        (void)topLevel;
        return true;
    }
};

// A window's close requests to a function: while it exists, a request to close the
// window of `topLevel` closes it only when `mayClose` returns true.
//
//     CloseGuard guard(*window, [&] { if (!modified) return true; askFirst(); return false; });
class CloseGuard final : public WindowFilter
{
public:
    CloseGuard(Widget& topLevel, std::function<bool()> mayClose);

    bool filterEvent(Widget&, Event&) override { return false; }
    bool closeRequested(Widget&) override { return !m_mayClose || m_mayClose(); }

private:
    std::function<bool()> m_mayClose;
};

// Installs `filter` on the window of `topLevel`; installing it twice is harmless.
void installWindowFilter(Widget& topLevel, WindowFilter& filter, FilterOrder order);
void removeWindowFilter(Widget& topLevel, WindowFilter& filter);
bool hasWindowFilter(Widget& topLevel, WindowFilter& filter);

// The top-level widget of the tree `widget` belongs to.
Widget& topLevelOf(Widget& widget);

// Delivers an event to a top-level widget without its filters (a filter that lets
// the tree paint and then draws over it).
void deliverUnfiltered(Widget& topLevel, Event& e);

namespace details {

// For the widget base: an event reaching a top-level widget. True when a filter used
// it up.
bool filterWindowEvent(Widget& topLevel, Event& e);
// A top-level widget lost its window.
void windowDetached(Widget& topLevel);
// A widget is being destroyed.
void widgetGone(Widget& widget);
// A close request for the window of `topLevel`: false when one of its filters keeps
// it open.
bool windowMayClose(Widget& topLevel);

} // namespace details

} // namespace Tavo
