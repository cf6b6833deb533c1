#pragma once
// The end of every request that travels up a widget tree: a native window of the
// platform layer, or a HeadlessWindow in memory. A top-level widget attached to a
// host draws into the host's back buffer and forwards repaint, timer and size
// requests to it.

#include "widgets/Rectangle.h"

namespace Tavo {

class Clipboard;
class Widget;

class WindowHost
{
public:
    virtual ~WindowHost() = default;

    // A part of the client area, in top-level coordinates, needs repainting.
    virtual void invalidate(Rectangle const& rect) = 0;
    // A timer firing every `interval` ms; returns its id (from 1, never reused) or 0.
    virtual unsigned long startTimer(int interval) = 0;
    virtual void killTimer(unsigned long id) = 0;
    // The widget asked for a client area of width x height pixels.
    virtual void resize(int width, int height) = 0;
    // The widget is being destroyed; the host must forget it.
    virtual void widgetDestroyed() = 0;
    // The platform's clipboard for this window; null (the default) leaves widgets the
    // in-memory one (widgets/Clipboard.h).
    virtual Clipboard* clipboard() { return nullptr; }
    // The window belongs to `owner`'s (a dialog): placed centred over it and, where the
    // window system keeps such a link, marked as its transient. Nothing by default.
    virtual void placeOver(WindowHost& owner) { (void)owner; }

    // Platform layers that can show windows install a factory; the first
    // setNewSize() on a parentless widget without a host then shows it. Returns the
    // new host, or null when no window can be made. With an `owner` (a dialog's parent
    // window) the window is made belonging to it: centred over it and, where the
    // window system keeps such a link, its transient, before it appears.
    using Factory = WindowHost* (*)(Widget& widget, int width, int height, WindowHost* owner);
    static void setFactory(Factory factory);
    static Factory factory();
};

} // namespace Tavo
