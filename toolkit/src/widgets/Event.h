#pragma once
// Event records: one type code followed by exactly one payload record. Every payload
// begins with `accepted`, which a handler sets to claim input.

#include "widgets/Rectangle.h"

namespace Tavo {

enum EventType {
    Mouse = 0,
    Wheel = 1,
    Key = 2,
    Paint = 3,
    Timer = 4,
    Size = 5,
};

// Button bits of MouseEvent::oldButtons and MouseEvent::buttons.
enum MouseButton {
    LeftButton = 1,
    MiddleButton = 2,
    RightButton = 4,
};

// Modifier bits of KeyEvent::modifiers and MouseEvent::modifiers.
enum KeyModifier {
    ShiftModifier = 1,
    ControlModifier = 2,
    AltModifier = 4,
    CommandModifier = 8, // the Command key, where the platform has one
};

struct MouseEvent
{
    bool accepted;
    int oldX; // position and buttons at the previous mouse event
    int oldY;
    int oldButtons;
    int x; // position and buttons now
    int y;
    int buttons;
    // KeyModifier bits held at this event, as the window system reports them with the
    // pointer; 0 from a source that reports none, and in records made without it.
    int modifiers = 0;
};

struct WheelEvent
{
    bool accepted;
    int delta; // 120 per notch, positive away from the user
    int x;     // the pointer, top-level coordinates (as in MouseEvent)
    int y;
};

struct KeyEvent
{
    bool accepted;
    int key;      // the platform's key code (see widgets/KeyCodes.h)
    int released; // 0 for a press, 1 for a release
    // What the press typed, as UTF-8 from the platform's input method: null or empty
    // for keys that type nothing (and for releases). Valid while the event is
    // delivered. Widgets compare `key`; only text editing reads this.
    char const* text;
    int modifiers; // KeyModifier bits held at the press
};

struct PaintEvent
{
    bool accepted;
    Rectangle rect; // the part of the window to repaint, top-level coordinates
};

struct TimerEvent
{
    bool accepted;
    unsigned long id; // as returned by startTimer
};

struct SizeEvent
{
    bool accepted;
    int oldWidth;
    int oldHeight;
    int newWidth;
    int newHeight;
};

struct Event
{
    int type; // an EventType; other codes are offered to children and otherwise ignored
    union {
        MouseEvent mouse;
        WheelEvent wheel;
        KeyEvent key;
        PaintEvent paint;
        TimerEvent timer;
        SizeEvent size;
    };

    // The payloads share their first member, so `accepted` can be read and written
    // through any of them whatever the type code.
    bool& accepted() { return mouse.accepted; }

    static Event makeMouse(MouseEvent const& record)
    {
        Event e{Mouse, {}};
        e.mouse = record;
        return e;
    }
    static Event makeWheel(int delta)
    {
        Event e{Wheel, {}};
        e.wheel = {false, delta, 0, 0};
        return e;
    }
    // A wheel step with the pointer at (x, y).
    static Event makeWheel(int delta, int x, int y)
    {
        Event e{Wheel, {}};
        e.wheel = {false, delta, x, y};
        return e;
    }
    static Event makeKey(int key, int released)
    {
        Event e{Key, {}};
        e.key = {false, key, released, nullptr, 0};
        return e;
    }
    // A press or release with the text it typed and the modifiers held.
    static Event makeKey(int key, int released, char const* text, int modifiers)
    {
        Event e{Key, {}};
        e.key = {false, key, released, text, modifiers};
        return e;
    }
    static Event makePaint(Rectangle rect)
    {
        Event e{Paint, {}};
        e.paint = {false, rect};
        return e;
    }
    static Event makeTimer(unsigned long id)
    {
        Event e{Timer, {}};
        e.timer = {false, id};
        return e;
    }
    static Event makeSize(int oldWidth, int oldHeight, int newWidth, int newHeight)
    {
        Event e{Size, {}};
        e.size = {false, oldWidth, oldHeight, newWidth, newHeight};
        return e;
    }
};

} // namespace Tavo
