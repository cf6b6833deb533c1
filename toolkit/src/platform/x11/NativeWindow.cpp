#include "platform/x11/NativeWindow.h"
#include "foundation/Diagnostics.h"

#include "widgets/Event.h"
#include "widgets/Focus.h"
#include "widgets/KeyCodes.h"
#include "widgets/SizeOptions.h"
#include "widgets/Widget.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace Tavo::x11 {

namespace {

// X sizes are 16-bit; a window is at least one pixel in each direction.
int windowExtent(int n)
{
    return std::clamp(n, 1, 32767);
}

bool isAscii(char const* text)
{
    for (; *text; ++text) {
        if (static_cast<unsigned char>(*text) >= 0x80)
            return false;
    }
    return true;
}

} // namespace

NativeWindow::NativeWindow(
    Connection& connection, Widget& widget, int width, int height, std::unique_ptr<GlxContext> gl)
    : m_connection(connection), m_widget(&widget), m_shownWidget(&widget), m_buffer(connection), m_gl(std::move(gl))
{
    Display* const display = m_connection.display;
    width = windowExtent(toDevice(width));
    height = windowExtent(toDevice(height));

    // No background: the server leaves exposed areas alone until we present, so a
    // resize does not flash.
    XSetWindowAttributes attributes{};
    attributes.background_pixmap = None;
    attributes.border_pixel = 0;
    attributes.colormap = m_gl ? m_gl->colormap() : m_connection.colormap;
    attributes.bit_gravity = NorthWestGravity;
    attributes.cursor = m_connection.arrow;
    attributes.event_mask = ExposureMask | StructureNotifyMask | KeyPressMask | KeyReleaseMask | ButtonPressMask
        | ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask;
    m_window = XCreateWindow(display, m_connection.root, 0, 0, unsigned(width), unsigned(height), 0,
        m_gl ? m_gl->depth() : m_connection.depth, InputOutput, m_gl ? m_gl->visual() : m_connection.visual,
        CWBackPixmap | CWBorderPixel | CWColormap | CWBitGravity | CWCursor | CWEventMask, &attributes);

    XGCValues values{};
    values.graphics_exposures = False;
    m_gc = XCreateGC(display, m_window, GCGraphicsExposures, &values);

    Atom protocols[] = {m_connection.atoms.wmDeleteWindow};
    XSetWMProtocols(display, m_window, protocols, 1);
    setTitle();

    // The context is current before the widget's first size event, which is where a
    // scene sets its OpenGL state up.
    if (m_gl && !m_gl->attach(m_window)) {
        m_gl.reset();
        m_widget = nullptr;
        m_closed = true;
        destroyNatively();
        return;
    }

    resizeBuffer(width, height);
    setSizeHints();
    XMapWindow(display, m_window);
    XFlush(display);
}

NativeWindow::~NativeWindow()
{
    close();
}

void NativeWindow::setTitle()
{
    Display* const display = m_connection.display;
    char const* const title = m_widget->name().c_str();
    auto const* const bytes = reinterpret_cast<unsigned char const*>(title);
    int const length = int(std::strlen(title));
    XChangeProperty(display, m_window, m_connection.atoms.netWmName, m_connection.atoms.utf8String, 8,
        PropModeReplace, bytes, length);
    // The old property for window managers that know no other; UTF-8 is declared as
    // such unless the text is plain ASCII.
    XChangeProperty(display, m_window, XA_WM_NAME, isAscii(title) ? XA_STRING : m_connection.atoms.utf8String, 8,
        PropModeReplace, bytes, length);

    // Who we are, for the window manager and for tools that look windows up by
    // process.
    char className[] = "Tavo";
    char instanceName[] = "tavo";
    XClassHint classHint{instanceName, className};
    XSetClassHint(display, m_window, &classHint);
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0) {
        XTextProperty machine{reinterpret_cast<unsigned char*>(host), XA_STRING, 8, std::strlen(host)};
        XSetWMClientMachine(display, m_window, &machine);
        long const pid = long(getpid());
        XChangeProperty(display, m_window, m_connection.atoms.netWmPid, XA_CARDINAL, 32, PropModeReplace,
            reinterpret_cast<unsigned char const*>(&pid), 1);
    }
}

void NativeWindow::setSizeHints()
{
    if (!m_widget || m_closed)
        return;
    SizeOptions options;
    m_widget->sizeOptions(options);
    XSizeHints hints{};
    hints.flags = PMinSize;
    hints.min_width = windowExtent(toDevice(options.minWidth));
    hints.min_height = windowExtent(toDevice(options.minHeight));
    // c_noSizeLimit (or a sum of such limits) in either direction means none there.
    if (options.maxWidth < c_noSizeLimit || options.maxHeight < c_noSizeLimit) {
        hints.flags |= PMaxSize;
        hints.max_width = options.maxWidth < c_noSizeLimit ? std::max(hints.min_width, windowExtent(toDevice(options.maxWidth))) : 32767;
        hints.max_height = options.maxHeight < c_noSizeLimit ? std::max(hints.min_height, windowExtent(toDevice(options.maxHeight))) : 32767;
    }
    XSetWMNormalHints(m_connection.display, m_window, &hints);
}

void NativeWindow::resizeBuffer(int width, int height)
{
    // 1.
    int const oldWidth = m_buffer.target().width;
    int const oldHeight = m_buffer.target().height;
    // 2. The server may still be reading the old shared buffer: it reads it before it
    //    handles the detach, so it is safe to let go now.
    m_presentPending = false;
    m_clientWidth = width;
    m_clientHeight = height;
    if (!m_buffer.allocate(width, height))
        diagOut("error making back buffer\n");
    m_dirty.setBounds(width, height);
    m_dirty.addAll();
    if (m_gl)
        m_gl->setViewport(width, height);
    // 3.
    if (m_connection.scale != 1.0f)
        m_widget->setTargetScale(m_connection.scale);
    m_widget->attachHost(this, m_buffer.target());
    m_widget->updateLayout();
    // 4. Sent from inside a size request too, where deferred deletions must wait for
    //    the loop: the widget that asked may be one of them.
    Event e = Event::makeSize(oldWidth, oldHeight, m_buffer.target().width, m_buffer.target().height);
    deliver(e, false);
}

void NativeWindow::deliver(Event& e, bool runDeletions)
{
    if (m_widget)
        m_widget->event(e);
    if (runDeletions)
        runDeferredDeletions();
}

// --- events ----------------------------------------------------------------------------

void NativeWindow::handleEvent(XEvent& event)
{
    if (m_closed)
        return;
    switch (event.type) {
    case Expose:
        m_dirty.add({event.xexpose.x, event.xexpose.y, event.xexpose.width, event.xexpose.height});
        break;
    case ConfigureNotify:
        if (event.xconfigure.width != m_clientWidth || event.xconfigure.height != m_clientHeight) {
            resizeBuffer(event.xconfigure.width, event.xconfigure.height);
            runDeferredDeletions();
        }
        break;
    case MapNotify:
        m_mapped = true;
        break;
    case UnmapNotify:
        m_mapped = false;
        break;
    case DestroyNotify:
        // Destroyed from outside (a tool, a dying window manager): nothing to destroy.
        if (event.xdestroywindow.window == m_window) {
            m_window = 0;
            close();
        }
        break;
    case ClientMessage:
        if (event.xclient.message_type == m_connection.atoms.wmProtocols && event.xclient.format == 32
            && Atom(event.xclient.data.l[0]) == m_connection.atoms.wmDeleteWindow)
            close();
        break;
    case KeyPress:
    case KeyRelease:
        m_lastEventTime = event.xkey.time;
        if (filterThroughInputMethod(event))
            break;
        handleKey(event.xkey);
        break;
    case ButtonPress:
    case ButtonRelease:
        m_lastEventTime = event.xbutton.time;
        handleButton(event.xbutton);
        break;
    case SelectionRequest:
        if (m_clipboard)
            m_clipboard->handleRequest(event.xselectionrequest);
        break;
    case SelectionClear:
        if (m_clipboard)
            m_clipboard->handleClear(event.xselectionclear);
        break;
    case SelectionNotify:
        if (m_clipboard)
            m_clipboard->handleNotify(event.xselection);
        runDeferredDeletions();
        break;
    case MotionNotify: {
        // Only the latest of a run of motions matters; the next motion is checked
        // without waiting for it.
        XEvent next;
        if (XEventsQueued(m_connection.display, QueuedAlready) > 0) {
            XPeekEvent(m_connection.display, &next);
            if (next.type == MotionNotify && next.xmotion.window == m_window)
                break;
        }
        deliverMouse(m_mouse.motion(event.xmotion.x, event.xmotion.y, event.xmotion.state));
        break;
    }
    case EnterNotify:
    case LeaveNotify:
        // The pointer arriving or leaving is a move, so hovered widgets learn of it.
        deliverMouse(m_mouse.motion(event.xcrossing.x, event.xcrossing.y, event.xcrossing.state));
        break;
    default:
        if (event.type == m_connection.shmCompletionEvent) {
            auto const& completion = reinterpret_cast<XShmCompletionEvent const&>(event);
            if (completion.shmseg == m_buffer.segment())
                m_presentPending = false;
        }
        break;
    }
}

void NativeWindow::handleKey(XKeyEvent& event)
{
    KeySym typed = NoSymbol;
    char text[32];
    XLookupString(&event, text, sizeof text, &typed, nullptr);
    int key = keyCode(typed, XLookupKeysym(&event, 0));
    bool const released = event.type == KeyRelease;
    // A release reports what its press reported, although Shift may have gone up
    // first ('A' down, Shift up, then the key up as 'a'): a widget that tracks held
    // keys sees each one go up.
    int& pressed = m_pressedKeys[event.keycode & 0xFF];
    if (!released)
        pressed = key;
    else if (pressed) {
        key = pressed;
        pressed = 0;
    }
    if (key == KeyCode::Escape && !released)
        m_connection.escapePressed = true;
    std::string const typedUtf8 = released ? std::string() : typedText(event);
    Event e = Event::makeKey(key, released ? 1 : 0, typedUtf8.c_str(), modifiersFromState(event.state));
    deliver(e);
}

bool NativeWindow::filterThroughInputMethod(XEvent& event)
{
    // Only trees that edit text use the input method: elsewhere every key arrives
    // exactly as the server sent it.
    if (!m_widget || !isKeyboardFocusEnabled(*m_widget))
        return false;
    if (!m_connection.inputMethodTried) {
        m_connection.inputMethodTried = true;
        // The input method the user chose (XMODIFIERS), else Xlib's own, which
        // composes characters from the compose table.
        XSetLocaleModifiers("");
        m_connection.inputMethod = XOpenIM(m_connection.display, nullptr, nullptr, nullptr);
        if (!m_connection.inputMethod) {
            XSetLocaleModifiers("@im=none");
            m_connection.inputMethod = XOpenIM(m_connection.display, nullptr, nullptr, nullptr);
        }
    }
    if (!m_inputContext && m_connection.inputMethod) {
        m_inputContext = XCreateIC(m_connection.inputMethod, XNInputStyle, XIMPreeditNothing | XIMStatusNothing,
            XNClientWindow, m_window, XNFocusWindow, m_window, nullptr);
        if (m_inputContext)
            XSetICFocus(m_inputContext);
    }
    return m_inputContext && XFilterEvent(&event, m_window);
}

std::string NativeWindow::typedText(XKeyEvent& event)
{
    if (m_inputContext) {
        char buffer[64];
        KeySym keysym = NoSymbol;
        Status status = 0;
        int length = Xutf8LookupString(m_inputContext, &event, buffer, int(sizeof buffer) - 1, &keysym, &status);
        if (status == XBufferOverflow) {
            std::string text(std::size_t(length), '\0');
            length = Xutf8LookupString(m_inputContext, &event, text.data(), length, &keysym, &status);
            text.resize(std::size_t(std::max(0, length)));
            return status == XLookupChars || status == XLookupBoth ? text : std::string();
        }
        if (status == XLookupChars || status == XLookupBoth)
            return std::string(buffer, std::size_t(std::max(0, length)));
        return {};
    }
    KeySym typed = NoSymbol;
    char latin1[8];
    XLookupString(&event, latin1, sizeof latin1, &typed, nullptr);
    return keysymText(typed);
}

void NativeWindow::handleButton(XButtonEvent& event)
{
    if (int const delta = wheelDelta(event.button)) {
        // A notch is a press and a release; the press counts.
        if (event.type == ButtonPress) {
            Event e = Event::makeWheel(delta, toLogical(event.x), toLogical(event.y));
            deliver(e);
        }
        return;
    }
    if (!buttonBit(event.button))
        return;
    deliverMouse(event.type == ButtonPress ? m_mouse.press(event.x, event.y, event.state, event.button)
                                           : m_mouse.release(event.x, event.y, event.state, event.button));
    // Each button change gets a frame of its own, even when the press and the release
    // arrive together.
    if (m_gl && canPaint())
        paint();
}

void NativeWindow::deliverMouse(MouseEvent const& record)
{
    // Entering and moving to the same point come as two X events; one record is enough.
    if (record.x == record.oldX && record.y == record.oldY && record.buttons == record.oldButtons)
        return;
    MouseEvent logical = record;
    logical.x = toLogical(record.x);
    logical.y = toLogical(record.y);
    logical.oldX = toLogical(record.oldX);
    logical.oldY = toLogical(record.oldY);
    Event e = Event::makeMouse(logical);
    deliver(e);
}

// --- painting ----------------------------------------------------------------------------

bool NativeWindow::canPaint() const
{
    return !m_closed && m_mapped && !m_presentPending && !m_dirty.isEmpty();
}

void NativeWindow::paint()
{
    if (!canPaint())
        return;
    if (m_gl) {
        m_dirty.take();
        m_gl->makeCurrent();
        m_widget->glPaint();
        if (!m_closed)
            m_gl->swapBuffers();
        runDeferredDeletions();
        return;
    }
    Rectangle rect = m_dirty.take();
    if (m_connection.scale != 1.0f) {
        int const right = toLogical(rect.x + rect.width - 1) + 1;
        int const bottom = toLogical(rect.y + rect.height - 1) + 1;
        rect.x = toLogical(rect.x);
        rect.y = toLogical(rect.y);
        rect.width = right - rect.x;
        rect.height = bottom - rect.y;
    }
    Event e = Event::makePaint(rect);
    deliver(e, false);
    // A paint event repaints the whole tree, and not every change asks for a repaint
    // of its own (the other buttons of a one-of-many set are cleared silently; a
    // drop-down appears outside the widget that asked): the whole frame is presented,
    // so the screen never keeps pixels the buffer no longer has. Presented before the
    // deferred deletions run: a widget that deleted itself while painting still leaves
    // its last frame on the screen.
    if (!m_closed)
        present({0, 0, m_buffer.target().width, m_buffer.target().height});
    runDeferredDeletions();
}

void NativeWindow::present(Rectangle const& rect)
{
    if (m_closed || rect.width <= 0 || rect.height <= 0)
        return;
    m_buffer.present(m_window, m_gc, rect);
    m_presentPending = m_buffer.isShared();
}

void NativeWindow::invalidate(Rectangle const& rect)
{
    // The loop paints whatever is dirty before it waits again: every request made
    // while an event is handled is seen without a wake-up of its own.
    m_dirty.add(toDevice(rect));
}

// --- timers ------------------------------------------------------------------------------

unsigned long NativeWindow::startTimer(int interval)
{
    if (m_closed)
        return 0;
    return m_timers.start(interval, TimerQueue::Clock::now());
}

void NativeWindow::killTimer(unsigned long id)
{
    m_timers.kill(id);
}

std::optional<TimerQueue::Clock::time_point> NativeWindow::nextTimerDeadline() const
{
    if (m_closed)
        return std::nullopt;
    std::optional<TimerQueue::Clock::time_point> deadline = m_timers.nextDeadline();
    // A paste waiting for a stalled owner is given up on in time, key or no key.
    std::optional<TimerQueue::Clock::time_point> const paste = m_clipboard ? m_clipboard->deadline() : std::nullopt;
    if (paste && (!deadline || *paste < *deadline))
        deadline = paste;
    return deadline;
}

void NativeWindow::fireTimers(TimerQueue::Clock::time_point now)
{
    if (m_clipboard)
        m_clipboard->giveUpStalled(now);
    for (unsigned long const id : m_timers.takeDue(now)) {
        // An earlier tick's handler may have killed this timer or closed the window.
        if (m_closed)
            return;
        if (!m_timers.isRunning(id))
            continue;
        Event e = Event::makeTimer(id);
        deliver(e);
    }
}

// --- size and lifetime ---------------------------------------------------------------------

void NativeWindow::resize(int width, int height)
{
    if (m_closed)
        return;
    width = windowExtent(toDevice(width));
    height = windowExtent(toDevice(height));
    // The buffer follows at once, so the caller sees the new layout; a window manager
    // that settles on another size sends a ConfigureNotify, which resizes again.
    XResizeWindow(m_connection.display, m_window, unsigned(width), unsigned(height));
    if (width != m_clientWidth || height != m_clientHeight)
        resizeBuffer(width, height);
    setSizeHints();
}

int NativeWindow::toDevice(int logical) const
{
    float const s = m_connection.scale;
    if (s == 1.0f)
        return logical;
    // Saturated: a huge logical size must not overflow the conversion back to int.
    return static_cast<int>(std::clamp<double>(std::ceil(static_cast<double>(logical) * s), INT_MIN, INT_MAX));
}

int NativeWindow::toLogical(int device) const
{
    float const s = m_connection.scale;
    return s == 1.0f ? device : static_cast<int>(std::floor(static_cast<double>(device) / s));
}

Rectangle NativeWindow::toDevice(Rectangle const& logical) const
{
    float const s = m_connection.scale;
    if (s == 1.0f)
        return logical;
    // Outward, so the device rectangle covers every pixel the logical one touches.
    int const x0 = static_cast<int>(std::floor(static_cast<double>(logical.x) * s));
    int const y0 = static_cast<int>(std::floor(static_cast<double>(logical.y) * s));
    int const x1 = toDevice(logical.x + logical.width);
    int const y1 = toDevice(logical.y + logical.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

Clipboard* NativeWindow::clipboard()
{
    if (m_closed)
        return nullptr;
    if (!m_clipboard)
        m_clipboard = std::make_unique<SelectionClipboard>(m_connection, m_window, m_lastEventTime);
    return m_clipboard.get();
}

void NativeWindow::placeOver(WindowHost& owner)
{
    auto* const parent = dynamic_cast<NativeWindow*>(&owner);
    if (!parent || m_closed || parent->m_closed || !m_window || !parent->m_window)
        return;
    Display* const display = m_connection.display;
    XSetTransientForHint(display, m_window, parent->m_window);
    XWindowAttributes parentAttributes{};
    XWindowAttributes ownAttributes{};
    if (!XGetWindowAttributes(display, parent->m_window, &parentAttributes)
        || !XGetWindowAttributes(display, m_window, &ownAttributes))
        return;
    int left = 0;
    int top = 0;
    ::Window child = 0;
    XTranslateCoordinates(display, parent->m_window, m_connection.root, 0, 0, &left, &top, &child);
    int const x = std::max(0, left + (parentAttributes.width - ownAttributes.width) / 2);
    int const y = std::max(0, top + (parentAttributes.height - ownAttributes.height) / 2);
    XMoveWindow(display, m_window, x, y);
    XFlush(display);
}

void NativeWindow::widgetDestroyed()
{
    // The widget is half destroyed: nothing of it may be touched any more.
    m_widget = nullptr;
    close();
}

void NativeWindow::close()
{
    if (m_closed)
        return;
    m_closed = true;
    if (m_clipboard)
        m_clipboard->cancel();
    // The context goes before its window.
    if (m_gl)
        m_gl->detach();
    destroyNatively();
    m_timers = TimerQueue();
    m_dirty = DirtyRegion();
    if (Widget* const widget = m_widget) {
        m_widget = nullptr;
        // Detached, and its views (which pointed into the buffer about to go) cut
        // from the empty buffer.
        widget->attachHost(nullptr, TargetBuffer{nullptr, 0, 0, 0, 0});
        widget->updateLayout();
    }
    m_buffer.release();
}

void NativeWindow::destroyNatively()
{
    Display* const display = m_connection.display;
    if (m_inputContext) {
        XDestroyIC(m_inputContext);
        m_inputContext = nullptr;
    }
    if (m_gc) {
        XFreeGC(display, m_gc);
        m_gc = nullptr;
    }
    if (m_window) {
        XDestroyWindow(display, m_window);
        m_window = 0;
    }
    XFlush(display);
}

} // namespace Tavo::x11
