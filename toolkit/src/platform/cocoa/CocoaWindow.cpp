#include "platform/cocoa/CocoaWindow.h"
#include "foundation/Diagnostics.h"

#include "widgets/Application.h"
#include "widgets/Widget.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>

namespace Tavo::cocoa {

using namespace ObjectiveC;

namespace {

char const* const c_viewClass = "TavoView";
char const* const c_hostIvar = "m_host";
char const* const c_timerSelector = "tavoTimerFired:";

// NSWindow style: titled, closable, miniaturizable, resizable; buffered backing.
UInteger const c_windowStyle = 1 | 2 | 4 | 8;
UInteger const c_backingBuffered = 2;

Application* s_application = nullptr;
// Never destroyed: Quit ends the process inside Cocoa's loop, where the windows'
// widgets are still there and Cocoa may already be shutting down; nothing of the
// windows is torn down at exit.
std::vector<std::unique_ptr<CocoaWindow>>& s_windows = *new std::vector<std::unique_ptr<CocoaWindow>>;

CocoaWindow* hostOf(id view)
{
    void* host = nullptr;
    object_getInstanceVariable(view, c_hostIvar, &host);
    return static_cast<CocoaWindow*>(host);
}

// --- the view class's methods -----------------------------------------------------------

void drawRect(id self, SEL, CocoaRect)
{
    if (CocoaWindow* const host = hostOf(self))
        host->draw();
}

BOOL yes(id, SEL)
{
    return 1;
}

BOOL yesForEvent(id, SEL, id)
{
    return 1;
}

void notifySize(id self)
{
    CocoaWindow* const host = hostOf(self);
    if (!host)
        return;
    CocoaRect const bounds = send<CocoaRect>(self, methodCache("bounds"));
    host->viewResized(int(std::lround(bounds.size.width)), int(std::lround(bounds.size.height)));
}

// GNUstep resizes the content view with setFrame: alone, Apple with either.
void setFrameSize(id self, SEL selector, CocoaSize size)
{
    sendSuper<void>(self, reinterpret_cast<Class>(classCache("NSView")), selector, size);
    notifySize(self);
}

void setFrame(id self, SEL selector, CocoaRect frame)
{
    sendSuper<void>(self, reinterpret_cast<Class>(classCache("NSView")), selector, frame);
    notifySize(self);
}

// The toolkit's button bits held now, as the window server reports them; all of
// them when the run time cannot tell.
int heldButtons()
{
    id const events = classCache("NSEvent");
    static bool const known = respondsTo(events, "pressedMouseButtons");
    if (!known)
        return LeftButton | MiddleButton | RightButton;
    UInteger const cocoa = msg<UInteger>(events, "pressedMouseButtons");
    return ((cocoa & 1) ? LeftButton : 0) | ((cocoa & 2) ? RightButton : 0) | ((cocoa & 4) ? MiddleButton : 0);
}

// The pointer in the view's own (flipped: top-left) coordinates.
void mouseAt(id self, id event, int pressed, int released)
{
    CocoaWindow* const host = hostOf(self);
    if (!host)
        return;
    CocoaPoint const inWindow = msg<CocoaPoint>(event, "locationInWindow");
    CocoaPoint const inView = msg<CocoaPoint>(self, "convertPoint:fromView:", inWindow, id(nil));
    int const x = int(std::floor(inView.x));
    int const y = int(std::floor(inView.y));
    host->mouse(x, y, pressed, released);
    // GNUstep holds back the press that activates a window and delivers it after its
    // release, which then went nowhere (no view had the press yet): when the button
    // is already up again, the release follows at once.
    if (pressed && host == hostOf(self) && !(heldButtons() & pressed))
        host->mouse(x, y, 0, pressed);
}

void mouseMoved(id self, SEL, id event)
{
    mouseAt(self, event, 0, 0);
}
void leftDown(id self, SEL, id event)
{
    mouseAt(self, event, LeftButton, 0);
}
void leftUp(id self, SEL, id event)
{
    mouseAt(self, event, 0, LeftButton);
}
void rightDown(id self, SEL, id event)
{
    mouseAt(self, event, RightButton, 0);
}
void rightUp(id self, SEL, id event)
{
    mouseAt(self, event, 0, RightButton);
}
void otherDown(id self, SEL, id event)
{
    mouseAt(self, event, msg<Integer>(event, "buttonNumber") == 2 ? MiddleButton : 0, 0);
}
void otherUp(id self, SEL, id event)
{
    mouseAt(self, event, 0, msg<Integer>(event, "buttonNumber") == 2 ? MiddleButton : 0);
}

void keyMessage(id self, id event, bool released)
{
    CocoaWindow* const host = hostOf(self);
    if (!host)
        return;
    // NSEventModifierFlagShift, Control, Option and Command.
    UInteger const flags = msg<UInteger>(event, "modifierFlags");
    int modifiers = 0;
    modifiers |= (flags & (UInteger(1) << 17)) ? ShiftModifier : 0;
    modifiers |= (flags & (UInteger(1) << 18)) ? ControlModifier : 0;
    modifiers |= (flags & (UInteger(1) << 19)) ? AltModifier : 0;
    modifiers |= (flags & (UInteger(1) << 20)) ? CommandModifier : 0;
    // A chord's key is the letter pressed, not the control character it makes.
    bool const chord = (modifiers & (ControlModifier | CommandModifier)) != 0;
    id const characters = msg(event, chord ? "charactersIgnoringModifiers" : "characters");
    UInteger const length = msg<UInteger>(characters, "length");
    unsigned short units[2] = {};
    for (UInteger i = 0; i < length && i < 2; ++i)
        units[i] = msg<unsigned short>(characters, "characterAtIndex:", i);
    host->key(keyFromCharacters(units, std::min<UInteger>(length, 2)), released, modifiers);
}

void keyDown(id self, SEL, id event)
{
    keyMessage(self, event, false);
}
void keyUp(id self, SEL, id event)
{
    keyMessage(self, event, true);
}

void scrollWheel(id self, SEL, id event)
{
    if (CocoaWindow* const host = hostOf(self))
        host->wheel(msg<double>(event, "deltaY"));
}

void windowWillClose(id self, SEL, id)
{
    if (CocoaWindow* const host = hostOf(self))
        host->closed();
}

void timerFired(id self, SEL, id timer)
{
    if (CocoaWindow* const host = hostOf(self))
        host->timerFired(timer);
}

// Adds a method overriding the superclass's, with the superclass's type encoding (the
// two run times spell structures and BOOL differently).
void addOverride(Class cls, Class superclass, char const* name, IMP implementation)
{
    SEL const selector = sel_getUid(name);
    Method const inherited = class_getInstanceMethod(superclass, selector);
    char const* const types = inherited ? method_getTypeEncoding(inherited) : "v@:@";
    class_addMethod(cls, selector, implementation, types);
}

template <typename F>
IMP imp(F* function)
{
    return functionCast<IMP>(function);
}

} // namespace

int windowExtent(int n)
{
    return std::clamp(n, 1, 8192);
}

int keyFromCharacters(unsigned short const* units, unsigned long length)
{
    return length > 0 ? int(units[0]) : 0;
}

// --- the window ------------------------------------------------------------------------------

CocoaWindow::CocoaWindow(Widget& widget, int width, int height) : m_widget(&widget), m_shownWidget(&widget)
{
    AutoreleasePool pool;
    width = windowExtent(width);
    height = windowExtent(height);
    CocoaRect const content{{200, 200}, {double(width), double(height)}};
    m_window = msg(msg(classCache("NSWindow"), "alloc"), "initWithContentRect:styleMask:backing:defer:", content,
        c_windowStyle, c_backingBuffered, BOOL(0));
    m_view = msg(msg(classCache(c_viewClass), "alloc"), "initWithFrame:", CocoaRect{{0, 0}, content.size});
    msg<void>(m_window, "setReleasedWhenClosed:", BOOL(0));
    msg<void>(m_window, "setContentView:", m_view);
    object_setInstanceVariable(m_view, c_hostIvar, this);
    msg<void>(m_window, "setDelegate:", m_view);
    msg<void>(m_window, "setAcceptsMouseMovedEvents:", BOOL(1));
    msg<void>(m_window, "setTitle:", string(widget.name().c_str()));

    resizeBuffer(width, height);
    // In front and active: a first click into an inactive window would only
    // activate it.
    msg<void>(NSApp, "activateIgnoringOtherApps:", BOOL(1));
    msg<void>(m_window, "makeKeyAndOrderFront:", id(nil));
    msg<BOOL>(m_window, "makeFirstResponder:", m_view);
}

CocoaWindow::~CocoaWindow()
{
    AutoreleasePool pool;
    close();
    msg<void>(m_window, "release");
    msg<void>(m_view, "release");
}

void CocoaWindow::resizeBuffer(int width, int height)
{
    // 1.
    int const oldWidth = m_buffer.target().width;
    int const oldHeight = m_buffer.target().height;
    // 2. Sizes in 64 bits: the copy for Cocoa is as large as the client area.
    m_clientWidth = width;
    m_clientHeight = height;
    std::size_t const bytes = std::size_t(width) * std::size_t(height) * 4;
    bool made = m_buffer.allocate(width, height);
    if (made) {
        try {
            m_rgba.assign(bytes, 0xFF);
        } catch (std::bad_alloc const&) {
            made = false;
        }
    }
    if (!made) {
        diagOut("error making back buffer\n");
        m_buffer = BackBuffer();
        m_rgba.clear();
        m_rgba.shrink_to_fit();
    }
    m_dirtyAll = true;
    msg<void>(m_view, "setNeedsDisplay:", BOOL(1));
    // The pointer leaving the client area comes as mouseExited: of this rectangle.
    if (m_trackingTag)
        msg<void>(m_view, "removeTrackingRect:", m_trackingTag);
    m_trackingTag = msg<Integer>(m_view, "addTrackingRect:owner:userData:assumeInside:",
        CocoaRect{{0, 0}, {double(width), double(height)}}, m_view, static_cast<void*>(nullptr), BOOL(0));
    // 3.
    m_widget->attachHost(this, m_buffer.target());
    m_widget->updateLayout();
    // 4. Sent from inside a size request too, where deferred deletions must wait.
    Event e = Event::makeSize(oldWidth, oldHeight, m_buffer.target().width, m_buffer.target().height);
    deliver(e, false);
}

void CocoaWindow::deliver(Event& e, bool runDeletions)
{
    if (m_widget)
        m_widget->event(e);
    if (runDeletions)
        runDeferredDeletions();
}

void CocoaWindow::viewResized(int width, int height)
{
    if (m_closed || m_resizing || (width == m_clientWidth && height == m_clientHeight))
        return;
    resizeBuffer(std::max(width, 1), std::max(height, 1));
    runDeferredDeletions();
}

// --- painting --------------------------------------------------------------------------------

void CocoaWindow::invalidate(Rectangle const& rect)
{
    if (m_closed)
        return;
    AutoreleasePool pool;
    if (!m_dirtyAll) {
        if (m_dirty.width <= 0 || m_dirty.height <= 0) {
            m_dirty = rect;
        } else {
            int const left = std::min(m_dirty.x, rect.x);
            int const top = std::min(m_dirty.y, rect.y);
            int const right = std::max(m_dirty.x + m_dirty.width, rect.x + rect.width);
            int const bottom = std::max(m_dirty.y + m_dirty.height, rect.y + rect.height);
            m_dirty = {left, top, right - left, bottom - top};
        }
    }
    msg<void>(m_view, "setNeedsDisplay:", BOOL(1));
}

void CocoaWindow::draw()
{
    if (m_closed || !m_widget)
        return;
    Rectangle const rect = m_dirtyAll || m_dirty.width <= 0 ? Rectangle{0, 0, m_clientWidth, m_clientHeight} : m_dirty;
    m_dirtyAll = false;
    m_dirty = {0, 0, 0, 0};
    Event e = Event::makePaint(rect);
    deliver(e, false);
    // The whole frame: a paint event repaints the whole tree.
    if (!m_closed)
        present();
    runDeferredDeletions();
}

void CocoaWindow::present()
{
    TargetBuffer const& target = m_buffer.target();
    if (!target.pixels || m_rgba.empty())
        return;
    // 0xAARRGGBB words to R, G, B bytes; opaque, whatever the alpha bytes hold.
    int const width = m_clientWidth;
    int const height = m_clientHeight;
    std::size_t const rowWords = std::size_t(target.stride) / 4;
    for (int y = 0; y < height; ++y) {
        std::uint32_t const* from = target.pixels + std::size_t(y) * rowWords;
        unsigned char* to = m_rgba.data() + std::size_t(y) * std::size_t(width) * 4;
        for (int x = 0; x < width; ++x, to += 4) {
            std::uint32_t const p = from[x];
            to[0] = static_cast<unsigned char>(p >> 16);
            to[1] = static_cast<unsigned char>(p >> 8);
            to[2] = static_cast<unsigned char>(p);
        }
    }
    unsigned char* planes[5] = {m_rgba.data(), nullptr, nullptr, nullptr, nullptr};
    id const rep = msg(msg(classCache("NSBitmapImageRep"), "alloc"),
        "initWithBitmapDataPlanes:pixelsWide:pixelsHigh:bitsPerSample:samplesPerPixel:hasAlpha:isPlanar:"
        "colorSpaceName:bytesPerRow:bitsPerPixel:",
        planes, Integer(width), Integer(height), Integer(8), Integer(4), BOOL(1), BOOL(0), NSDeviceRGBColorSpace,
        Integer(width) * 4, Integer(32));
    // The view is flipped (top-left origin, like the buffer); the picture's rows would
    // come out upside down in it.
    id const context = classCache("NSGraphicsContext");
    msg<void>(context, "saveGraphicsState");
    id const flip = msg(classCache("NSAffineTransform"), "transform");
    msg<void>(flip, "translateXBy:yBy:", 0.0, double(height));
    msg<void>(flip, "scaleXBy:yBy:", 1.0, -1.0);
    msg<void>(flip, "concat");
    msg<BOOL>(rep, "draw");
    msg<void>(context, "restoreGraphicsState");
    msg<void>(rep, "release");
}

// --- input ----------------------------------------------------------------------------------

void CocoaWindow::mouse(int x, int y, int pressed, int released)
{
    if (m_closed)
        return;
    int const buttons = (m_mouseButtons | pressed) & ~released;
    if (x == m_mouseX && y == m_mouseY && buttons == m_mouseButtons)
        return;
    MouseEvent const record{false, m_mouseX, m_mouseY, m_mouseButtons, x, y, buttons};
    m_mouseX = x;
    m_mouseY = y;
    m_mouseButtons = buttons;
    Event e = Event::makeMouse(record);
    deliver(e);
}

void CocoaWindow::key(int key, bool released, int modifiers)
{
    if (m_closed || key == 0)
        return;
    Event e = Event::makeKey(key, released ? 1 : 0, nullptr, modifiers);
    deliver(e);
}

void CocoaWindow::wheel(double lines)
{
    int const delta = int(std::lround(lines * 120));
    if (m_closed || delta == 0)
        return;
    Event e = Event::makeWheel(delta, m_mouseX, m_mouseY);
    deliver(e);
}

// --- timers -----------------------------------------------------------------------------------

unsigned long CocoaWindow::startTimer(int interval)
{
    if (m_closed)
        return 0;
    AutoreleasePool pool;
    double const seconds = std::max(interval, 1) / 1000.0;
    id const timer = msg(classCache("NSTimer"), "scheduledTimerWithTimeInterval:target:selector:userInfo:repeats:",
        seconds, m_view, methodCache(c_timerSelector), id(nil), BOOL(1));
    if (!timer)
        return 0;
    // Kept until killed: the run loop lets go of it when it is invalidated.
    msg(timer, "retain");
    unsigned long const id = m_nextTimerId++;
    m_timers[timer] = id;
    return id;
}

void CocoaWindow::killTimer(unsigned long timerId)
{
    for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
        if (it->second == timerId) {
            AutoreleasePool pool;
            msg<void>(it->first, "invalidate");
            msg<void>(it->first, "release");
            m_timers.erase(it);
            return;
        }
    }
}

void CocoaWindow::timerFired(id timer)
{
    auto const found = m_timers.find(timer);
    if (m_closed || found == m_timers.end())
        return;
    Event e = Event::makeTimer(found->second);
    deliver(e);
}

// --- size and lifetime ---------------------------------------------------------------------------

void CocoaWindow::resize(int width, int height)
{
    if (m_closed)
        return;
    AutoreleasePool pool;
    width = windowExtent(width);
    height = windowExtent(height);
    // The buffer follows at once, so the caller sees the new layout.
    m_resizing = true;
    msg<void>(m_window, "setContentSize:", CocoaSize{double(width), double(height)});
    m_resizing = false;
    if (width != m_clientWidth || height != m_clientHeight)
        resizeBuffer(width, height);
}

void CocoaWindow::widgetDestroyed()
{
    m_widget = nullptr;
    close();
}

void CocoaWindow::close()
{
    if (m_closed)
        return;
    // Cocoa sends windowWillClose:, which lands in closed().
    AutoreleasePool pool;
    msg<void>(m_window, "close");
    closed();
}

void CocoaWindow::closed()
{
    if (m_closed)
        return;
    m_closed = true;
    AutoreleasePool pool;
    for (auto const& [timer, id] : m_timers) {
        msg<void>(timer, "invalidate");
        msg<void>(timer, "release");
    }
    m_timers.clear();
    object_setInstanceVariable(m_view, c_hostIvar, nullptr);
    if (Widget* const widget = m_widget) {
        m_widget = nullptr;
        widget->attachHost(nullptr, TargetBuffer{nullptr, 0, 0, 0, 0});
        widget->updateLayout();
    }
    if (s_application && s_application->mainWindow() == m_shownWidget)
        s_application->setMainWindow(nullptr);
    m_buffer = BackBuffer();
    m_rgba.clear();
    // The last window gone ends Cocoa's loop; a posted event wakes it to notice.
    if (!hasOpenWindows() && NSApp) {
        msg<void>(NSApp, "stop:", id(nil));
        id const wake = msg(classCache("NSEvent"),
            "otherEventWithType:location:modifierFlags:timestamp:windowNumber:context:subtype:data1:data2:",
            UInteger(15), CocoaPoint{0, 0}, UInteger(0), 0.0, Integer(0), id(nil), short(0), Integer(0), Integer(0));
        msg<void>(NSApp, "postEvent:atStart:", wake, BOOL(1));
    }
}

// --- the application's side -----------------------------------------------------------------------

namespace {

WindowHost* makeWindow(Widget& widget, int width, int height)
{
    if (!s_application)
        return nullptr;
    freeClosedWindows();
    s_windows.push_back(std::make_unique<CocoaWindow>(widget, width, height));
    if (!s_application->mainWindow())
        s_application->setMainWindow(&widget);
    return s_windows.back().get();
}

} // namespace

void setCocoaApplication(Application* application)
{
    s_application = application;
    WindowHost::setFactory(application ? &makeWindow : nullptr);
    if (!application) {
        for (auto& window : s_windows)
            window->close();
        s_windows.clear();
    }
}

bool hasOpenWindows()
{
    return std::any_of(s_windows.begin(), s_windows.end(), [](auto const& w) { return !w->isClosed(); });
}

void freeClosedWindows()
{
    std::erase_if(s_windows, [](auto const& w) { return w->isClosed(); });
}

std::vector<CocoaWindow*> openWindows()
{
    std::vector<CocoaWindow*> open;
    for (auto const& w : s_windows) {
        if (!w->isClosed())
            open.push_back(w.get());
    }
    return open;
}

} // namespace Tavo::cocoa

namespace Tavo {

using namespace ObjectiveC;

void RegisterWindowClass()
{
    if (objc_getClass(cocoa::c_viewClass))
        return;
    using namespace cocoa;
    Class const view = reinterpret_cast<Class>(classCache("NSView"));
    Class const cls = objc_allocateClassPair(view, c_viewClass, 0);
    class_addIvar(cls, c_hostIvar, sizeof(void*), 3, "^v");
    addOverride(cls, view, "drawRect:", imp(&drawRect));
    addOverride(cls, view, "isFlipped", imp(&yes));
    addOverride(cls, view, "isOpaque", imp(&yes));
    addOverride(cls, view, "acceptsFirstResponder", imp(&yes));
    addOverride(cls, view, "acceptsFirstMouse:", imp(&yesForEvent));
    addOverride(cls, view, "setFrameSize:", imp(&setFrameSize));
    addOverride(cls, view, "setFrame:", imp(&setFrame));
    addOverride(cls, view, "mouseMoved:", imp(&mouseMoved));
    addOverride(cls, view, "mouseDragged:", imp(&mouseMoved));
    addOverride(cls, view, "rightMouseDragged:", imp(&mouseMoved));
    addOverride(cls, view, "otherMouseDragged:", imp(&mouseMoved));
    addOverride(cls, view, "mouseEntered:", imp(&mouseMoved));
    addOverride(cls, view, "mouseExited:", imp(&mouseMoved));
    addOverride(cls, view, "mouseDown:", imp(&leftDown));
    addOverride(cls, view, "mouseUp:", imp(&leftUp));
    addOverride(cls, view, "rightMouseDown:", imp(&rightDown));
    addOverride(cls, view, "rightMouseUp:", imp(&rightUp));
    addOverride(cls, view, "otherMouseDown:", imp(&otherDown));
    addOverride(cls, view, "otherMouseUp:", imp(&otherUp));
    addOverride(cls, view, "keyDown:", imp(&keyDown));
    addOverride(cls, view, "keyUp:", imp(&keyUp));
    addOverride(cls, view, "scrollWheel:", imp(&scrollWheel));
    class_addMethod(cls, sel_getUid("windowWillClose:"), imp(&windowWillClose), "v@:@");
    class_addMethod(cls, sel_getUid(c_timerSelector), imp(&timerFired), "v@:@");
    objc_registerClassPair(cls);
}

} // namespace Tavo
