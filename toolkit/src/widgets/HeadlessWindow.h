#pragma once
// HeadlessWindow: a top-level window in memory, for tests and for programs without a
// display. It owns a back buffer of the same shape a native window makes, delivers
// events the way a platform layer does (mouse records keep the previous position and
// buttons; deferred deletions run after each event), and records what the widget
// tree asked of it: invalidated rectangles and timers.

#include "widgets/BackBuffer.h"
#include "widgets/Widget.h"
#include "widgets/WindowHost.h"

#include <cstdint>
#include <vector>

namespace Tavo {

class HeadlessWindow final : public WindowHost
{
public:
    // Attaches to a parentless widget and gives it a client area of the given size.
    HeadlessWindow(Widget& widget, int clientWidth, int clientHeight);
    // The same at a target scale (a high-density screen): the client size, mouse
    // positions and repaint rectangles stay in logical units, the buffer holds
    // clientWidth x scale by clientHeight x scale device pixels (plus one each way).
    HeadlessWindow(Widget& widget, int clientWidth, int clientHeight, float scale);
    ~HeadlessWindow() override;

    HeadlessWindow(HeadlessWindow const&) = delete;
    HeadlessWindow& operator=(HeadlessWindow const&) = delete;

    // --- what a platform window does ----------------------------------------------
    // Delivers one event to the widget, then runs the deferred deletions.
    void send(Event& e);
    // A paint event for the whole client area (or `rect`).
    void paint();
    void paint(Rectangle rect);
    // Mouse input as a platform produces it: the record remembers the last position
    // and buttons, so oldX/oldY/oldButtons come out right.
    void mouseMove(int x, int y);
    void mousePress(int button);
    void mouseRelease(int button);
    void click(int x, int y, int button = LeftButton);
    void key(int key, bool released = false);
    // A wheel step with the pointer where the last mouse record left it.
    void wheel(int delta);
    // Delivers a tick of timer `id` (whether or not it was started).
    void tick(unsigned long id);
    // What a platform window does when its user closes it: the widget is detached
    // (and lives on); the window then holds no widget.
    void close();

    // --- what the tree asked for ----------------------------------------------------
    struct TimerRecord
    {
        unsigned long id;
        int interval;
        bool running;
    };
    // Both run the pending layout and repaint requests first (runPendingLayouts).
    std::vector<Rectangle> const& invalidated() const
    {
        runPendingLayouts();
        return m_invalidated;
    }
    void clearInvalidated()
    {
        runPendingLayouts();
        m_invalidated.clear();
    }
    std::vector<TimerRecord> const& timers() const { return m_timers; }
    std::vector<SizeEvent> const& sizeEvents() const { return m_sizeEvents; }

    // --- the pixels -------------------------------------------------------------------
    TargetBuffer const& buffer() const { return m_buffer.target(); }
    BackBufferLayout const& layout() const { return m_buffer.layout(); }
    int clientWidth() const { return m_clientWidth; }
    int clientHeight() const { return m_clientHeight; }
    // In device pixels (the logical position times the scale).
    std::uint32_t pixel(int x, int y) const;
    float scale() const { return m_scale; }

    Widget* widget() const { return m_widget; }

    // --- WindowHost -------------------------------------------------------------------
    void invalidate(Rectangle const& rect) override;
    unsigned long startTimer(int interval) override;
    void killTimer(unsigned long id) override;
    // A new buffer for the client area, a layout pass, then a size event with the old
    // and new buffer sizes.
    void resize(int clientWidth, int clientHeight) override;
    void widgetDestroyed() override;
    // Only noted: owner() tells a test which window a dialog was placed over.
    void placeOver(WindowHost& owner) override { m_owner = &owner; }
    WindowHost* owner() const { return m_owner; }

private:
    void sendMouse(int x, int y, int buttons);

    Widget* m_widget;
    WindowHost* m_owner = nullptr;
    BackBuffer m_buffer;
    int m_clientWidth = 0;
    int m_clientHeight = 0;
    float m_scale = 1.0f;
    int m_mouseX = 0;
    int m_mouseY = 0;
    int m_mouseButtons = 0;
    unsigned long m_nextTimerId = 1;
    std::vector<Rectangle> m_invalidated;
    std::vector<TimerRecord> m_timers;
    std::vector<SizeEvent> m_sizeEvents;
};

} // namespace Tavo
