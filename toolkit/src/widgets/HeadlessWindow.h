#pragma once
// HeadlessWindow: a top-level window in memory, for the toolkit's tests (a private
// header, like the window core it derives from: not installed). It is the portable
// window core (widgets/WindowCore.h) over the in-memory backend: the same back
// buffer, pointer records, scale rule and resize protocol as a native window, with
// input delivered by calls instead of a window system. It also records what the
// widget tree asked of it: invalidated rectangles, timers and size events.

#include "widgets/BackBuffer.h"
#include "widgets/Widget.h"
#include "widgets/WindowCore.h"

#include <cstdint>
#include <vector>

namespace Tavo {

class HeadlessWindow final : public WindowCore
{
public:
    // Attaches to a parentless widget and gives it a client area of the given size.
    HeadlessWindow(Widget& widget, int clientWidth, int clientHeight);
    // The same at a target scale (a high-density screen): the client size, mouse
    // positions and repaint rectangles stay in logical units, the buffer holds
    // clientWidth x scale by clientHeight x scale device pixels (plus one each way).
    HeadlessWindow(Widget& widget, int clientWidth, int clientHeight, float scale);
    ~HeadlessWindow() override = default;

    // --- what a platform window does ----------------------------------------------
    // Delivers one event to the widget, then runs the deferred deletions.
    void send(Event& e);
    // A paint event for the whole client area (or `rect`).
    void paint();
    void paint(Rectangle rect);
    // Mouse input as a platform produces it: the record remembers the last position
    // and buttons, so oldX/oldY/oldButtons come out right. A call that changes
    // neither position nor buttons sends nothing.
    void mouseMove(int x, int y);
    void mousePress(int button);
    void mouseRelease(int button);
    void click(int x, int y, int button = LeftButton);
    // The KeyModifier bits the following mouse records carry (as a window system
    // reports the keys held with the pointer); 0 at first.
    void setModifiers(int modifiers) { m_modifiers = modifiers; }
    void key(int key, bool released = false);
    // A wheel step with the pointer where the last mouse record left it.
    void wheel(int delta);
    // Delivers a tick of timer `id` (whether or not it was started).
    void tick(unsigned long id);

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
    int clientWidth() const { return m_clientWidth; }
    int clientHeight() const { return m_clientHeight; }
    // In device pixels (the logical position times the scale).
    std::uint32_t pixel(int x, int y) const;

    // --- WindowHost -------------------------------------------------------------------
    void invalidate(Rectangle const& rect) override;
    unsigned long startTimer(int interval) override;
    void killTimer(unsigned long id) override;
    // A new buffer for the client area (whatever size it had), a layout pass, then a
    // size event with the old and new buffer sizes, then the deferred deletions. No
    // client-size rule: any size is tried, and one too large is an allocation failure.
    void resize(int clientWidth, int clientHeight) override;
    // The density changed: the client size stays in logical units, the buffer follows
    // the new scale, and the size event is recorded as resize() records it.
    void changeScale(float scale) override;
    // Noted (owner() tells a test which window a dialog was placed over), then placed.
    void placeOver(WindowHost& owner) override
    {
        m_owner = &owner;
        WindowCore::placeOver(owner);
    }
    WindowHost* owner() const { return m_owner; }

private:
    WindowHost* m_owner = nullptr;
    int m_clientWidth = 0;
    int m_clientHeight = 0;
    int m_modifiers = 0;
    std::vector<Rectangle> m_invalidated;
    std::vector<TimerRecord> m_timers;
    std::vector<SizeEvent> m_sizeEvents;
};

} // namespace Tavo
