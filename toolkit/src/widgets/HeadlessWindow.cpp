#include "widgets/HeadlessWindow.h"
#include "foundation/Diagnostics.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdio>

namespace Tavo {

HeadlessWindow::HeadlessWindow(Widget& widget, int clientWidth, int clientHeight) : m_widget(&widget)
{
    resize(clientWidth, clientHeight);
}

HeadlessWindow::HeadlessWindow(Widget& widget, int clientWidth, int clientHeight, float scale)
    : m_widget(&widget), m_scale(scale > 0.0f ? scale : 1.0f)
{
    resize(clientWidth, clientHeight);
}

HeadlessWindow::~HeadlessWindow()
{
    // Detached, and its views (which point into the buffer about to go) cut from the
    // empty buffer, as a closed native window leaves them.
    close();
}

void HeadlessWindow::close()
{
    Widget* const widget = m_widget;
    if (!widget)
        return;
    m_widget = nullptr;
    widget->attachHost(nullptr, TargetBuffer{nullptr, 0, 0, 0, 0});
    widget->updateLayout();
}

void HeadlessWindow::resize(int clientWidth, int clientHeight)
{
    if (!m_widget)
        return;
    // 1. The old size, 2. a new buffer, 3. every view recomputed, 4. the size event.
    int const oldWidth = m_buffer.target().width;
    int const oldHeight = m_buffer.target().height;
    m_clientWidth = clientWidth;
    m_clientHeight = clientHeight;
    if (m_scale != 1.0f) {
        // Past INT_MAX device pixels the size saturates (and the allocation fails), as
        // a converted float would not fit an int.
        auto device = [this](int logical) {
            float const pixels = static_cast<float>(logical) * m_scale;
            return pixels >= 2147483648.0f ? INT_MAX : static_cast<int>(pixels);
        };
        clientWidth = device(clientWidth);
        clientHeight = device(clientHeight);
        m_widget->setTargetScale(m_scale);
    }
    if (!m_buffer.allocate(clientWidth, clientHeight))
        diagOut("error making back buffer\n");
    m_widget->attachHost(this, m_buffer.target());
    m_widget->updateLayout();
    Event e = Event::makeSize(oldWidth, oldHeight, m_buffer.target().width, m_buffer.target().height);
    m_sizeEvents.push_back(e.size);
    send(e);
}

void HeadlessWindow::widgetDestroyed()
{
    m_widget = nullptr;
}

void HeadlessWindow::send(Event& e)
{
    if (m_widget)
        m_widget->event(e);
    runDeferredDeletions();
}

void HeadlessWindow::paint()
{
    paint({0, 0, m_clientWidth, m_clientHeight});
}

void HeadlessWindow::paint(Rectangle rect)
{
    Event e = Event::makePaint(rect);
    send(e);
}

void HeadlessWindow::sendMouse(int x, int y, int buttons)
{
    Event e = Event::makeMouse({false, m_mouseX, m_mouseY, m_mouseButtons, x, y, buttons});
    m_mouseX = x;
    m_mouseY = y;
    m_mouseButtons = buttons;
    send(e);
}

void HeadlessWindow::mouseMove(int x, int y)
{
    sendMouse(x, y, m_mouseButtons);
}

void HeadlessWindow::mousePress(int button)
{
    sendMouse(m_mouseX, m_mouseY, m_mouseButtons | button);
}

void HeadlessWindow::mouseRelease(int button)
{
    sendMouse(m_mouseX, m_mouseY, m_mouseButtons & ~button);
}

void HeadlessWindow::click(int x, int y, int button)
{
    mouseMove(x, y);
    mousePress(button);
    mouseRelease(button);
}

void HeadlessWindow::key(int key, bool released)
{
    Event e = Event::makeKey(key, released ? 1 : 0);
    send(e);
}

void HeadlessWindow::wheel(int delta)
{
    Event e = Event::makeWheel(delta, m_mouseX, m_mouseY);
    send(e);
}

void HeadlessWindow::tick(unsigned long id)
{
    Event e = Event::makeTimer(id);
    send(e);
}

std::uint32_t HeadlessWindow::pixel(int x, int y) const
{
    TargetBuffer const& b = m_buffer.target();
    if (x < 0 || y < 0 || x >= b.width || y >= b.height)
        return 0;
    return b.pixels[std::ptrdiff_t(b.stride / 4) * y + x];
}

void HeadlessWindow::invalidate(Rectangle const& rect)
{
    m_invalidated.push_back(rect);
}

unsigned long HeadlessWindow::startTimer(int interval)
{
    unsigned long const id = m_nextTimerId++;
    m_timers.push_back({id, interval, true});
    return id;
}

void HeadlessWindow::killTimer(unsigned long id)
{
    // The records are in the order of their ids.
    auto const at = std::lower_bound(m_timers.begin(), m_timers.end(), id,
        [](TimerRecord const& timer, unsigned long wanted) { return timer.id < wanted; });
    if (at != m_timers.end() && at->id == id)
        at->running = false;
}

} // namespace Tavo
