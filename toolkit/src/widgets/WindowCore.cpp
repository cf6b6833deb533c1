#include "widgets/WindowCore.h"
#include "platform/WindowBackend.h"

#include "foundation/Diagnostics.h"
#include "widgets/KeyCodes.h"
#include "widgets/SizeOptions.h"
#include "widgets/TargetScale.h"
#include "widgets/Widget.h"
#include "widgets/WindowFilter.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace Tavo {

namespace {

int saturated(double value)
{
    return static_cast<int>(std::clamp<double>(value, INT_MIN, INT_MAX));
}

TargetBuffer const c_noBuffer{nullptr, 0, 0, 0, 32};

} // namespace

int clientExtent(int devicePixels)
{
    return std::clamp(devicePixels, 1, 32767);
}

// --- the window ---------------------------------------------------------------------------

WindowCore::WindowCore(Widget& widget, float scale, WindowSystem* system)
    : m_widget(&widget), m_shownWidget(&widget), m_system(system), m_scale(scale > 0.0f ? scale : 1.0f)
{
}

WindowCore::~WindowCore()
{
    close();
}

bool WindowCore::open(WindowBackend& backend, int width, int height, bool openGl, bool clamp, WindowCore const* owner)
{
    m_clamp = clamp;
    m_openGl = openGl;
    int deviceWidth = toDevice(width);
    int deviceHeight = toDevice(height);
    if (m_clamp) {
        deviceWidth = clientExtent(deviceWidth);
        deviceHeight = clientExtent(deviceHeight);
    }
    SurfaceRequest request;
    request.title = m_widget->name().c_str();
    request.width = deviceWidth;
    request.height = deviceHeight;
    request.openGl = openGl;
    if (owner && owner != this && !owner->m_closed)
        request.owner = owner->m_surface.get();
    std::unique_ptr<NativeSurface> surface = backend.create(*this, request);
    if (!surface) {
        m_widget = nullptr;
        m_closed = true;
        return false;
    }
    open(std::move(surface), deviceWidth, deviceHeight);
    return !m_closed;
}

void WindowCore::open(std::unique_ptr<NativeSurface> surface, int deviceWidth, int deviceHeight)
{
    m_surface = std::move(surface);
    applySize(deviceWidth, deviceHeight);
    if (m_closed)
        return;
    updateLimits();
    m_surface->show();
}

void WindowCore::adopt(std::unique_ptr<NativeSurface> surface)
{
    m_surface = std::move(surface);
}

void WindowCore::applySize(int width, int height)
{
    if (!m_widget || m_closed)
        return;
    // The old size.
    int const oldWidth = m_target.width;
    int const oldHeight = m_target.height;
    // A new buffer.
    makeBuffer(width, height);
    m_dirty.setBounds(width, height);
    m_dirty.addAll();
    m_wholeFrame = true;
    if (m_openGl)
        m_surface->setViewport(width, height);
    // Every view recomputed.
    attachAndLayout();
    m_surface->requestFrame();
    // The size event. Sent from inside a size request too, where deferred deletions
    // must wait for the loop: the widget that asked may be one of them.
    Event e = Event::makeSize(oldWidth, oldHeight, m_target.width, m_target.height);
    deliver(e, false);
}

bool WindowCore::makeBuffer(int width, int height)
{
    m_deviceWidth = width;
    m_deviceHeight = height;
    BackBufferLayout const layout = backBufferLayout(width, height);
    // Within the same stride and rows the buffer stays (and, with shared memory, its
    // segment): a resize by a few pixels costs no allocation. The layout's powers of
    // two make the allocations themselves grow geometrically.
    bool const kept = m_target.pixels && layout.bytes() > 0 && layout.stride == m_layout.stride
        && layout.rows == m_layout.rows && m_surface->keepBuffer(layout);
    m_layout = layout;
    std::uint32_t* const pixels
        = kept ? m_target.pixels : m_layout.bytes() > 0 ? m_surface->allocateBuffer(m_layout) : nullptr;
    if (pixels) {
        m_target = {pixels, m_layout.stride, m_layout.width, m_layout.height, 32};
        return true;
    }
    diagOut("error making back buffer\n");
    m_surface->releaseBuffer();
    m_layout = {0, 0, 0, 0};
    m_target = c_noBuffer;
    return false;
}

void WindowCore::attachAndLayout()
{
    if (!m_widget || m_closed)
        return;
    if (m_scale != 1.0f || m_treeScaled) {
        m_widget->setTargetScale(m_scale);
        m_treeScaled = m_scale != 1.0f;
    }
    m_widget->attachHost(this, m_target);
    m_widget->updateLayout();
}

void WindowCore::updateLimits()
{
    if (!m_widget || m_closed)
        return;
    SizeOptions options;
    m_widget->sizeOptions(options);
    WindowLimits limits;
    limits.minWidth = clientExtent(toDevice(options.minWidth));
    limits.minHeight = clientExtent(toDevice(options.minHeight));
    // c_noSizeLimit (or a sum of such limits) in a direction means none there.
    if (options.maxWidth < c_noSizeLimit)
        limits.maxWidth = std::max(limits.minWidth, clientExtent(toDevice(options.maxWidth)));
    if (options.maxHeight < c_noSizeLimit)
        limits.maxHeight = std::max(limits.minHeight, clientExtent(toDevice(options.maxHeight)));
    m_surface->setLimits(limits);
}

void WindowCore::deliver(Event& e, bool runDeletions)
{
    if (m_widget)
        m_widget->event(e);
    if (runDeletions)
        runDeferredDeletions();
}

// --- input ------------------------------------------------------------------------------------

void WindowCore::pointer(int x, int y, int buttons, int modifiers)
{
    if (m_closed)
        return;
    // Entering and moving to the same point may come as two native events; one record
    // is enough.
    if (x == m_pointerX && y == m_pointerY && buttons == m_pointerButtons)
        return;
    bool const buttonsChanged = buttons != m_pointerButtons;
    Event e = Event::makeMouse({false, m_pointerX, m_pointerY, m_pointerButtons, x, y, buttons, modifiers});
    m_pointerX = x;
    m_pointerY = y;
    m_pointerButtons = buttons;
    deliver(e);
    // An OpenGL window draws a frame for each button change, even when the press and
    // the release arrive together.
    if (buttonsChanged && m_openGl && canPaint())
        frame();
}

void WindowCore::wheel(int delta, int x, int y)
{
    if (m_closed)
        return;
    Event e = Event::makeWheel(delta, x, y);
    deliver(e);
}

void WindowCore::wheel(int delta)
{
    wheel(delta, m_pointerX, m_pointerY);
}

void WindowCore::key(int key, bool released, char const* text, int modifiers)
{
    if (m_closed)
        return;
    if (key == KeyCode::Escape && !released && m_system)
        m_system->escapePressed();
    Event e = Event::makeKey(key, released ? 1 : 0, text, modifiers);
    deliver(e);
}

void WindowCore::expose(Rectangle const& rect)
{
    if (m_closed)
        return;
    m_dirty.add(rect);
    m_surface->requestFrame();
}

void WindowCore::resized(int width, int height)
{
    if (m_closed)
        return;
    if (m_clamp) {
        width = clientExtent(width);
        height = clientExtent(height);
    }
    if (width == m_deviceWidth && height == m_deviceHeight)
        return;
    applySize(width, height);
    runDeferredDeletions();
}

void WindowCore::changeScale(float scale)
{
    if (m_closed || !m_surface || !(scale > 0.0f) || !std::isfinite(scale) || scale == m_scale)
        return;
    if (forcedScale(std::getenv("TAVO_SCALE")) > 0.0f)
        return;
    // The logical client area, by the old scale, then in device pixels by the new one.
    int const logicalWidth = toLogical(m_deviceWidth);
    int const logicalHeight = toLogical(m_deviceHeight);
    m_scale = scale;
    int width = toDevice(logicalWidth);
    int height = toDevice(logicalHeight);
    if (m_clamp) {
        width = clientExtent(width);
        height = clientExtent(height);
    }
    // The limits first: a window system may hold the window to the old ones.
    updateLimits();
    m_surface->setClientSize(width, height);
    // The resize protocol repaints the whole client area, in whichever buffer the new
    // layout has.
    applySize(width, height);
    runDeferredDeletions();
}

// --- painting ---------------------------------------------------------------------------------

bool WindowCore::canPaint() const
{
    return !m_closed && m_surface && m_surface->canPresent() && !m_surface->isPresentPending() && !m_dirty.isEmpty();
}

void WindowCore::frame()
{
    if (!canPaint())
        return;
    if (m_openGl) {
        m_dirty.take();
        m_surface->makeCurrent();
        m_widget->glPaint();
        if (!m_closed)
            m_surface->swapBuffers();
        runDeferredDeletions();
        return;
    }
    bool const retained = !m_wholeFrame && paintsOnlyWhatShows(*m_widget);
    // A repaint that adding children left pending is a request from the tree.
    if (retained)
        runPendingLayouts();
    Rectangle const area = m_dirty.take();
    if (retained && !m_wholeFrame) {
        // Only the window system lost pixels since the last frame, and the window
        // paints only what shows: the buffer holds that frame still (nothing in the
        // tree asked for a repaint, no new buffer, no new scale), so the part asked
        // for is presented from it and no widget paints.
        if (!m_closed && m_target.width > 0 && m_target.height > 0)
            m_surface->present(area);
        runDeferredDeletions();
        return;
    }
    m_wholeFrame = false;
    Event e = Event::makePaint(toLogical(area));
    deliver(e, false);
    // A paint event repaints the whole tree, and not every change asks for a repaint
    // of its own (the other buttons of a one-of-many set are cleared silently; a
    // drop-down appears outside the widget that asked): the whole frame is presented,
    // so the screen never keeps pixels the buffer no longer has. Presented before the
    // deferred deletions run: a widget that deleted itself while painting still leaves
    // its last frame on the screen.
    if (!m_closed && m_target.width > 0 && m_target.height > 0)
        m_surface->present({0, 0, m_target.width, m_target.height});
    runDeferredDeletions();
}

void WindowCore::invalidate(Rectangle const& rect)
{
    if (m_closed)
        return;
    // The loop paints whatever is dirty before it waits again: every request made
    // while an event is handled is seen without a wake-up of its own.
    m_dirty.add(toDevice(rect));
    m_wholeFrame = true;
    if (m_surface && !m_dirty.isEmpty())
        m_surface->requestFrame();
}

// --- timers -----------------------------------------------------------------------------------

unsigned long WindowCore::startTimer(int interval)
{
    if (m_closed)
        return 0;
    unsigned long const id = m_timers.start(interval, TimerQueue::Clock::now());
    timersChanged();
    return id;
}

void WindowCore::killTimer(unsigned long id)
{
    m_timers.kill(id);
    timersChanged();
}

std::optional<TimerQueue::Clock::time_point> WindowCore::nextTimerDeadline() const
{
    if (m_closed)
        return std::nullopt;
    std::optional<TimerQueue::Clock::time_point> deadline = m_timers.nextDeadline();
    // The window system's own deadline (a paste given up on in time) wakes the loop too.
    std::optional<TimerQueue::Clock::time_point> const own = m_surface ? m_surface->deadline() : std::nullopt;
    if (own && (!deadline || *own < *deadline))
        deadline = own;
    return deadline;
}

void WindowCore::fireTimers(TimerQueue::Clock::time_point now)
{
    if (m_surface && !m_closed)
        m_surface->deadlinePassed(now);
    for (unsigned long const id : m_timers.takeDue(now)) {
        // An earlier tick's handler may have killed this timer or closed the window.
        if (m_closed)
            return;
        if (!m_timers.isRunning(id))
            continue;
        Event e = Event::makeTimer(id);
        deliver(e);
    }
    timersChanged();
}

void WindowCore::timersChanged()
{
    if (m_surface && !m_closed)
        m_surface->timersChanged(m_timers.nextDeadline());
}

// --- size and lifetime --------------------------------------------------------------------------

void WindowCore::resize(int width, int height)
{
    if (m_closed)
        return;
    width = toDevice(width);
    height = toDevice(height);
    if (m_clamp) {
        width = clientExtent(width);
        height = clientExtent(height);
    }
    // The buffer follows at once, so the caller sees the new layout; a window system
    // that settles on another size reports it, which resizes again.
    m_surface->setClientSize(width, height);
    if (width != m_deviceWidth || height != m_deviceHeight)
        applySize(width, height);
    updateLimits();
}

Clipboard* WindowCore::clipboard()
{
    return m_closed || !m_surface ? nullptr : m_surface->clipboard();
}

void WindowCore::placeOver(WindowHost& owner)
{
    auto* const other = dynamic_cast<WindowCore*>(&owner);
    if (other && other != this && m_surface && other->m_surface && !m_closed && !other->m_closed)
        m_surface->placeOver(*other->m_surface);
}

void WindowCore::widgetDestroyed()
{
    // The widget is half destroyed: nothing of it may be touched any more.
    m_widget = nullptr;
    close();
}

bool WindowCore::closeRequested()
{
    if (m_closed || !m_widget)
        return true;
    return details::windowMayClose(*m_widget);
}

void WindowCore::close()
{
    if (m_closed)
        return;
    m_closed = true;
    if (m_surface)
        m_surface->destroy();
    m_timers = TimerQueue();
    m_dirty = DirtyRegion();
    if (Widget* const widget = m_widget) {
        m_widget = nullptr;
        // Detached, and its views (which pointed into the buffer about to go) cut
        // from the empty buffer.
        widget->attachHost(nullptr, TargetBuffer{nullptr, 0, 0, 0, 0});
        widget->updateLayout();
    }
    if (m_surface)
        m_surface->releaseBuffer();
    m_target = c_noBuffer;
    m_layout = {0, 0, 0, 0};
    if (m_system && m_system->mainWindow() == m_shownWidget)
        m_system->setMainWindow(nullptr);
}

// --- the scale rule ------------------------------------------------------------------------------

int WindowCore::toDevice(int logical) const
{
    if (m_scale == 1.0f)
        return logical;
    // Saturated: a huge logical size must not overflow the conversion back to int.
    return saturated(std::floor(static_cast<double>(logical) * m_scale));
}

int WindowCore::toLogical(int device) const
{
    return m_scale == 1.0f ? device : saturated(std::floor(static_cast<double>(device) / m_scale));
}

Rectangle WindowCore::toDevice(Rectangle const& logical) const
{
    if (m_scale == 1.0f)
        return logical;
    double const s = m_scale;
    int const x0 = saturated(std::floor(logical.x * s));
    int const y0 = saturated(std::floor(logical.y * s));
    int const x1 = saturated(std::ceil((static_cast<double>(logical.x) + logical.width) * s));
    int const y1 = saturated(std::ceil((static_cast<double>(logical.y) + logical.height) * s));
    return {x0, y0, x1 - x0, y1 - y0};
}

Rectangle WindowCore::toLogical(Rectangle const& device) const
{
    if (m_scale == 1.0f || device.width <= 0 || device.height <= 0)
        return device;
    int const x = toLogical(device.x);
    int const y = toLogical(device.y);
    int const right = toLogical(device.x + device.width - 1) + 1;
    int const bottom = toLogical(device.y + device.height - 1) + 1;
    return {x, y, right - x, bottom - y};
}

// --- the window system ------------------------------------------------------------------------------

namespace {

WindowSystem* s_current = nullptr;

WindowHost* showInWindow(Widget& widget, int width, int height, WindowHost* owner)
{
    return s_current ? s_current->show(widget, width, height, false, owner) : nullptr;
}

} // namespace

WindowSystem::WindowSystem(WindowBackend& backend)
    : m_backend(backend), m_previous(s_current), m_posted([&backend] { backend.wake(); })
{
    s_current = this;
    WindowHost::setFactory(&showInWindow);
    m_previousQueue = setApplicationQueue(&m_posted);
}

WindowSystem::~WindowSystem()
{
    // From here on, what other threads post is dropped; what they posted before is
    // dropped with the queue.
    setApplicationQueue(m_previousQueue);
    if (s_current == this) {
        s_current = m_previous;
        WindowHost::setFactory(s_current ? &showInWindow : nullptr);
    }
    for (auto& window : m_windows)
        window->close();
    m_windows.clear();
}

WindowSystem* WindowSystem::current()
{
    return s_current;
}

WindowCore* WindowSystem::show(Widget& widget, int width, int height, bool openGl, WindowHost* owner)
{
    auto window = std::make_unique<WindowCore>(widget, m_backend.scale(), this);
    if (!window->open(m_backend, width, height, openGl, true, dynamic_cast<WindowCore*>(owner)))
        return nullptr;
    WindowCore* const core = window.get();
    m_windows.push_back(std::move(window));
    if (!m_mainWindow)
        m_mainWindow = &widget;
    return core;
}

bool WindowSystem::hasOpenWindows() const
{
    return std::any_of(m_windows.begin(), m_windows.end(), [](auto const& w) { return !w->isClosed(); });
}

std::vector<WindowCore*> WindowSystem::openWindows() const
{
    std::vector<WindowCore*> open;
    for (auto const& window : m_windows) {
        if (!window->isClosed())
            open.push_back(window.get());
    }
    return open;
}

void WindowSystem::freeClosedWindows()
{
    std::erase_if(m_windows, [this](auto const& window) {
        if (!window->isClosed())
            return false;
        if (window->shownWidget() == m_mainWindow)
            m_mainWindow = nullptr;
        return true;
    });
}

void WindowSystem::fireTimers()
{
    auto const now = TimerQueue::Clock::now();
    // By index: a tick's handler may show a new window.
    for (std::size_t i = 0; i < m_windows.size(); ++i)
        m_windows[i]->fireTimers(now);
    freeClosedWindows();
}

bool WindowSystem::paintDirtyWindows()
{
    bool waiting = false;
    for (std::size_t i = 0; i < m_windows.size(); ++i) {
        WindowCore& window = *m_windows[i];
        if (window.canPaint())
            window.frame();
        else if (window.isDirty() && window.surface() && window.surface()->isPresentPending())
            waiting = true;
    }
    return waiting;
}

std::optional<TimerQueue::Clock::time_point> WindowSystem::nextTimerDeadline() const
{
    std::optional<TimerQueue::Clock::time_point> nearest;
    for (auto const& window : m_windows) {
        auto const deadline = window->nextTimerDeadline();
        if (deadline && (!nearest || *deadline < *nearest))
            nearest = deadline;
    }
    return nearest;
}

void WindowSystem::quit()
{
    m_quit = true;
    m_backend.wake();
}

void WindowSystem::normalLoop()
{
    while (hasOpenWindows() && !m_quit) {
        m_backend.pollEvents();
        freeClosedWindows();
        runPosted();
        freeClosedWindows();
        fireTimers();
        paintDirtyWindows();
        freeClosedWindows();
        if (!hasOpenWindows() || m_quit)
            break;
        // A repaint asked for from inside an OpenGL frame is the next frame, drawn
        // without waiting for input. What was posted meanwhile has woken the backend
        // already.
        if (!hasOpenGlFrameDue())
            m_backend.waitForEvents(nextTimerDeadline());
    }
}

bool WindowSystem::hasOpenGlFrameDue() const
{
    return std::any_of(m_windows.begin(), m_windows.end(), [](auto const& w) { return w->isOpenGl() && w->canPaint(); });
}

void WindowSystem::gameLoop()
{
    m_escapePressed = false;
    while (hasOpenWindows() && !m_quit) {
        // Everything pending.
        m_backend.pollEvents();
        freeClosedWindows();
        runPosted();
        freeClosedWindows();
        fireTimers();
        // The time of this pass.
        m_ticks = std::clock();
        // Escape ends the loop.
        if (m_escapePressed)
            return;
        // The main window again, as fast as the window system takes frames: when
        // the last one is still being read, wait for it (or for input) instead of
        // spinning.
        if (Widget* const main = m_mainWindow)
            main->repaint();
        bool const waiting = paintDirtyWindows();
        freeClosedWindows();
        if (waiting && hasOpenWindows())
            m_backend.waitForEvents(nextTimerDeadline());
        else
            m_backend.flush();
    }
}

} // namespace Tavo
