#include "common/ScrollArea.h"

#include "widgets/KeyCodes.h"

#include <algorithm>

namespace Tavo {

namespace {

constexpr int c_barThickness = 17;
constexpr int c_wheelNotch = 120;
constexpr int c_linesPerNotch = 3;

// The content's extent along one axis: its preferred size, grown to the view up to
// its maximum, never below its minimum.
int contentExtent(int view, int minimum, int preferred, int maximum)
{
    int size = std::max(view, preferred);
    size = std::min(size, maximum);
    return std::max({size, minimum, 0});
}

} // namespace

// The widget the content lives in: it clips its children, and leaves placing them to
// its scroll area (a child added to the content re-lays out the viewport's parent,
// which is the area).
class ScrollViewport final : public Widget
{
public:
    ScrollViewport(ScrollArea* area) : Widget(area, nullptr, LayoutVertical, 0, 0, 0, 0), m_area(area)
    {
        setClipsChildren(true);
    }
    void updateLayout() override
    {
        if (m_area && !m_area->m_laying)
            m_area->updateLayout();
    }

private:
    ScrollArea* m_area;
};

ScrollArea::ScrollArea(Widget* parent) : Widget(parent, nullptr, LayoutVertical, 0, 0, 10, 10)
{
    m_margin.setValue(0);
    m_spacing.setValue(0);
    // The viewport and the bars reach the area's edges exactly.
    setClipsChildren(true);
    m_viewport = new ScrollViewport(this);
    m_verticalBar = new ScrollBar(this, m_scrollY, ScrollBar::Orientation::Vertical);
    m_horizontalBar = new ScrollBar(this, m_scrollX, ScrollBar::Orientation::Horizontal);
    m_scrollX.connect(this, &ScrollArea::placeContent);
    m_scrollY.connect(this, &ScrollArea::placeContent);
    updateLayout();
}

Widget* ScrollArea::content() const
{
    if (!m_viewport)
        return nullptr;
    for (Object* object : m_viewport->children()) {
        if (object && object->isCheck(Widget::staticTypeId()))
            return static_cast<Widget*>(object);
    }
    return nullptr;
}

void ScrollArea::sizeOptions(SizeOptions& options)
{
    // Room for the bar's two buttons and a handle; as much as the content wants.
    int const least = 3 * c_barThickness;
    options = {least, least, 256, 256, c_noSizeLimit, c_noSizeLimit};
    if (Widget* const inner = content()) {
        SizeOptions o;
        inner->sizeOptions(o);
        options.preferredWidth = std::max(least, o.preferredWidth);
        options.preferredHeight = std::max(least, o.preferredHeight);
    }
    if (m_viewWidth > 0)
        options.preferredWidth = std::max(least, m_viewWidth);
    if (m_viewHeight > 0)
        options.preferredHeight = std::max(least, m_viewHeight);
}

void ScrollArea::setViewSize(int width, int height)
{
    m_viewWidth = std::max(0, width);
    m_viewHeight = std::max(0, height);
    if (Widget* const up = parentWidget())
        up->updateLayout();
}

void ScrollArea::updateLayout()
{
    if (!m_viewport || !m_verticalBar || !m_horizontalBar || m_laying)
        return;
    m_laying = true;
    int const w = width();
    int const h = height();
    Widget* const inner = content();
    SizeOptions o{0, 0, 0, 0, 0, 0};
    if (inner)
        inner->sizeOptions(o);

    // A bar takes room from the other direction, so deciding one may call for the
    // other: twice settles it.
    bool vertical = false;
    bool horizontal = false;
    int viewWidth = w;
    int viewHeight = h;
    for (int pass = 0; pass < 3; ++pass) {
        viewWidth = std::max(0, w - (vertical ? c_barThickness : 0));
        viewHeight = std::max(0, h - (horizontal ? c_barThickness : 0));
        m_contentWidth = contentExtent(viewWidth, o.minWidth, o.preferredWidth, o.maxWidth);
        m_contentHeight = contentExtent(viewHeight, o.minHeight, o.preferredHeight, o.maxHeight);
        vertical = inner && m_contentHeight > viewHeight;
        horizontal = inner && m_contentWidth > viewWidth;
    }
    m_maximumX = std::max(0, m_contentWidth - viewWidth);
    m_maximumY = std::max(0, m_contentHeight - viewHeight);

    m_viewport->setGeometry(0, 0, viewWidth, viewHeight);
    auto setUp = [](ScrollBar* bar, int maximum, int page, int line) {
        bar->m_minimum.setValue(0);
        bar->m_maximum.setValue(maximum);
        bar->m_pageStep.setValue(std::max(1, page));
        bar->m_lineStep.setValue(line);
    };
    setUp(m_verticalBar, m_maximumY, viewHeight, m_lineStep);
    setUp(m_horizontalBar, m_maximumX, viewWidth, m_lineStep);
    if (vertical)
        m_verticalBar->setGeometry(viewWidth, 0, c_barThickness, viewHeight);
    else
        m_verticalBar->setGeometry(0, 0, 0, 0);
    if (horizontal)
        m_horizontalBar->setGeometry(0, viewHeight, viewWidth, c_barThickness);
    else
        m_horizontalBar->setGeometry(0, 0, 0, 0);

    // Positions past the new end come back to it.
    if (m_scrollX.get() > m_maximumX || m_scrollX.get() < 0)
        m_scrollX.set(std::clamp(m_scrollX.get(), 0, m_maximumX));
    if (m_scrollY.get() > m_maximumY || m_scrollY.get() < 0)
        m_scrollY.set(std::clamp(m_scrollY.get(), 0, m_maximumY));
    m_laying = false;
    placeContent();
}

void ScrollArea::placeContent()
{
    Widget* const inner = content();
    if (!inner || m_laying)
        return;
    m_laying = true;
    inner->setGeometry(-m_scrollX.get(), -m_scrollY.get(), m_contentWidth, m_contentHeight);
    m_laying = false;
    m_viewport->repaint();
}

void ScrollArea::scrollTo(int x, int y)
{
    x = std::clamp(x, 0, m_maximumX);
    y = std::clamp(y, 0, m_maximumY);
    if (x != m_scrollX.get())
        m_scrollX.setValue(x);
    if (y != m_scrollY.get())
        m_scrollY.setValue(y);
}

void ScrollArea::ensureVisible(Rectangle rect)
{
    int const viewWidth = m_viewport->width();
    int const viewHeight = m_viewport->height();
    int x = m_scrollX.get();
    int y = m_scrollY.get();
    if (rect.x + rect.width > x + viewWidth)
        x = rect.x + rect.width - viewWidth;
    if (rect.x < x)
        x = rect.x;
    if (rect.y + rect.height > y + viewHeight)
        y = rect.y + rect.height - viewHeight;
    if (rect.y < y)
        y = rect.y;
    scrollTo(x, y);
}

void ScrollArea::setLineStep(int step)
{
    m_lineStep = std::max(1, step);
    updateLayout();
}

void ScrollArea::keyEvent(KeyEvent& e)
{
    if (e.released)
        return;
    int const x = m_scrollX.get();
    int const y = m_scrollY.get();
    int const page = std::max(1, m_viewport->height() - m_lineStep);
    if (e.key == KeyCode::Up)
        scrollTo(x, y - m_lineStep);
    else if (e.key == KeyCode::Down)
        scrollTo(x, y + m_lineStep);
    else if (e.key == KeyCode::Left)
        scrollTo(x - m_lineStep, y);
    else if (e.key == KeyCode::Right)
        scrollTo(x + m_lineStep, y);
    else if (e.key == KeyCode::PageUp)
        scrollTo(x, y - page);
    else if (e.key == KeyCode::PageDown)
        scrollTo(x, y + page);
    else if (e.key == KeyCode::Home)
        scrollTo(0, 0);
    else if (e.key == KeyCode::End)
        scrollTo(x, m_maximumY);
    else
        return;
    e.accepted = true;
}

void ScrollArea::wheelEvent(WheelEvent& e)
{
    // Away from the user scrolls up. An area already at its end lets the wheel go on
    // to the one around it.
    long long const step = -static_cast<long long>(e.delta) * c_linesPerNotch * m_lineStep / c_wheelNotch;
    bool const alongY = m_maximumY > 0;
    int const from = alongY ? m_scrollY.get() : m_scrollX.get();
    int const limit = alongY ? m_maximumY : m_maximumX;
    int const to = int(std::clamp<long long>(from + step, 0, limit));
    if (to == from)
        return;
    if (alongY)
        scrollTo(m_scrollX.get(), to);
    else
        scrollTo(to, m_scrollY.get());
    e.accepted = true;
}

void ScrollArea::descendantFocused(Widget& widget)
{
    Widget* const inner = content();
    if (!inner || &widget == m_verticalBar || &widget == m_horizontalBar)
        return;
    // Its rectangle in content coordinates, from world positions.
    ensureVisible({widget.worldX() - inner->worldX(), widget.worldY() - inner->worldY(), widget.width(), widget.height()});
}

void ScrollArea::focusChanged(bool focused)
{
    m_verticalBar->m_focus.setValue(focused);
    m_horizontalBar->m_focus.setValue(focused);
    m_verticalBar->repaint();
    m_horizontalBar->repaint();
}

} // namespace Tavo
