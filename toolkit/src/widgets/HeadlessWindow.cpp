/*
 * Drives the portable window core by plain calls, with the pixels held in memory. Input methods
 * turn their arguments into events or pointer records, which the core delivers to the widget. The
 * host overrides work in the other direction: they pass a request from the widget tree on to the
 * core and keep a record of it. Sizes come in as logical units and go through toDevice(), while
 * size events are recorded with the buffer's device sizes.
 */
#include "widgets/HeadlessWindow.h"

#include "platform/headless/MemorySurface.h"

#include <algorithm>
#include <cstddef>
#include <memory>

namespace Tavo {

HeadlessWindow::HeadlessWindow(Widget& widget, int clientWidth, int clientHeight)
    : HeadlessWindow(widget, clientWidth, clientHeight, 1.0f)
{
}

HeadlessWindow::HeadlessWindow(Widget& widget, int clientWidth, int clientHeight, float scale)
    : WindowCore(widget, scale)
{
    m_clientWidth = clientWidth;
    m_clientHeight = clientHeight;
    open(std::make_unique<headless::MemorySurface>(), toDevice(clientWidth), toDevice(clientHeight));
    TargetBuffer const& b = buffer();
    m_sizeEvents.push_back({false, 0, 0, b.width, b.height});
    runDeferredDeletions();
}

void HeadlessWindow::resize(int clientWidth, int clientHeight)
{
    if (!widget())
        return;
    // The old size is copied out here, since after applySize() the buffer reports the new one.
    int const oldWidth = buffer().width;
    int const oldHeight = buffer().height;
    m_clientWidth = clientWidth;
    m_clientHeight = clientHeight;
    applySize(toDevice(clientWidth), toDevice(clientHeight));
    m_sizeEvents.push_back({false, oldWidth, oldHeight, buffer().width, buffer().height});
    runDeferredDeletions();
}

void HeadlessWindow::changeScale(float scale)
{
    if (!widget())
        return;
    int const oldWidth = buffer().width;
    int const oldHeight = buffer().height;
    float const oldScale = this->scale();
    WindowCore::changeScale(scale);
    // No size event is recorded when the core kept the old scale or the widget went away
    // meanwhile.
    if (this->scale() == oldScale || !widget())
        return;
    m_sizeEvents.push_back({false, oldWidth, oldHeight, buffer().width, buffer().height});
}

void HeadlessWindow::send(Event& e)
{
    deliver(e);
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

void HeadlessWindow::mouseMove(int x, int y)
{
    pointer(x, y, pointerButtons(), m_modifiers);
}

void HeadlessWindow::mousePress(int button)
{
    pointer(pointerX(), pointerY(), pointerButtons() | button, m_modifiers);
}

void HeadlessWindow::mouseRelease(int button)
{
    // Clears only the given bits: with buttons 3 held, releasing 1 leaves 2.
    pointer(pointerX(), pointerY(), pointerButtons() & ~button, m_modifiers);
}

void HeadlessWindow::click(int x, int y, int button)
{
    mouseMove(x, y);
    mousePress(button);
    mouseRelease(button);
}

void HeadlessWindow::key(int key, bool released)
{
    WindowCore::key(key, released);
}

void HeadlessWindow::wheel(int delta)
{
    WindowCore::wheel(delta);
}

void HeadlessWindow::tick(unsigned long id)
{
    Event e = Event::makeTimer(id);
    send(e);
}

std::uint32_t HeadlessWindow::pixel(int x, int y) const
{
    TargetBuffer const& b = buffer();
    if (x < 0 || y < 0 || x >= b.width || y >= b.height)
        return 0;
    // The stride is in bytes, 4 to a pixel: with a stride of 404, pixel (3, 2) is at index 101 * 2
    // + 3 = 205.
    return b.pixels[std::ptrdiff_t(b.stride / 4) * y + x];
}

void HeadlessWindow::invalidate(Rectangle const& rect)
{
    m_invalidated.push_back(rect);
    WindowCore::invalidate(rect);
}

unsigned long HeadlessWindow::startTimer(int interval)
{
    unsigned long const id = WindowCore::startTimer(interval);
    if (id)
        m_timers.push_back({id, interval, true});
    return id;
}

void HeadlessWindow::killTimer(unsigned long id)
{
    WindowCore::killTimer(id);
    // The records are in the order of their ids.
    auto const at = std::lower_bound(m_timers.begin(), m_timers.end(), id,
        [](TimerRecord const& timer, unsigned long wanted) { return timer.id < wanted; });
    // The record stays in the list with its running flag cleared; an id that was not recorded
    // changes nothing.
    if (at != m_timers.end() && at->id == id)
        at->running = false;
}

} // namespace Tavo
