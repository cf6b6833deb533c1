#include "widgets/Widget.h"

#include "widgets/Focus.h"
#include "widgets/WindowFilter.h"
#include "widgets/WindowHost.h"

#include "object/Reflection.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <unordered_set>
#include <vector>

namespace Tavo {

namespace {

// Widgets waiting for delayDelete(); a widget destroyed by other means leaves it.
std::vector<Widget*>& deferredDeletions()
{
    static std::vector<Widget*> list;
    return list;
}

// How many overlay widgets exist: the top-level paint looks for them only then.
int s_overlayCount = 0;

WindowHost::Factory s_windowFactory = nullptr;

ReflectedType<Widget> const s_widgetReflection(ReflectionRank::Widget);

// One layout slot per child. Layout passes nest (placing a child lays out its own
// children), so the slots live on one growing stack shared by all passes: a pass
// takes n slots on top, addresses them by index, and gives them back at the end.
// In steady state no pass allocates.
struct LayoutSlot
{
    SizeOptions options;
    int size;
    bool fixed;
};
std::vector<LayoutSlot> s_layoutStack;

// Layout requests noted while a DeferredLayout exists (see childAdded): the widgets in
// the order they first asked, and the set of those still alive. A widget destroyed
// before the end leaves the set; its stale entry in the order is then skipped.
int s_deferredLayoutScopes = 0;
std::vector<Widget*> s_deferredLayoutOrder;
std::unordered_set<Widget*> s_deferredLayoutSet;

Widget* asWidget(Object* object)
{
    return object && object->isCheck(Widget::staticTypeId()) ? static_cast<Widget*>(object) : nullptr;
}

// The child as a widget its parent's layout measures and places. An overlay keeps the
// geometry it was given (a drop-down lies outside its parent, where no layout would
// put it) and counts like a child that is no widget.
Widget* arrangedWidget(Object* object)
{
    Widget* const widget = asWidget(object);
    return widget && !widget->isOverlay() ? widget : nullptr;
}

} // namespace

void WindowHost::setFactory(Factory factory)
{
    s_windowFactory = factory;
}

WindowHost::Factory WindowHost::factory()
{
    return s_windowFactory;
}

Widget::Widget(Widget* parent, char const* name, LayoutPolicy policy, int x, int y, int width, int height)
    : Inherit<Object, Widget>(parent, name) // 1. the object tree appends us to the parent
    , m_target{nullptr, 0, 0, 0, 0}
    , m_x(0)
    , m_y(0)
    , m_worldX(0) // 2.
    , m_worldY(0)
    , m_width(0)
    , m_height(0)
    , m_pressed(false)
    , m_hovered(false)
    , m_layoutPolicy(policy)
    , m_targetScale(parent ? parent->m_targetScale : 1.0f)
{
    m_scale.set(1.0f);
    // 3. Nobody listens yet.
    m_margin.setValue(5);
    m_spacing.setValue(5);
    m_backgroundColour.setValue(0xF0F0F0u);
    // 4.
    setGeometry(x, y, width, height);
    // 5.
    m_flags.setValue(NoWidgetFlags);
    // 6. Last, so that the parent's re-layout sees this widget complete.
    if (parent)
        parent->childAdded(this);
}

Widget::~Widget()
{
    if (s_deferredLayoutScopes > 0)
        s_deferredLayoutSet.erase(this);
    auto& deferred = deferredDeletions();
    deferred.erase(std::remove(deferred.begin(), deferred.end(), this), deferred.end());
    if (m_overlay)
        --s_overlayCount;
    details::widgetGone(*this);
    details::forgetFocus(*this);
    if (m_host)
        m_host->widgetDestroyed();
}

Widget* Widget::parentWidget() const
{
    return asWidget(parent());
}

void Widget::setGeometry(int x, int y, int width, int height)
{
    m_x = x;
    m_y = y;
    m_width = width;
    m_height = height;
    m_worldX = x;
    m_worldY = y;
    if (Widget* parent = parentWidget()) {
        m_worldX += parent->m_worldX;
        m_worldY += parent->m_worldY;
        updateTarget();
    }
    updateLayout();
}

// The view is the part of the parent's view this widget covers, one column and one
// row short of the parent's far edges (the top-level buffer is one pixel larger than
// the client area, so a child spanning the whole client area is not cut). A view that
// is empty in either direction points at the parent's first pixel, never past the
// buffer; a widget whose corner lies before the parent's origin gets a 0 x 0 view, as
// its pixels could not be addressed. An overlay is cut from the top-level buffer.
void Widget::updateTarget()
{
    Widget* parent = parentWidget();
    if (!parent)
        return;

    TargetBuffer const* base = parent->targetBuffer();
    m_clippedView = !m_overlay && (parent->m_clipsChildren || parent->m_clippedView);
    if (m_clippedView) {
        updateClippedTarget(*parent);
        return;
    }
    int left = m_x;
    int top = m_y;
    if (m_overlay) {
        Widget* topLevel = parent;
        while (Widget* up = topLevel->parentWidget())
            topLevel = up;
        base = topLevel->targetBuffer();
        left = m_worldX;
        top = m_worldY;
    }

    int width = m_width;
    int height = m_height;
    if (m_targetScale != 1.0f) {
        // Edges in device pixels, from world positions, so that neighbours touch.
        float const s = m_targetScale;
        auto device = [s](int logical) {
            double const pixels = std::floor(static_cast<double>(logical) * s);
            return static_cast<int>(std::clamp<double>(pixels, INT_MIN, INT_MAX)); // in range of an int
        };
        int const baseX = m_overlay ? 0 : m_worldX - m_x;
        int const baseY = m_overlay ? 0 : m_worldY - m_y;
        left = device(m_worldX) - device(baseX);
        top = device(m_worldY) - device(baseY);
        width = device(m_worldX + m_width) - device(m_worldX);
        height = device(m_worldY + m_height) - device(m_worldY);
    }

    bool const outside = left < 0 || top < 0;
    m_target.width = outside ? 0 : std::max(0, std::min(width, base->width - 1 - left));
    m_target.height = outside ? 0 : std::max(0, std::min(height, base->height - 1 - top));
    m_target.stride = base->stride;
    m_target.bitsPerPixel = base->bitsPerPixel;
    if (base->pixels && m_target.width > 0 && m_target.height > 0)
        m_target.pixels = base->pixels + std::ptrdiff_t(base->stride / 4) * top + left;
    else
        m_target.pixels = base->pixels;
}

// Inside a clipping widget the view is the part of the widget's rectangle that lies in
// the parent's view, edges included, on any side; originX and originY say how much of
// the widget was cut off before the view's first pixel.
void Widget::updateClippedTarget(Widget& parent)
{
    TargetBuffer const& base = *parent.targetBuffer();
    float const s = m_targetScale;
    auto device = [s](long long logical) {
        return s == 1.0f ? logical : static_cast<long long>(std::floor(static_cast<double>(logical) * s));
    };
    // Edges in the parent's view pixels, from world positions, so that neighbours touch.
    long long const left = device(m_worldX) - device(parent.m_worldX) - base.originX;
    long long const top = device(m_worldY) - device(parent.m_worldY) - base.originY;
    long long const right = left + std::max(0LL, device(static_cast<long long>(m_worldX) + m_width) - device(m_worldX));
    long long const bottom = top + std::max(0LL, device(static_cast<long long>(m_worldY) + m_height) - device(m_worldY));
    long long const x0 = std::clamp<long long>(left, 0, base.width);
    long long const x1 = std::clamp<long long>(right, 0, base.width);
    long long const y0 = std::clamp<long long>(top, 0, base.height);
    long long const y1 = std::clamp<long long>(bottom, 0, base.height);

    m_target.width = int(x1 - x0);
    m_target.height = int(y1 - y0);
    m_target.stride = base.stride;
    m_target.bitsPerPixel = base.bitsPerPixel;
    m_target.originX = int(std::clamp<long long>(x0 - left, 0, INT_MAX));
    m_target.originY = int(std::clamp<long long>(y0 - top, 0, INT_MAX));
    if (base.pixels && m_target.width > 0 && m_target.height > 0)
        m_target.pixels = base.pixels + std::ptrdiff_t(base.stride / 4) * y0 + x0;
    else
        m_target.pixels = base.pixels;
}

void Widget::setClipsChildren(bool clips)
{
    if (clips == m_clipsChildren)
        return;
    m_clipsChildren = clips;
    updateLayout();
}

bool Widget::containsPoint(int x, int y)
{
    // Strict, in top-level coordinates: the first column and row are out.
    if (!(x > m_worldX && y > m_worldY && x < m_worldX + width() && y < m_worldY + height()))
        return false;
    if (!m_clippedView)
        return true;
    // The seen part: the point in the view's pixels.
    double const px = static_cast<double>(x - m_worldX) * m_targetScale - m_target.originX;
    double const py = static_cast<double>(y - m_worldY) * m_targetScale - m_target.originY;
    return px >= 0 && py >= 0 && px < m_target.width && py < m_target.height;
}

void Widget::attachHost(WindowHost* host, TargetBuffer const& buffer)
{
    bool const detached = m_host && !host;
    m_host = host;
    m_target = buffer;
    if (detached)
        details::windowDetached(*this);
}

void Widget::setTargetScale(float scale)
{
    if (!(scale > 0.0f) || !std::isfinite(scale))
        scale = 1.0f;
    m_targetScale = scale;
    for (Object* object : children()) {
        if (Widget* child = asWidget(object))
            child->setTargetScale(scale);
    }
}

void Widget::setOverlay(bool overlay)
{
    if (overlay == m_overlay)
        return;
    m_overlay = overlay;
    s_overlayCount += overlay ? 1 : -1;
    updateTarget();
    updateLayout();
}

// --- requests ------------------------------------------------------------------------

void Widget::childAdded(Object*)
{
    Widget* const parent = parentWidget();
    // While a tree is being built the request is only noted: the builder's single
    // layout pass at the end covers it (DeferredLayout below).
    if (s_deferredLayoutScopes > 0) {
        Widget* const target = parent ? parent : this;
        if (s_deferredLayoutSet.insert(target).second)
            s_deferredLayoutOrder.push_back(target);
        return;
    }
    if (parent)
        parent->updateLayout();
    else
        updateLayout();
    repaint();
}

DeferredLayout::DeferredLayout()
{
    ++s_deferredLayoutScopes;
}

DeferredLayout::~DeferredLayout()
{
    if (--s_deferredLayoutScopes > 0)
        return;
    // Every noted widget still alive, once, unless one of its ancestors was noted too:
    // laying out the ancestor places it and its whole subtree. The layout pass and
    // the repaint are what childAdded would have run last for it; a repaint of the
    // widget covers the child's parent that immediate mode repaints.
    std::vector<Widget*> order;
    order.swap(s_deferredLayoutOrder);
    std::unordered_set<Widget*> live;
    live.swap(s_deferredLayoutSet);
    std::unordered_set<Widget*> done;
    for (Widget* const widget : order) {
        if (!live.count(widget) || !done.insert(widget).second)
            continue;
        bool covered = false;
        for (Widget* up = widget->parentWidget(); up && !covered; up = up->parentWidget())
            covered = live.count(up) != 0;
        if (covered)
            continue;
        widget->updateLayout();
        widget->repaint();
    }
}

void Widget::repaint()
{
    Rectangle rect{0, 0, width(), height()};
    update(rect);
}

void Widget::update(Rectangle& rect)
{
    Widget* parent = parentWidget();
    if (!parent) {
        if (m_host)
            m_host->invalidate(rect);
        return;
    }
    rect.x += m_x;
    rect.y += m_y;
    parent->update(rect);
}

Rectangle Widget::worldGeometry()
{
    Rectangle result{0, 0, 0, 0};
    if (Widget* up = ObjectPtrCast<Widget>(parent()))
        result = up->worldGeometry();
    result.x += m_x;
    result.y += m_y;
    return result;
}

void Widget::setWorldGeometry(Rectangle rect)
{
    if (Widget* up = ObjectPtrCast<Widget>(parent()))
        up->setWorldGeometry(rect);
}

void Widget::setNewSize(int width, int height)
{
    if (Widget* up = ObjectPtrCast<Widget>(parent())) {
        up->setNewSize(width, height);
        return;
    }
    if (m_host) {
        m_host->resize(width, height);
        return;
    }
    // The first size asked of a parentless widget shows it, where the platform can
    // make windows; the new window lays the tree out itself.
    if (WindowHost::Factory const makeWindow = WindowHost::factory()) {
        if (makeWindow(*this, width, height))
            return;
    }
    updateLayout();
}

unsigned long Widget::startTimer(int interval)
{
    if (Widget* parent = parentWidget())
        return parent->startTimer(interval);
    return m_host ? m_host->startTimer(interval) : 0;
}

void Widget::killTimer(unsigned long id)
{
    if (Widget* parent = parentWidget())
        parent->killTimer(id);
    else if (m_host)
        m_host->killTimer(id);
}

void Widget::delayDelete()
{
    auto& deferred = deferredDeletions();
    if (std::find(deferred.begin(), deferred.end(), this) == deferred.end())
        deferred.push_back(this);
}

void runDeferredDeletions()
{
    // One at a time: a destructor may take queued descendants off the list.
    auto& deferred = deferredDeletions();
    while (!deferred.empty()) {
        Widget* const widget = deferred.front();
        deferred.erase(deferred.begin());
        delete widget;
    }
}

void Widget::paintBackground()
{
    Painter painter(this);
    painter.setBrush(m_backgroundColour.get());
    painter.drawRectangle(0, 0, width(), height(), false);
}

// --- layout --------------------------------------------------------------------------

void Widget::sizeOptions(SizeOptions& options)
{
    // 1. A childless widget.
    std::size_t const n = children().size();
    if (n == 0) {
        options = {0, 0, 256, 256, c_noSizeLimit, c_noSizeLimit};
        return;
    }

    // 2-3. Sum along the main axis; along the cross axis the largest minimum, the
    //      average preferred size and the smallest maximum.
    bool const vertical = m_layoutPolicy == LayoutVertical;
    int mainMin = 0, mainPreferred = 0, mainMax = 0;
    int crossMin = 0, crossPreferred = 0, crossMax = c_noSizeLimit;
    for (Object* object : children()) {
        Widget* const child = arrangedWidget(object);
        if (!child)
            continue;
        SizeOptions o;
        child->sizeOptions(o);
        int const childMainMin = vertical ? o.minHeight : o.minWidth;
        int const childMainPreferred = vertical ? o.preferredHeight : o.preferredWidth;
        int const childMainMax = vertical ? o.maxHeight : o.maxWidth;
        int const childCrossMin = vertical ? o.minWidth : o.minHeight;
        int const childCrossPreferred = vertical ? o.preferredWidth : o.preferredHeight;
        int const childCrossMax = vertical ? o.maxWidth : o.maxHeight;
        mainMin += childMainMin;
        mainPreferred += childMainPreferred;
        mainMax += childMainMax;
        crossMin = std::max(crossMin, childCrossMin);
        crossPreferred += childCrossPreferred;
        crossMax = std::min(crossMax, childCrossMax);
    }

    // 4-6. Average, then margins and spacing.
    int const margin = m_margin.get();
    int const overhead = (int(n) - 1) * m_spacing.get() + 2 * margin;
    crossPreferred /= int(n);
    crossMin += 2 * margin;
    crossPreferred += 2 * margin;
    crossMax += 2 * margin;
    mainMin += overhead;
    mainPreferred += overhead;
    mainMax += overhead;

    if (vertical)
        options = {crossMin, mainMin, crossPreferred, mainPreferred, crossMax, mainMax};
    else
        options = {mainMin, crossMin, mainPreferred, crossPreferred, mainMax, crossMax};

    // 7. Repair contradictions.
    if (options.maxHeight < options.minHeight)
        options.maxHeight = options.minHeight = (options.minHeight + options.maxHeight) / 2;
    if (options.maxWidth < options.minWidth)
        options.maxWidth = options.minWidth = (options.minWidth + options.maxWidth) / 2;
    options.preferredHeight = std::max(options.preferredHeight, options.minHeight);
    options.preferredWidth = std::max(options.preferredWidth, options.minWidth);
    options.preferredHeight = std::min(options.preferredHeight, options.maxHeight);
    options.preferredWidth = std::min(options.preferredWidth, options.maxWidth);
}

void Widget::updateLayout()
{
    // 1.
    int const n = int(children().size());
    if (n == 0)
        return;

    bool const vertical = m_layoutPolicy == LayoutVertical;
    std::size_t const base = s_layoutStack.size();
    s_layoutStack.resize(base + std::size_t(n));
    auto slot = [base](int i) -> LayoutSlot& { return s_layoutStack[base + std::size_t(i)]; };
    auto mainMin = [vertical](SizeOptions const& o) { return vertical ? o.minHeight : o.minWidth; };
    auto mainMax = [vertical](SizeOptions const& o) { return vertical ? o.maxHeight : o.maxWidth; };

    // 2. Every child's options, once, and their sums.
    int sumMin = 0, sumPreferred = 0, sumMax = 0;
    for (int i = 0; i < n; ++i) {
        LayoutSlot& s = slot(i);
        if (Widget* child = arrangedWidget(children()[std::size_t(i)]))
            child->sizeOptions(s.options);
        else
            s.options = {0, 0, 0, 0, 0, 0};
        s.size = vertical ? s.options.preferredHeight : s.options.preferredWidth;
        s.fixed = false;
        sumMin += mainMin(s.options);
        sumPreferred += s.size;
        sumMax += mainMax(s.options);
    }

    // 3-5. The space to share and every child's cross size.
    int const margin = m_margin.get();
    int const spacing = m_spacing.get();
    int const overhead = (n - 1) * spacing + 2 * margin;
    int available = vertical ? height() : width();
    available = std::min(available, sumMax);
    available = std::max(available, sumMin);
    available = std::max(available, overhead);
    int const share = available - overhead;
    int const cross = (vertical ? width() : height()) - 2 * margin;

    // 6-7. Hand out the surplus or shortage in equal shares until what is left is no
    //      more than one pixel per free child.
    int excess = share - sumPreferred;
    int fixedCount = 0;
    while (std::abs(excess) > n - fixedCount) {
        int const q = excess / (n - fixedCount);
        for (int i = 0; i < n; ++i) {
            LayoutSlot& s = slot(i);
            if (s.fixed)
                continue;
            if (excess < 0 && s.size + q < mainMin(s.options)) {
                s.size = mainMin(s.options);
                s.fixed = true;
                ++fixedCount;
            } else if (excess >= 0 && s.size + q > mainMax(s.options)) {
                s.size = mainMax(s.options);
                s.fixed = true;
                ++fixedCount;
            } else {
                s.size += q;
            }
        }
        if (fixedCount == n)
            break;
        int sum = 0;
        for (int i = 0; i < n; ++i)
            sum += slot(i).size;
        excess = share - sum;
    }

    // 8. Place them. A child's own layout runs inside setGeometry and may grow the
    //    slot stack, so the slots are read by index each time.
    int position = margin;
    for (int i = 0; i < n; ++i) {
        int const size = slot(i).size;
        if (Widget* child = arrangedWidget(children()[std::size_t(i)])) {
            if (vertical)
                child->setGeometry(margin, position, cross, size);
            else
                child->setGeometry(position, margin, size, cross);
        }
        position += size + spacing;
    }
    s_layoutStack.resize(base);
}

// --- events --------------------------------------------------------------------------

void Widget::event(Event& e)
{
    // 1.
    e.accepted() = false;
    // Popups, a modal dialog, shortcuts and tooltips see a window's input first.
    if (!parentWidget() && details::filterWindowEvent(*this, e))
        return;
    // Where a window enabled keyboard focus, keys reach the focused widget instead.
    if (e.type == Key && !parentWidget() && details::deliverFocusedKey(*this, e.key))
        return;
    // And the wheel reaches the widget under the pointer.
    if (e.type == Wheel && !parentWidget() && details::deliverPointerWheel(*this, e.wheel))
        return;

    // 2. Broadcast types: this widget first.
    switch (e.type) {
    case Timer:
        timerEvent(e.timer);
        break;
    case Size:
        if (parentWidget())
            updateTarget();
        sizeEvent(e.size);
        break;
    case Paint:
        if (m_flags.get() == FillBackground)
            paintBackground();
        paintEvent(e.paint);
        break;
    default:
        break;
    }

    // 3. The children, in order, until one accepts. Overlays are painted last, from
    //    the top (below). The list is re-read each time: a handler may change it.
    for (std::size_t i = 0; i < children().size(); ++i) {
        Widget* const child = asWidget(children()[i]);
        if (!child || (e.type == Paint && child->m_overlay))
            continue;
        child->event(e);
        if (e.accepted())
            return;
    }

    // 4. Input: this widget after its children.
    switch (e.type) {
    case Wheel:
        wheelEvent(e.wheel);
        break;
    case Key:
        keyEvent(e.key);
        break;
    case Mouse:
        dispatchMouse(e.mouse);
        break;
    case Paint:
        if (s_overlayCount > 0 && !parentWidget())
            paintOverlays(e);
        break;
    default:
        break;
    }
}

void Widget::dispatchMouse(MouseEvent& e)
{
    // 1. Strict hit test in top-level coordinates: the first column and row are out.
    bool const inside = containsPoint(e.x, e.y);

    // 2. Enter and leave.
    if (m_hovered && !inside) {
        mouseLeaveEvent(e);
        m_hovered = false;
    } else if (!m_hovered && inside) {
        mouseEnterEvent(e);
        m_hovered = true;
    }

    // 3. Outside and not captured: not for this widget.
    if (!inside && !m_pressed)
        return;

    // 4. Widget coordinates.
    e.x -= m_worldX;
    e.oldX -= m_worldX;
    e.y -= m_worldY;
    e.oldY -= m_worldY;

    // 5. A press inside starts the capture; releasing every button ends it.
    if (e.oldButtons == 0 && e.buttons != 0) {
        m_pressed = true;
        if (acceptsFocus())
            details::focusOnPress(*this);
    }
    if (e.buttons == 0)
        m_pressed = false;

    // 6-7.
    mouseEvent(e);
    e.x += m_worldX;
    e.oldX += m_worldX;
    e.y += m_worldY;
    e.oldY += m_worldY;
}

void Widget::paintOverlays(Event& e)
{
    // Pre-order, like the main walk; an overlay paints itself and its subtree.
    for (std::size_t i = 0; i < children().size(); ++i) {
        Widget* const child = asWidget(children()[i]);
        if (!child)
            continue;
        if (child->m_overlay)
            child->event(e);
        child->paintOverlays(e);
    }
}

} // namespace Tavo
