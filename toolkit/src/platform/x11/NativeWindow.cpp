/*
 * Runs one X11 window for a WindowCore: creates it, turns its X events into core calls and shows
 * its pixels. Events enter at handleEvent(), which passes keys through the input method to
 * handleKey(), buttons and motion through the MouseRecord to pointer(), and selection events to
 * the clipboard. Pixels leave through present(); with a shared buffer m_presentPending then stays
 * set until the completion event for that segment or a change of buffer. A failed constructor and
 * destroy() both end in destroyNatively(), after which m_window is 0, the value many methods test
 * before they talk to the server.
 */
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

// In UTF-8 every byte of a non-ASCII character is 0x80 or above. The cast matters where char is
// signed: 0xC3 would otherwise compare as -61 and pass for ASCII.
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
    Connection& connection, WindowCore& core, SurfaceRequest const& request, std::unique_ptr<GlxContext> gl)
    : m_connection(connection), m_core(core), m_buffer(connection), m_gl(std::move(gl))
{
    Display* const display = m_connection.display;

    // No background: the server leaves exposed areas alone until we present, so a
    // resize does not flash.
    XSetWindowAttributes attributes{};
    attributes.background_pixmap = None;
    // Border and colormap are given explicitly because the visual may differ from the root's;
    // inheriting them would then fail with BadMatch.
    attributes.border_pixel = 0;
    attributes.colormap = m_gl ? m_gl->colormap() : m_connection.colormap;
    // Keeps the old contents at the top left during a resize; the default gravity would discard
    // them.
    attributes.bit_gravity = NorthWestGravity;
    attributes.cursor = m_connection.arrow;
    // StructureNotifyMask brings the configure, map, unmap and destroy events. Client messages and
    // selection events need no mask.
    attributes.event_mask = ExposureMask | StructureNotifyMask | KeyPressMask | KeyReleaseMask | ButtonPressMask
        | ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask;
    // A dialog is made where it belongs, over its owner, before it is ever mapped.
    auto const* const owner = dynamic_cast<NativeWindow const*>(request.owner);
    // Without an owner to centre over, the window is created at 0, 0 and setLimits() claims no
    // position for it.
    int x = 0;
    int y = 0;
    if (owner && owner->m_window && centreOver(*owner, request.width, request.height, x, y))
        m_placed = true;
    m_window = XCreateWindow(display, m_connection.root, x, y, unsigned(request.width), unsigned(request.height), 0,
        m_gl ? m_gl->depth() : m_connection.depth, InputOutput, m_gl ? m_gl->visual() : m_connection.visual,
        CWBackPixmap | CWBorderPixel | CWColormap | CWBitGravity | CWCursor | CWEventMask, &attributes);

    XGCValues values{};
    // Drawing with this GC then queues no GraphicsExpose or NoExpose events, which handleEvent()
    // has no case for.
    values.graphics_exposures = False;
    m_gc = XCreateGC(display, m_window, GCGraphicsExposures, &values);

    // Taking part in this protocol makes the window manager send a ClientMessage on close, so that
    // closeRequested() can refuse; otherwise it may cut the whole connection.
    Atom protocols[] = {m_connection.atoms.wmDeleteWindow};
    XSetWMProtocols(display, m_window, protocols, 1);
    setTitle(request.title);
    if (owner && owner->m_window)
        XSetTransientForHint(display, m_window, owner->m_window);

    // The context is current before the widget's first size event, which is where a
    // scene sets its OpenGL state up.
    if (m_gl && !m_gl->attach(m_window)) {
        // With m_gl null the OpenGL methods become no-ops, and m_failed records that the window is
        // unusable. The destructor still runs destroy() later, which finds nothing left to free.
        m_gl.reset();
        m_failed = true;
        destroyNatively();
    }
}

NativeWindow::~NativeWindow()
{
    destroy();
}

void NativeWindow::setTitle(char const* title)
{
    Display* const display = m_connection.display;
    auto const* const bytes = reinterpret_cast<unsigned char const*>(title);
    // Counted in bytes, not characters, and without the terminator: the property has format 8.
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
    // Zero-filled and filled to one byte less than its size, so the name stays terminated even if
    // it is cut short.
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0) {
        XTextProperty machine{reinterpret_cast<unsigned char*>(host), XA_STRING, 8, std::strlen(host)};
        XSetWMClientMachine(display, m_window, &machine);
        // Xlib takes format 32 data as an array of long, even where long has 64 bits; a 32-bit
        // variable would be read past its end. The id is set only along with the host name, since
        // it identifies a process on that machine alone.
        long const pid = long(getpid());
        XChangeProperty(display, m_window, m_connection.atoms.netWmPid, XA_CARDINAL, 32, PropModeReplace,
            reinterpret_cast<unsigned char const*>(&pid), 1);
    }
}

void NativeWindow::setLimits(WindowLimits const& limits)
{
    if (!m_window)
        return;
    // Each call replaces the whole property, so the position flag has to be given again every
    // time.
    XSizeHints hints{};
    hints.flags = PMinSize;
    // Placed by the program (over its owner): the window manager keeps the position.
    if (m_placed)
        hints.flags |= PPosition;
    hints.min_width = limits.minWidth;
    hints.min_height = limits.minHeight;
    // A maximum of 0 means unlimited, but PMaxSize covers both directions at once. A limit of 800
    // x 0 therefore goes out as 800 x 32767.
    if (limits.maxWidth > 0 || limits.maxHeight > 0) {
        hints.flags |= PMaxSize;
        hints.max_width = limits.maxWidth > 0 ? limits.maxWidth : 32767;
        hints.max_height = limits.maxHeight > 0 ? limits.maxHeight : 32767;
    }
    XSetWMNormalHints(m_connection.display, m_window, &hints);
}

void NativeWindow::setClientSize(int width, int height)
{
    // The core is not told here; it learns the size the window really got from ConfigureNotify.
    if (m_window)
        XResizeWindow(m_connection.display, m_window, unsigned(width), unsigned(height));
}

void NativeWindow::show()
{
    if (!m_window)
        return;
    XMapWindow(m_connection.display, m_window);
    // Requests wait in Xlib's output buffer, so without the flush the window might appear only at
    // the next round of events. m_mapped changes later, with MapNotify.
    XFlush(m_connection.display);
}

std::uint32_t* NativeWindow::allocateBuffer(BackBufferLayout const& layout)
{
    // The server may still be reading the old shared buffer: it reads it before it
    // handles the detach, so it is safe to let go now.
    m_presentPending = false;
    // The allocation releases the old buffer first, so pixel pointers from an earlier call are
    // dead even when this one fails and returns null.
    return m_buffer.allocate(layout) ? m_buffer.target().pixels : nullptr;
}

void NativeWindow::releaseBuffer()
{
    m_presentPending = false;
    m_buffer.release();
}

// --- events ----------------------------------------------------------------------------

void NativeWindow::handleEvent(XEvent& event)
{
    if (m_core.isClosed())
        return;
    switch (event.type) {
    case Expose:
        m_core.expose({event.xexpose.x, event.xexpose.y, event.xexpose.width, event.xexpose.height});
        break;
    case ConfigureNotify:
        // Also arrives when the window only moves, so the core may be given the size it already
        // has.
        m_core.resized(event.xconfigure.width, event.xconfigure.height);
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
            // Cleared before the core closes, so that a later destroyNatively() does not destroy a
            // window the server has already dropped.
            m_window = 0;
            m_core.close();
        }
        break;
    case ClientMessage:
        // The core is asked last, once the message is known to be a close request.
        if (event.xclient.message_type == m_connection.atoms.wmProtocols && event.xclient.format == 32
            && Atom(event.xclient.data.l[0]) == m_connection.atoms.wmDeleteWindow && m_core.closeRequested())
            m_core.close();
        break;
    case KeyPress:
    case KeyRelease:
        // Noted before the input method sees the event, so keys it swallows count as well.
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
        // XPeekEvent blocks on an empty queue, hence the count first; QueuedAlready looks only at
        // events already read. Just the directly following event is compared, so order is kept: of
        // motions to 10, 12 and 15 followed by a press, the one to 15 is reported before the
        // press.
        if (XEventsQueued(m_connection.display, QueuedAlready) > 0) {
            XPeekEvent(m_connection.display, &next);
            if (next.type == MotionNotify && next.xmotion.window == m_window)
                break;
        }
        pointer(m_mouse.motion(event.xmotion.x, event.xmotion.y, event.xmotion.state));
        break;
    }
    case EnterNotify:
    case LeaveNotify:
        // The pointer arriving or leaving is a move, so hovered widgets learn of it.
        pointer(m_mouse.motion(event.xcrossing.x, event.xcrossing.y, event.xcrossing.state));
        break;
    default:
        // Extension events get their number from the server at run time, so this cannot be a case
        // label. Without MIT-SHM the number is -1, which matches no event.
        if (event.type == m_connection.shmCompletionEvent) {
            // A late completion for a segment already released names another id and must not clear
            // the flag for the present one.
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
    // Only the keysym is used here; the text to insert comes from typedText().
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
        // 0 marks a key with no recorded press. A release that finds it, such as for a key pressed
        // before the window had the focus, keeps its own translation.
        pressed = 0;
    }
    // Xutf8LookupString is defined for presses only, so a release carries an empty text.
    std::string const typedUtf8 = released ? std::string() : typedText(event);
    // The state mask is the one before the event: pressing Shift itself arrives without
    // ShiftModifier.
    m_core.key(key, released, typedUtf8.c_str(), modifiersFromState(event.state));
}

bool NativeWindow::filterThroughInputMethod(XEvent& event)
{
    // Only trees that edit text use the input method: elsewhere every key arrives
    // exactly as the server sent it.
    if (!m_core.widget() || !isKeyboardFocusEnabled(*m_core.widget()))
        return false;
    // The input method is shared by all windows of the connection and tried once, so a failure is
    // not repeated at every key. The input context below belongs to this window.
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
    // True means the input method has consumed the event, for instance as part of a composed
    // character; the caller must then drop it.
    return m_inputContext && XFilterEvent(&event, m_window);
}

std::string NativeWindow::typedText(XKeyEvent& event)
{
    if (m_inputContext) {
        char buffer[64];
        KeySym keysym = NoSymbol;
        Status status = 0;
        int length = Xutf8LookupString(m_inputContext, &event, buffer, int(sizeof buffer) - 1, &keysym, &status);
        // The first call then returns the size needed and writes no text, so the lookup is
        // repeated with a string of that length.
        if (status == XBufferOverflow) {
            std::string text(std::size_t(length), '\0');
            length = Xutf8LookupString(m_inputContext, &event, text.data(), length, &keysym, &status);
            text.resize(std::size_t(std::max(0, length)));
            return status == XLookupChars || status == XLookupBoth ? text : std::string();
        }
        // Other statuses mean a bare keysym or nothing at all, and the buffer then holds no text
        // to return.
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
    // The wheel is tested first because buttons 4 and 5 have no button bit. Buttons above 5 fail
    // both tests and are dropped.
    if (int const delta = wheelDelta(event.button)) {
        // A notch is a press and a release; the press counts.
        if (event.type == ButtonPress)
            m_core.wheel(delta, m_core.toLogical(event.x), m_core.toLogical(event.y));
        return;
    }
    if (!buttonBit(event.button))
        return;
    pointer(event.type == ButtonPress ? m_mouse.press(event.x, event.y, event.state, event.button)
                                      : m_mouse.release(event.x, event.y, event.state, event.button));
}

void NativeWindow::pointer(MouseEvent const& record)
{
    // X reports device pixels while the core works in logical units. Only the new half of the
    // record is passed on.
    m_core.pointer(m_core.toLogical(record.x), m_core.toLogical(record.y), record.buttons, record.modifiers);
}

// --- presenting ----------------------------------------------------------------------------

void NativeWindow::present(Rectangle const& rect)
{
    // An empty rectangle has to stop here: FrameBuffer would send no put for it, yet the flag
    // below would be set and no completion event would come to clear it.
    if (!m_window || rect.width <= 0 || rect.height <= 0)
        return;
    m_buffer.present(m_window, m_gc, rect);
    m_presentPending = m_buffer.isShared();
}

void NativeWindow::makeCurrent()
{
    if (m_gl)
        m_gl->makeCurrent();
}

void NativeWindow::swapBuffers()
{
    if (m_gl)
        m_gl->swapBuffers();
}

void NativeWindow::setViewport(int width, int height)
{
    if (m_gl)
        m_gl->setViewport(width, height);
}

Clipboard* NativeWindow::clipboard()
{
    // Tested before the existing clipboard is returned, so callers get null once the window is
    // gone.
    if (!m_window)
        return nullptr;
    if (!m_clipboard)
        m_clipboard = std::make_unique<SelectionClipboard>(m_connection, m_window, m_lastEventTime);
    return m_clipboard.get();
}

void NativeWindow::placeOver(NativeSurface& owner)
{
    auto* const parent = dynamic_cast<NativeWindow*>(&owner);
    if (!parent || !m_window || !parent->m_window)
        return;
    Display* const display = m_connection.display;
    // Set before the geometry is asked for, so the window belongs to its owner even if it cannot
    // be centred.
    XSetTransientForHint(display, m_window, parent->m_window);
    XWindowAttributes ownAttributes{};
    int x = 0;
    int y = 0;
    if (!XGetWindowAttributes(display, m_window, &ownAttributes)
        || !centreOver(*parent, ownAttributes.width, ownAttributes.height, x, y))
        return;
    XMoveWindow(display, m_window, x, y);
    XFlush(display);
}

bool NativeWindow::centreOver(NativeWindow const& owner, int width, int height, int& x, int& y) const
{
    Display* const display = m_connection.display;
    XWindowAttributes ownerAttributes{};
    if (!XGetWindowAttributes(display, owner.m_window, &ownerAttributes))
        return false;
    int left = 0;
    int top = 0;
    ::Window child = 0;
    // A window manager may wrap the owner in a frame, which makes its own x and y relative to that
    // frame; translating its corner gives root coordinates.
    XTranslateCoordinates(display, owner.m_window, m_connection.root, 0, 0, &left, &top, &child);
    // An owner at 100 and 800 wide puts a 300 wide dialog at 100 + 250 = 350. One at 10 and 200
    // wide with a 600 wide dialog gives -190, which is raised to 0 to keep the top left corner on
    // the screen.
    x = std::max(0, left + (ownerAttributes.width - width) / 2);
    y = std::max(0, top + (ownerAttributes.height - height) / 2);
    return true;
}

std::optional<std::chrono::steady_clock::time_point> NativeWindow::deadline() const
{
    // Empty without a clipboard: nothing else in the window sets a deadline.
    return m_clipboard ? m_clipboard->deadline() : std::nullopt;
}

void NativeWindow::deadlinePassed(std::chrono::steady_clock::time_point now)
{
    if (m_clipboard)
        m_clipboard->giveUpStalled(now);
}

void NativeWindow::destroy()
{
    // The destructor calls this again after an explicit destroy().
    if (m_destroyed)
        return;
    m_destroyed = true;
    // Cancelled while the window it was created with has not yet been destroyed here.
    if (m_clipboard)
        m_clipboard->cancel();
    // The context goes before its window.
    if (m_gl)
        m_gl->detach();
    destroyNatively();
}

void NativeWindow::destroyNatively()
{
    Display* const display = m_connection.display;
    // The input context names the window as its client, so it goes first.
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
    // No event loop may follow to send the queued requests, so they are pushed out now.
    XFlush(display);
}

} // namespace Tavo::x11
