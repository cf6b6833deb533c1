#include "platform/cocoa/CocoaWindow.h"
#include "foundation/Diagnostics.h"
#include "foundation/Unicode.h"
#include "widgets/TargetScale.h"

#include "widgets/Widget.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

namespace Tavo::cocoa {

using namespace ObjectiveC;

namespace {

char const* const c_viewClass = "TavoView";
char const* const c_windowClass = "TavoWindow";
// Holds a plain CocoaWindow pointer that owns nothing: set by the constructor, cleared in
// closed().
char const* const c_hostIvar = "m_host";
// Used both to register the method and to schedule timers, so the two must keep the same spelling.
char const* const c_timerSelector = "tavoTimerFired:";

// NSWindow style: titled, closable, miniaturizable, resizable; buffered backing.
UInteger const c_windowStyle = 1 | 2 | 4 | 8;
UInteger const c_backingBuffered = 2;

WindowSystem* s_system = nullptr;

// Null before the constructor has stored the pointer and again after closed(), so callers test the
// result and drop the message.
CocoaWindow* hostOf(id view)
{
    void* host = nullptr;
    object_getInstanceVariable(view, c_hostIvar, &host);
    return static_cast<CocoaWindow*>(host);
}

// --- the view class's methods -----------------------------------------------------------

void drawRect(id self, SEL, CocoaRect)
{
    // Cocoa's rectangle is ignored: the window keeps its own record of what needs painting.
    if (CocoaWindow* const host = hostOf(self))
        host->draw();
}

BOOL yes(id, SEL)
{
    return 1;
}

// Apart from yes() because acceptsFirstMouse: carries an event argument. The answer lets the click
// that activates a window also count as a press.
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
    host->viewResized(bounds.size.width, bounds.size.height);
}

// GNUstep resizes the content view with setFrame: alone, Apple with either.
void setFrameSize(id self, SEL selector, CocoaSize size)
{
    // The superclass goes first, so that the bounds read by notifySize() are already the new ones.
    sendSuper<void>(self, reinterpret_cast<Class>(classCache("NSView")), selector, size);
    notifySize(self);
}

// Where this leads to setFrameSize: as well, notifySize() runs twice; viewResized() drops the
// second call because the size is unchanged.
void setFrame(id self, SEL selector, CocoaRect frame)
{
    sendSuper<void>(self, reinterpret_cast<Class>(classCache("NSView")), selector, frame);
    notifySize(self);
}

// The pointer in the view's own (flipped: top-left) coordinates, in points, with the
// modifier keys the event reports held.
void mouseAt(id self, id event, int pressed, int released)
{
    CocoaWindow* const host = hostOf(self);
    if (!host)
        return;
    CocoaPoint const inWindow = msg<CocoaPoint>(event, "locationInWindow");
    CocoaPoint const inView = msg<CocoaPoint>(self, "convertPoint:fromView:", inWindow, id(nil));
    host->mouse(inView.x, inView.y, pressed, released, modifiersFromFlags(msg<UInteger>(event, "modifierFlags")));
}

void mouseMoved(id self, SEL, id event)
{
    mouseAt(self, event, 0, 0);
}
// The button bit of a button-release event type (left, right, other), 0 for others.
int releasedButton(UInteger type, id event)
{
    if (type == 2)
        return LeftButton;
    if (type == 4)
        return RightButton;
    if (type == 26)
        return msg<Integer>(event, "buttonNumber") == 2 ? MiddleButton : 0;
    return 0;
}

// The window's sendEvent:, which sees each release before the view does, or instead.
void windowSendEvent(id self, SEL selector, id event)
{
    id const view = msg(self, "contentView");
    CocoaWindow* const host = view ? hostOf(view) : nullptr;
    int const button = host ? releasedButton(msg<UInteger>(event, "type"), event) : 0;
    if (host)
        host->releaseComing(button);
    sendSuper<void>(self, reinterpret_cast<Class>(classCache("NSWindow")), selector, event);
    if (button && view && hostOf(view) == host)
        host->releaseDelivered(button);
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
    auto const read = [event](char const* selector, unsigned short (&units)[64]) {
        id const characters = msg(event, selector);
        UInteger const length = std::min<UInteger>(msg<UInteger>(characters, "length"), 64);
        for (UInteger i = 0; i < length; ++i)
            units[i] = msg<unsigned short>(characters, "characterAtIndex:", i);
        return length;
    };
    unsigned short units[64] = {};
    UInteger const length = read("characters", units);
    std::string const typed = released ? std::string() : textFromCharacters(units, length);
    int const modifiers = modifiersFromFlags(msg<UInteger>(event, "modifierFlags"));
    int key = keyFromCharacters(units, length);
    // A chord's characters are control characters (Ctrl+A gives U+0001): its key is
    // the character of the key itself, as the editing chords and shortcuts compare it.
    if (modifiers & (ControlModifier | CommandModifier)) {
        unsigned short plain[64] = {};
        if (UInteger const plainLength = read("charactersIgnoringModifiers", plain))
            key = keyFromCharacters(plain, plainLength);
    }
    host->key(key, released, typed.c_str(), modifiers);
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

// The close button, the window manager's close (on GNUstep's X back end) and
// performClose: ask first; the program may keep the window open.
BOOL windowShouldClose(id self, SEL, id)
{
    CocoaWindow* const host = hostOf(self);
    return !host || host->core().closeRequested() ? 1 : 0;
}

// Arrives here because the view is also the window's delegate.
void windowWillClose(id self, SEL, id)
{
    if (CocoaWindow* const host = hostOf(self))
        host->closed();
}

// windowDidChangeBackingProperties: and windowDidChangeScreen:
void backingPropertiesChanged(id self, SEL, id)
{
    if (CocoaWindow* const host = hostOf(self))
        host->backingChanged();
}

// The wake target's method, on the main thread: what other threads posted runs, and a
// quit request stops Cocoa's loop.
void runPostedOnMain(id, SEL, id)
{
    WindowSystem* const system = s_system;
    if (!system)
        return;
    system->runPosted();
    if (!system->isQuitting() || !NSApp)
        return;
    if (msg<BOOL>(NSApp, "isRunning"))
        msg<void>(NSApp, "stop:", id(nil));
    // Cocoa's loop notices the stop after its next event, and a waiting poll of the
    // core's loop returns for it.
    AutoreleasePool pool;
    id const event = msg(classCache("NSEvent"),
        "otherEventWithType:location:modifierFlags:timestamp:windowNumber:context:subtype:data1:data2:",
        UInteger(15) /* NSApplicationDefined */, CocoaPoint{0, 0}, UInteger(0), 0.0, Integer(0), id(nil), short(0),
        Integer(0), Integer(0));
    msg<void>(NSApp, "postEvent:atStart:", event, BOOL(1));
}

void timerFired(id self, SEL, id)
{
    if (CocoaWindow* const host = hostOf(self))
        host->wake();
}

// Adds a method overriding the superclass's, with the superclass's type encoding (the
// two run times spell structures and BOOL differently).
void addOverride(Class cls, Class superclass, char const* name, IMP implementation)
{
    SEL const selector = sel_getUid(name);
    Method const inherited = class_getInstanceMethod(superclass, selector);
    // The fallback describes a method returning nothing and taking one object, for a selector the
    // superclass lacks.
    char const* const types = inherited ? method_getTypeEncoding(inherited) : "v@:@";
    class_addMethod(cls, selector, implementation, types);
}

// Lets handlers of different signatures share one registration path. The type encoding given with
// each must match its real signature.
template <typename F>
IMP imp(F* function)
{
    return functionCast<IMP>(function);
}

} // namespace

// Only the first unit decides the key: "a" gives 97, and empty text gives 0, meaning no key.
int keyFromCharacters(unsigned short const* units, unsigned long length)
{
    return length > 0 ? int(units[0]) : 0;
}

std::string textFromCharacters(unsigned short const* units, unsigned long length)
{
    std::string text;
    for (unsigned long i = 0; i < length; ++i) {
        char32_t unit = units[i];
        // The function keys' characters (the arrows, Delete, Home ...) type nothing.
        if (unit >= 0xF700 && unit <= 0xF8FF)
            continue;
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < length && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            unit = 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            unit = 0xFFFD;
        }
        unicode::appendUtf8(text, unit);
    }
    return text;
}

int modifiersFromFlags(unsigned long flags)
{
    // NSShiftKeyMask, NSControlKeyMask, NSAlternateKeyMask, NSCommandKeyMask. Command
    // is a modifier of its own: shortcuts are Command chords on this system, and the
    // editing chords (copy, paste ...) take Command as they take Control.
    int modifiers = 0;
    if (flags & (1ul << 17))
        modifiers |= ShiftModifier;
    if (flags & (1ul << 18))
        modifiers |= ControlModifier;
    if (flags & (1ul << 19))
        modifiers |= AltModifier;
    if (flags & (1ul << 20))
        modifiers |= CommandModifier;
    return modifiers;
}

double backingFactor(id windowOrScreen)
{
    if (!windowOrScreen)
        return 1.0;
    SEL const selector = sel_getUid("backingScaleFactor");
    if (!msg<BOOL>(windowOrScreen, "respondsToSelector:", selector))
        return 1.0;
    double const factor = send<double>(windowOrScreen, selector);
    return std::isfinite(factor) && factor >= 0.5 && factor <= 8.0 ? factor : 1.0;
}

float scaleForBacking(double factor)
{
    return scaleForDpi(factor * 96.0);
}

// --- the window ------------------------------------------------------------------------------

CocoaWindow::CocoaWindow(WindowCore& core, SurfaceRequest const& request) : m_core(core)
{
    AutoreleasePool pool;
    // In points, at the main screen's factor; the window's own follows below.
    m_backing = backingFactor(msg(classCache("NSScreen"), "mainScreen"));
    CocoaRect content{{200, 200}, {request.width / m_backing, request.height / m_backing}};
    // A dialog is made centred over its owner's client area (screen coordinates, the
    // origin at the bottom left; the same frame around both centres the frames too),
    // and becomes its child window when shown. Made there, not moved there: a move
    // reports itself to the view at once.
    if (auto const* const owner = dynamic_cast<CocoaWindow const*>(request.owner); owner && !owner->m_destroyed) {
        CocoaRect const outer = msg<CocoaRect>(owner->m_window, "frame");
        CocoaRect const inner = msg<CocoaRect>(owner->m_window, "contentRectForFrameRect:", outer);
        content.origin.x = std::round(inner.origin.x + (inner.size.width - content.size.width) / 2);
        content.origin.y = std::round(inner.origin.y + (inner.size.height - content.size.height) / 2);
        m_owner = owner->m_window;
    }
    m_window = msg(msg(classCache(c_windowClass), "alloc"), "initWithContentRect:styleMask:backing:defer:", content,
        c_windowStyle, c_backingBuffered, BOOL(0));
    if (double const own = backingFactor(m_window); own != m_backing) {
        m_backing = own;
        msg<void>(m_window, "setContentSize:", CocoaSize{request.width / own, request.height / own});
    }
    m_view = msg(msg(classCache(c_viewClass), "alloc"), "initWithFrame:", CocoaRect{{0, 0}, content.size});
    msg<void>(m_window, "setReleasedWhenClosed:", BOOL(0));
    msg<void>(m_window, "setContentView:", m_view);
    object_setInstanceVariable(m_view, c_hostIvar, this);
    msg<void>(m_window, "setDelegate:", m_view);
    msg<void>(m_window, "setAcceptsMouseMovedEvents:", BOOL(1));
    setTitle(request.title);
}

CocoaWindow::~CocoaWindow()
{
    AutoreleasePool pool;
    destroy();
    msg<void>(m_window, "release");
    msg<void>(m_view, "release");
}

void CocoaWindow::setTitle(char const* utf8)
{
    AutoreleasePool pool;
    msg<void>(m_window, "setTitle:", string(utf8));
}

void CocoaWindow::setLimits(WindowLimits const& limits)
{
    if (m_destroyed)
        return;
    AutoreleasePool pool;
    // Device pixels to points.
    double const b = m_backing;
    msg<void>(m_window, "setContentMinSize:", CocoaSize{limits.minWidth / b, limits.minHeight / b});
    msg<void>(m_window, "setContentMaxSize:",
        CocoaSize{(limits.maxWidth > 0 ? limits.maxWidth : 32767) / b,
            (limits.maxHeight > 0 ? limits.maxHeight : 32767) / b});
}

void CocoaWindow::show()
{
    AutoreleasePool pool;
    // In front and active: a first click into an inactive window would only
    // activate it.
    msg<void>(NSApp, "activateIgnoringOtherApps:", BOOL(1));
    msg<void>(m_window, "makeKeyAndOrderFront:", id(nil));
    msg<BOOL>(m_window, "makeFirstResponder:", m_view);
    // Kept above its owner and moved with it (on GNUstep's X back end, marked as
    // its transient too). NSWindowAbove.
    if (m_owner)
        msg<void>(m_owner, "addChildWindow:ordered:", m_window, Integer(1));
    // The core was made at the main screen's factor; the window may be on another.
    m_core.changeScale(scaleForBacking(m_backing));
}

void CocoaWindow::backingChanged()
{
    if (m_destroyed)
        return;
    AutoreleasePool pool;
    double const factor = backingFactor(m_window);
    if (factor == m_backing)
        return;
    m_backing = factor;
    // The core's new scale keeps the client area's size in points; with the scale
    // forced it keeps its scale, and the same points hold another number of pixels.
    m_core.changeScale(scaleForBacking(factor));
    CocoaRect const bounds = msg<CocoaRect>(m_view, "bounds");
    viewResized(bounds.size.width, bounds.size.height);
    // The tracking rectangle is in points.
    keepBuffer(m_core.layout());
    m_core.expose({0, 0, m_core.deviceWidth(), m_core.deviceHeight()});
}

std::uint32_t* CocoaWindow::allocateBuffer(BackBufferLayout const& layout)
{
    if (!m_buffer.allocate(layout) || !keepBuffer(layout)) {
        releaseBuffer();
        return nullptr;
    }
    return m_buffer.target().pixels;
}

bool CocoaWindow::keepBuffer(BackBufferLayout const& layout)
{
    AutoreleasePool pool;
    // Sizes in 64 bits: the copy for Cocoa is as large as the client area.
    int const width = layout.width - 1;
    int const height = layout.height - 1;
    try {
        m_rgba.assign(std::size_t(width) * std::size_t(height) * 4, 0xFF);
    } catch (std::bad_alloc const&) {
        return false;
    }
    m_copyWidth = width;
    m_copyHeight = height;
    msg<void>(m_view, "setNeedsDisplay:", BOOL(1));
    // The pointer leaving the client area comes as mouseExited: of this rectangle.
    if (m_trackingTag)
        msg<void>(m_view, "removeTrackingRect:", m_trackingTag);
    m_trackingTag = msg<Integer>(m_view, "addTrackingRect:owner:userData:assumeInside:",
        CocoaRect{{0, 0}, {width / m_backing, height / m_backing}}, m_view, static_cast<void*>(nullptr), BOOL(0));
    return true;
}

void CocoaWindow::releaseBuffer()
{
    m_buffer = BackBuffer();
    m_rgba.clear();
    m_rgba.shrink_to_fit();
    m_copyWidth = 0;
    m_copyHeight = 0;
}

void CocoaWindow::viewResized(double width, double height)
{
    if (m_destroyed || m_resizing)
        return;
    m_core.resized(int(std::lround(width * m_backing)), int(std::lround(height * m_backing)));
}

void CocoaWindow::setClientSize(int width, int height)
{
    if (m_destroyed)
        return;
    AutoreleasePool pool;
    // The core makes the buffer for this size itself; the view's own report of it is
    // not another resize.
    m_resizing = true;
    msg<void>(m_window, "setContentSize:", CocoaSize{width / m_backing, height / m_backing});
    m_resizing = false;
}

// --- painting --------------------------------------------------------------------------------

void CocoaWindow::requestFrame()
{
    if (m_destroyed)
        return;
    AutoreleasePool pool;
    msg<void>(m_view, "setNeedsDisplay:", BOOL(1));
}

void CocoaWindow::draw()
{
    if (m_destroyed)
        return;
    // Drawn for present(): the frame is there already.
    if (m_presenting) {
        drawCopy();
        return;
    }
    m_drawing = true;
    // Cocoa asks for the view whether or not anything changed: a view drawn with
    // nothing dirty shows the whole client area painted again.
    if (!m_core.isDirty())
        m_core.expose({0, 0, m_copyWidth, m_copyHeight});
    m_core.frame();
    m_drawing = false;
}

void CocoaWindow::present(Rectangle const&)
{
    TargetBuffer const& target = m_buffer.target();
    if (!target.pixels || m_rgba.empty())
        return;
    // 0xAARRGGBB words to R, G, B bytes; opaque, whatever the alpha bytes hold.
    int const width = m_copyWidth;
    int const height = m_copyHeight;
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
    if (m_drawing) {
        drawCopy();
    } else {
        // Outside drawRect: the view draws the copy now.
        AutoreleasePool pool;
        m_presenting = true;
        msg<void>(m_view, "display");
        m_presenting = false;
    }
}

void CocoaWindow::drawCopy()
{
    if (m_rgba.empty())
        return;
    AutoreleasePool pool;
    int const width = m_copyWidth;
    int const height = m_copyHeight;
    unsigned char* planes[5] = {m_rgba.data(), nullptr, nullptr, nullptr, nullptr};
    id const rep = msg(msg(classCache("NSBitmapImageRep"), "alloc"),
        "initWithBitmapDataPlanes:pixelsWide:pixelsHigh:bitsPerSample:samplesPerPixel:hasAlpha:isPlanar:"
        "colorSpaceName:bytesPerRow:bitsPerPixel:",
        planes, Integer(width), Integer(height), Integer(8), Integer(4), BOOL(1), BOOL(0), NSDeviceRGBColorSpace,
        Integer(width) * 4, Integer(32));
    // Its pixels over the points they cover.
    msg<void>(rep, "setSize:", CocoaSize{width / m_backing, height / m_backing});
    // The view is flipped (top-left origin, like the buffer); the picture's rows would
    // come out upside down in it.
    id const context = classCache("NSGraphicsContext");
    msg<void>(context, "saveGraphicsState");
    id const flip = msg(classCache("NSAffineTransform"), "transform");
    msg<void>(flip, "translateXBy:yBy:", 0.0, height / m_backing);
    msg<void>(flip, "scaleXBy:yBy:", 1.0, -1.0);
    msg<void>(flip, "concat");
    msg<BOOL>(rep, "draw");
    msg<void>(context, "restoreGraphicsState");
    msg<void>(rep, "release");
}

// --- input ----------------------------------------------------------------------------------

void CocoaWindow::mouse(double pointX, double pointY, int pressed, int released, int modifiers)
{
    if (m_destroyed)
        return;
    int const x = m_core.toLogical(int(std::floor(pointX * m_backing)));
    int const y = m_core.toLogical(int(std::floor(pointY * m_backing)));
    int const held = m_core.pointerButtons();
    m_releaseReachedView |= released;
    m_core.pointer(x, y, (held | pressed) & ~released, modifiers);
    // The press of a release that went nowhere: the release follows at once.
    if (int const lost = pressed & m_lostReleases) {
        m_lostReleases &= ~lost;
        m_core.pointer(x, y, m_core.pointerButtons() & ~lost, modifiers);
    }
}

void CocoaWindow::releaseComing(int button)
{
    if (button)
        m_releaseReachedView &= ~button;
}

void CocoaWindow::releaseDelivered(int button)
{
    if (m_destroyed || (m_releaseReachedView & button))
        return;
    // GNUstep holds back the press that activates a window and delivers it after its
    // release, which then reaches no view (none has had the press yet). Still held: it
    // is released here; not pressed yet: its press is followed by the release.
    if (m_core.pointerButtons() & button)
        m_core.pointer(m_core.pointerX(), m_core.pointerY(), m_core.pointerButtons() & ~button);
    else
        m_lostReleases |= button;
}

void CocoaWindow::key(int key, bool released, char const* text, int modifiers)
{
    if (m_destroyed || key == 0)
        return;
    m_core.key(key, released, text, modifiers);
}

void CocoaWindow::wheel(double lines)
{
    int const delta = int(std::lround(lines * 120));
    if (m_destroyed || delta == 0)
        return;
    m_core.wheel(delta);
}

// --- timers -----------------------------------------------------------------------------------

void CocoaWindow::timersChanged(std::optional<std::chrono::steady_clock::time_point> deadline)
{
    cancelWake();
    if (!deadline || m_destroyed)
        return;
    AutoreleasePool pool;
    auto const left = std::chrono::duration<double>(*deadline - std::chrono::steady_clock::now()).count();
    m_wake = msg(classCache("NSTimer"), "scheduledTimerWithTimeInterval:target:selector:userInfo:repeats:",
        std::max(left, 0.0), m_view, methodCache(c_timerSelector), id(nil), BOOL(0));
    // Kept until it fires or is cancelled: the run loop lets go of it when it fires.
    if (m_wake)
        msg(m_wake, "retain");
}

void CocoaWindow::cancelWake()
{
    if (!m_wake)
        return;
    AutoreleasePool pool;
    msg<void>(m_wake, "invalidate");
    msg<void>(m_wake, "release");
    m_wake = nil;
}

void CocoaWindow::wake()
{
    cancelWake();
    m_core.fireTimers(std::chrono::steady_clock::now());
}

// --- lifetime -------------------------------------------------------------------------------------

void CocoaWindow::closed()
{
    // Closed by the user: the core closes, which destroys this surface's window.
    if (m_destroyed)
        return;
    m_closedByCocoa = true;
    m_core.close();
    // No event follows for this window, but what closed with it (its dialogs) waits
    // for the deferred deletions.
    runDeferredDeletions();
}

void CocoaWindow::destroy()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    AutoreleasePool pool;
    cancelWake();
    object_setInstanceVariable(m_view, c_hostIvar, nullptr);
    // Unlinked from the owner, and from its own children (dialogs close after their
    // owner): no window keeps a link to one that is gone.
    if (m_owner && msg(m_window, "parentWindow") == m_owner)
        msg<void>(m_owner, "removeChildWindow:", m_window);
    m_owner = nil;
    if (id const children = msg(m_window, "childWindows")) {
        for (UInteger i = msg<UInteger>(children, "count"); i > 0; --i)
            msg<void>(m_window, "removeChildWindow:", msg(children, "objectAtIndex:", i - 1));
    }
    if (!m_closedByCocoa)
        msg<void>(m_window, "close");
    // The last window gone ends Cocoa's own loop, when it runs; a posted event wakes it
    // to notice.
    if (NSApp && !hasOpenWindows() && msg<BOOL>(NSApp, "isRunning")) {
        msg<void>(NSApp, "stop:", id(nil));
        id const wake = msg(classCache("NSEvent"),
            "otherEventWithType:location:modifierFlags:timestamp:windowNumber:context:subtype:data1:data2:",
            UInteger(15), CocoaPoint{0, 0}, UInteger(0), 0.0, Integer(0), id(nil), short(0), Integer(0), Integer(0));
        msg<void>(NSApp, "postEvent:atStart:", wake, BOOL(1));
    }
}

// --- the backend ------------------------------------------------------------------------------------

std::unique_ptr<NativeSurface> Backend::create(WindowCore& core, SurfaceRequest const& request)
{
    if (request.openGl) {
        diagErr("OpenGL: the Cocoa layer makes no OpenGL windows\n");
        return nullptr;
    }
    return std::make_unique<CocoaWindow>(core, request);
}

void Backend::pollEvents()
{
    if (!NSApp)
        return;
    for (;;) {
        // Each event has a pool of its own, which frees what handling it made.
        AutoreleasePool pool;
        id const event = msg(NSApp, "nextEventMatchingMask:untilDate:inMode:dequeue:", ~UInteger(0),
            msg(classCache("NSDate"), "distantPast"), NSDefaultRunLoopMode, BOOL(1));
        if (!event)
            break;
        msg<void>(NSApp, "sendEvent:", event);
    }
    AutoreleasePool pool;
    msg<void>(NSApp, "updateWindows");
}

void Backend::waitForEvents(std::optional<std::chrono::steady_clock::time_point> deadline)
{
    if (!NSApp)
        return;
    AutoreleasePool pool;
    id const until = deadline
        ? msg(classCache("NSDate"), "dateWithTimeIntervalSinceNow:",
              std::max(0.0, std::chrono::duration<double>(*deadline - std::chrono::steady_clock::now()).count()))
        : msg(classCache("NSDate"), "distantFuture");
    // Waits in the run loop (where the windows' wake-up timers fire) and leaves the
    // event in the queue for the next poll.
    msg(NSApp, "nextEventMatchingMask:untilDate:inMode:dequeue:", ~UInteger(0), until, NSDefaultRunLoopMode,
        BOOL(0));
}

Clipboard* CocoaWindow::clipboard()
{
    return m_destroyed ? nullptr : &m_pasteboard;
}

Backend::~Backend()
{
    if (m_wakeTarget)
        msg<void>(m_wakeTarget, "release");
}

void Backend::prepareWake()
{
    char const* const name = "TavoWakeTarget";
    Class cls = reinterpret_cast<Class>(objc_getClass(name));
    if (!cls) {
        Class const object = reinterpret_cast<Class>(classCache("NSObject"));
        cls = objc_allocateClassPair(object, name, 0);
        class_addMethod(cls, sel_getUid("tavoRunPosted:"), imp(&runPostedOnMain), "v@:@");
        objc_registerClassPair(cls);
    }
    m_wakeTarget = msg(msg(reinterpret_cast<id>(cls), "alloc"), "init");
    m_poolClass = classCache("NSAutoreleasePool");
    m_alloc = sel_getUid("alloc");
    m_init = sel_getUid("init");
    m_release = sel_getUid("release");
    m_performOnMain = sel_getUid("performSelectorOnMainThread:withObject:waitUntilDone:");
    m_runPosted = sel_getUid("tavoRunPosted:");
    if (float const forced = forcedScale(std::getenv("TAVO_SCALE")); forced > 0.0f)
        m_scale = forced;
    else
        m_scale = scaleForBacking(backingFactor(msg(classCache("NSScreen"), "mainScreen")));
}

void Backend::wake()
{
    if (!m_wakeTarget)
        return;
    // Any thread: only what was looked up on the main thread, sent directly (the
    // look-up caches belong to the main thread).
    id const pool = send(send(m_poolClass, m_alloc), m_init);
    send<void>(m_wakeTarget, m_performOnMain, m_runPosted, id(nil), BOOL(0));
    send<void>(pool, m_release);
}

WindowSystem* windowSystem()
{
    return s_system;
}

void setWindowSystem(WindowSystem* system)
{
    s_system = system;
}

bool hasOpenWindows()
{
    return s_system && s_system->hasOpenWindows();
}

std::vector<WindowCore*> openWindows()
{
    return s_system ? s_system->openWindows() : std::vector<WindowCore*>();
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
#if defined(TAVO_OBJC_GNU)
    char const* const shouldCloseTypes = "C@:@";
#else
    char const* const shouldCloseTypes = "c@:@";
#endif
    class_addMethod(cls, sel_getUid("windowShouldClose:"), imp(&windowShouldClose), shouldCloseTypes);
    class_addMethod(cls, sel_getUid("windowWillClose:"), imp(&windowWillClose), "v@:@");
    class_addMethod(cls, sel_getUid("windowDidChangeBackingProperties:"), imp(&backingPropertiesChanged), "v@:@");
    class_addMethod(cls, sel_getUid("windowDidChangeScreen:"), imp(&backingPropertiesChanged), "v@:@");
    class_addMethod(cls, sel_getUid(c_timerSelector), imp(&timerFired), "v@:@");
    objc_registerClassPair(cls);

    Class const nsWindow = reinterpret_cast<Class>(classCache("NSWindow"));
    Class const windowClass = objc_allocateClassPair(nsWindow, c_windowClass, 0);
    addOverride(windowClass, nsWindow, "sendEvent:", imp(&windowSendEvent));
    objc_registerClassPair(windowClass);
}

} // namespace Tavo
