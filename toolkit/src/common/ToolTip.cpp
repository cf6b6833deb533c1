/*
 * Shows a widget's text in a popup once the pointer has been over the widget for c_toolTipDelay.
 * setToolTip stores the text in a map shared by all windows and sets a ToolTips filter on the
 * widget's top-level window. Mouse events there choose the target and start a timer; when it
 * fires, the popup opens near the last pointer position. A click, a key press or a change of
 * target cancels both timer and popup. The map holds bare widget pointers, so entries go when a
 * widget is destroyed or its window closes.
 */
#include "common/ToolTip.h"

#include "common/Caption.h"
#include "common/Look.h"
#include "widgets/Focus.h"
#include "widgets/PopupWindow.h"
#include "widgets/Widget.h"
#include "widgets/WindowFilter.h"

#include <map>
#include <memory>

namespace Tavo {

namespace {

inline constexpr unsigned c_tipBackground = 0xFFFFF7;
inline constexpr unsigned c_tipFrame = 0x767676;

class ToolTipPopup final : public PopupWindow
{
public:
    ToolTipPopup() : PopupWindow("ToolTip") { setTakesInput(false); }

    void paintEvent(PaintEvent&) override
    {
        Painter painter(this);
        int const w = area().width;
        int const h = area().height;
        painter.setBrush(c_tipFrame);
        painter.drawRectangle(0, 0, w, h, false);
        painter.setBrush(c_tipBackground);
        // Covers all but a rim one unit wide, which keeps the frame colour.
        painter.drawRectangle(1, 1, w - 2, h - 2, false);
        painter.setPen(look::c_captionText);
        look::setCaptionFont(painter);
        painter.drawText(4, 3, m_text);
    }

    String m_text;
};

std::map<Widget*, String>& texts()
{
    static std::map<Widget*, String> map;
    return map;
}

// One per window with tooltips: follows the pointer and shows the tip.
class ToolTips final : public WindowFilter
{
public:
    static ToolTips& of(Widget& window)
    {
        std::unique_ptr<ToolTips>& tips = all()[&window];
        if (!tips)
            tips = std::make_unique<ToolTips>();
        installWindowFilter(window, *tips, FilterOrder::ToolTip);
        return *tips;
    }
    static ToolTips* find(Widget& window)
    {
        auto it = all().find(&window);
        return it == all().end() ? nullptr : it->second.get();
    }

    bool filterEvent(Widget& window, Event& e) override
    {
        switch (e.type) {
        case Mouse: {
            MouseEvent const& m = e.mouse;
            if (m.buttons != m.oldButtons) {
                // A click: no tip for this widget until the pointer has left it.
                cancel(window);
                m_quiet = m_target;
                return false;
            }
            Widget* const target = tipWidgetAt(window, m.x, m.y);
            if (target != m_target) {
                cancel(window);
                m_target = target;
                m_quiet = nullptr;
                // Entering with a button held, as in a drag, starts no timer.
                if (target && m.buttons == 0)
                    m_timer = window.startTimer(c_toolTipDelay);
            }
            // Kept on moves within the same target too, which don't restart the timer, so the tip
            // opens where the pointer is by then.
            m_x = m.x;
            m_y = m.y;
            return false;
        }
        case Key:
            if (!e.key.released) {
                cancel(window);
                m_quiet = m_target;
            }
            return false;
        case Timer:
            if (m_timer == 0 || e.timer.id != m_timer)
                return false;
            // Killed at its first firing, so one entry into a widget gives at most one tip.
            window.killTimer(m_timer);
            m_timer = 0;
            if (m_target && m_target != m_quiet)
                show(window);
            return true;
        default:
            return false;
        }
    }

    void windowClosed(Widget& window) override
    {
        // The texts of its widgets go: a closed window's filter hears of no deaths.
        for (auto it = texts().begin(); it != texts().end();) {
            if (&topLevelOf(*it->first) == &window)
                it = texts().erase(it);
            else
                ++it;
        }
        // This object stays in all() under the window's address, so it must keep no pointer to the
        // closed window's widgets.
        m_timer = 0;
        m_target = nullptr;
        m_quiet = nullptr;
        if (m_popup)
            m_popup->hide();
    }

    void widgetDestroyed(Widget& widget) override
    {
        texts().erase(&widget);
        if (m_target == &widget || m_quiet == &widget) {
            if (m_popup)
                m_popup->hide();
            // A timer still pending finds no target when it fires and shows nothing.
            m_target = nullptr;
            m_quiet = nullptr;
        }
    }

    PopupWindow* shown() const { return m_popup && m_popup->isShown() ? m_popup.get() : nullptr; }

private:
    static std::map<Widget*, std::unique_ptr<ToolTips>>& all()
    {
        static std::map<Widget*, std::unique_ptr<ToolTips>> map;
        return map;
    }

    // Walks from the innermost widget up through its parents, so a child without a text of its own
    // shows its nearest ancestor's.
    static Widget* tipWidgetAt(Widget& window, int x, int y)
    {
        for (Widget* widget = &details::widgetAt(window, x, y); widget; widget = widget->parentWidget()) {
            if (texts().count(widget))
                return widget;
        }
        return nullptr;
    }

    void cancel(Widget& window)
    {
        if (m_timer) {
            window.killTimer(m_timer);
            m_timer = 0;
        }
        if (m_popup)
            m_popup->hide();
    }

    void show(Widget& window)
    {
        if (!m_popup)
            m_popup = std::make_unique<ToolTipPopup>();
        m_popup->m_text = texts()[m_target];
        // Set before measuring, because captionExtents measures on the popup itself.
        m_popup->setTargetScale(window.targetScale());
        TextExtents const extents = look::captionExtents(*m_popup, m_popup->m_text);
        // The text is drawn 4 from the left, which leaves 5 on the right: a text 60 wide gives a
        // popup 69 wide.
        int const width = extents.width + 9;
        int const height = extents.height + 7;
        int y = m_y + 20;
        // Flips above the pointer when the tip would pass the window's bottom: with height 21, m_y
        // 170 and a window 200 high, 190 + 21 is too far, so y becomes 145.
        if (y + height > window.height())
            y = m_y - height - 4;
        m_popup->show(window, m_x + 2, y, width, height);
    }

    std::unique_ptr<ToolTipPopup> m_popup;
    Widget* m_target = nullptr; // the widget whose tip the pointer is over
    Widget* m_quiet = nullptr;  // clicked or typed on: no tip until it is left
    unsigned long m_timer = 0;
    int m_x = 0;
    int m_y = 0;
};

} // namespace

void setToolTip(Widget& widget, String text)
{
    if (text.empty()) {
        texts().erase(&widget);
        return;
    }
    texts()[&widget] = std::move(text);
    // The filter goes on the window that holds the widget at the time of this call.
    ToolTips::of(topLevelOf(widget));
}

String toolTip(Widget& widget)
{
    auto it = texts().find(&widget);
    return it == texts().end() ? String() : it->second;
}

PopupWindow* shownToolTip(Widget& anyWidget)
{
    // Uses find, not of, so that asking never creates a filter.
    ToolTips* const tips = ToolTips::find(topLevelOf(anyWidget));
    return tips ? tips->shown() : nullptr;
}

} // namespace Tavo
