/*
 * Shows popups inside a window by drawing them into that window's own buffer. show() puts the
 * popup on the window's stack and gives it a view of the buffer; hide() undoes both and repaints
 * the area. The stack is a window filter: it sees the window's events first, paints popups over
 * the window in the order shown, and offers input to the last shown first. The popup acts as host
 * for its own widget tree and forwards repaints, timers and the clipboard to the window.
 */
#include "widgets/PopupWindow.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace Tavo {

// One filter per window with popups shown: the popups in the order they were shown.
class PopupWindow::Stack final : public WindowFilter
{
public:
    static Stack& of(Widget& window)
    {
        std::unique_ptr<Stack>& stack = stacks()[&window];
        if (!stack)
            stack = std::make_unique<Stack>();
        // Repeated at each show, because remove() takes the filter off with the last popup while
        // the Stack stays in the map.
        installWindowFilter(window, *stack, FilterOrder::Popup);
        return *stack;
    }
    static Stack* find(Widget& window)
    {
        auto it = stacks().find(&window);
        return it == stacks().end() ? nullptr : it->second.get();
    }

    std::vector<PopupWindow*> popups;

    void add(PopupWindow& popup)
    {
        popups.erase(std::remove(popups.begin(), popups.end(), &popup), popups.end());
        popups.push_back(&popup);
    }
    void remove(Widget& window, PopupWindow& popup)
    {
        popups.erase(std::remove(popups.begin(), popups.end(), &popup), popups.end());
        // Only the filter is removed. The Stack object lives on, so a loop in one of its methods
        // may hide the last popup and still continue.
        if (popups.empty())
            removeWindowFilter(window, *this);
    }

    bool filterEvent(Widget& window, Event& e) override
    {
        switch (e.type) {
        case Paint:
            paint(window, e);
            return true;
        case Mouse:
            return mouse(e);
        case Key:
        case Wheel:
            // Keys and wheel steps go to the last shown popup that takes input, wherever the
            // pointer is, and the window's tree does not get them even if the popup leaves them
            // unaccepted.
            for (auto it = popups.rbegin(); it != popups.rend(); ++it) {
                if ((*it)->m_takesInput) {
                    deliver(**it, e);
                    return true;
                }
            }
            return false;
        case Timer:
            // The window's timers tick for its popups too (a popup's host borrows them).
            for (PopupWindow* popup : std::vector<PopupWindow*>(popups)) {
                // A handler may hide or destroy popups, so the loop runs over a copy of the list
                // and checks each pointer against the live one before using it.
                if (isShown(popup))
                    popup->event(e);
            }
            // Leaves the tick unaccepted and unfiltered, so that it goes on to the window's own
            // widgets.
            e.accepted() = false;
            return false;
        case Size:
            // The window handles its new size first; the popups then take fresh views, as their
            // old ones point into the previous buffer.
            deliverUnfiltered(window, e);
            for (PopupWindow* popup : std::vector<PopupWindow*>(popups)) {
                if (isShown(popup))
                    popup->attachToWindow();
            }
            return true;
        default:
            return false;
        }
    }

    void windowClosed(Widget&) override
    {
        for (PopupWindow* popup : std::vector<PopupWindow*>(popups)) {
            if (isShown(popup))
                popup->windowClosed();
        }
    }

private:
    static std::map<Widget*, std::unique_ptr<Stack>>& stacks()
    {
        static std::map<Widget*, std::unique_ptr<Stack>> map;
        return map;
    }

    bool isShown(PopupWindow* popup) const
    {
        return std::find(popups.begin(), popups.end(), popup) != popups.end();
    }

    // The event in the popup's coordinates.
    static void deliver(PopupWindow& popup, Event& e)
    {
        // The popup gets a shifted copy, so the next popup still finds window coordinates in the
        // original: for a popup at (100, 50), the point (110, 60) becomes (10, 10).
        Event copy = e;
        if (copy.type == Mouse) {
            copy.mouse.x -= popup.m_area.x;
            copy.mouse.y -= popup.m_area.y;
            copy.mouse.oldX -= popup.m_area.x;
            copy.mouse.oldY -= popup.m_area.y;
        } else if (copy.type == Wheel) {
            copy.wheel.x -= popup.m_area.x;
            copy.wheel.y -= popup.m_area.y;
        }
        popup.event(copy);
        e.accepted() = copy.accepted();
    }

    static bool inside(PopupWindow const& popup, int x, int y)
    {
        Rectangle const& r = popup.m_area;
        // The right and bottom edges lie outside: a popup at x = 10 with width 20 covers 10 to 29.
        return x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height;
    }

    bool mouse(Event& e)
    {
        MouseEvent const& m = e.mouse;
        PopupWindow* hit = nullptr;
        bool anyTakesInput = false;
        for (auto it = popups.rbegin(); it != popups.rend(); ++it) {
            anyTakesInput = anyTakesInput || (*it)->m_takesInput;
            if (!hit && (*it)->m_takesInput && inside(**it, m.x, m.y))
                hit = *it;
        }
        if (!anyTakesInput)
            return false;
        // Every popup follows the pointer (hover and leave); the one under it, or the
        // one holding a press, acts on it.
        for (PopupWindow* popup : std::vector<PopupWindow*>(popups)) {
            if (isShown(popup) && popup->m_takesInput)
                deliver(*popup, e);
        }
        if (hit)
            return true;
        // Only the first button going down counts as a press; a second button added while one is
        // held does not.
        bool const press = m.oldButtons == 0 && m.buttons != 0;
        if (!press)
            return false; // the tree below sees moves and releases outside
        for (PopupWindow* popup : std::vector<PopupWindow*>(popups.rbegin(), popups.rend())) {
            if (isShown(popup) && popup->m_takesInput)
                popup->outsidePress();
        }
        // The press that landed outside stops here and does not reach the widgets below.
        return true;
    }

    void paint(Widget& window, Event& e)
    {
        // The window paints first, as the popups share its buffer and must end up on top.
        deliverUnfiltered(window, e);
        Rectangle const dirty = e.paint.rect;
        for (PopupWindow* popup : std::vector<PopupWindow*>(popups)) {
            Rectangle const& r = popup->m_area;
            bool const overlaps = dirty.x < r.x + r.width && r.x < dirty.x + dirty.width
                                  && dirty.y < r.y + r.height && r.y < dirty.y + dirty.height;
            if (!overlaps)
                continue;
            // The rectangle is moved but not cut to the popup: (0, 0) for a popup at (50, 60)
            // becomes (-50, -60).
            Event own = Event::makePaint(Rectangle{dirty.x - r.x, dirty.y - r.y, dirty.width, dirty.height});
            popup->event(own);
        }
    }
};

PopupWindow::PopupWindow(char const* name, LayoutPolicy policy) : Widget(nullptr, name, policy, 0, 0, 0, 0)
{
    m_flags.setValue(FillBackground);
}

PopupWindow::~PopupWindow()
{
    // Takes the popup off the stack, which would otherwise keep a pointer to a destroyed object.
    hide();
}

void PopupWindow::show(Widget& anyWidget, int x, int y, int width, int height)
{
    Widget& window = topLevelOf(anyWidget);
    if (m_window && m_window != &window)
        hide();
    if (m_window)
        hide();
    // Moved, then cut, to lie inside the window.
    int const windowWidth = window.width();
    int const windowHeight = window.height();
    width = std::max(0, std::min(width, windowWidth));
    height = std::max(0, std::min(height, windowHeight));
    // The size is already limited to the window, so this moves the popup just far enough: 120 wide
    // at x = 250 in a window of 300, it goes to 180.
    x = std::max(0, std::min(x, windowWidth - width));
    y = std::max(0, std::min(y, windowHeight - height));
    m_window = &window;
    m_area = Rectangle{x, y, width, height};
    Stack::of(window).add(*this);
    attachToWindow();
    repaint();
}

void PopupWindow::hide()
{
    Widget* const window = m_window;
    if (!window)
        return;
    // Cleared before the steps below, so that a nested hide() or invalidate() returns at once.
    m_window = nullptr;
    attachHost(nullptr, TargetBuffer{nullptr, 0, 0, 0, 0});
    updateLayout();
    if (Stack* stack = Stack::find(*window))
        stack->remove(*window, *this);
    Rectangle covered = m_area;
    // Brings back what the popup covered, including other popups there.
    window->update(covered);
}

// The popup's view is the part of the window's buffer it covers, one pixel wider and
// higher where the buffer has it (as a window's own buffer is), so that children
// spanning the whole popup are not cut.
void PopupWindow::attachToWindow()
{
    TargetBuffer const* base = m_window->targetBuffer();
    float const scale = m_window->targetScale();
    auto device = [scale](int logical) { return static_cast<int>(std::floor(static_cast<double>(logical) * scale)); };
    int const left = device(m_area.x);
    int const top = device(m_area.y);
    int const right = std::min(device(m_area.x + m_area.width) + 1, base->width);
    int const bottom = std::min(device(m_area.y + m_area.height) + 1, base->height);
    TargetBuffer view{base->pixels, base->stride, 0, 0, base->bitsPerPixel};
    // With no pixels or no overlap the view stays empty. At scale 1.5, x = 10 and width 21 give
    // left 15 and right 46 + 1 = 47, so 32 device pixels if the buffer reaches that far.
    if (base->pixels && right > left && bottom > top) {
        // The view starts inside the window's buffer and keeps its stride, so stepping a row lands
        // on the window's next row.
        view.pixels = base->row(top) + left;
        view.width = right - left;
        view.height = bottom - top;
    }
    setTargetScale(scale);
    attachHost(this, view);
    setGeometry(0, 0, m_area.width, m_area.height);
}

void PopupWindow::invalidate(Rectangle const& rect)
{
    if (!m_window)
        return;
    Rectangle moved{rect.x + m_area.x, rect.y + m_area.y, rect.width, rect.height};
    m_window->update(moved);
}

unsigned long PopupWindow::startTimer(int interval)
{
    // The timer belongs to the window; its ticks come back through the stack's filter. A hidden
    // popup gets 0.
    return m_window ? m_window->startTimer(interval) : 0;
}

void PopupWindow::killTimer(unsigned long id)
{
    if (m_window)
        m_window->killTimer(id);
}

void PopupWindow::resize(int width, int height)
{
    // Showing it again applies the window's limits to the new size and also puts the popup last in
    // the stack, on top of the others.
    if (m_window)
        show(*m_window, m_area.x, m_area.y, width, height);
}

Clipboard* PopupWindow::clipboard()
{
    return m_window && m_window->host() ? m_window->host()->clipboard() : nullptr;
}

} // namespace Tavo
