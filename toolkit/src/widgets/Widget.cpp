#include "widgets/Widget.h"

#include "widgets/Focus.h"
#include "widgets/Prefetch.h"
#include "widgets/WindowFilter.h"
#include "widgets/WindowHost.h"

#include "object/Reflection.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <unordered_map>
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

// Events being delivered to top-level widgets, outermost included.
int s_topLevelDeliveries = 0;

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
    std::int64_t size;
    bool fixed;
};
std::vector<LayoutSlot> s_layoutStack;

// How many levels the recursive walks (event delivery, size options, repaint requests)
// go down or up before they carry on with a loop of their own, so that a tree built
// deeper than any description (thousands of levels) cannot exhaust the stack. Above
// this depth every walk is the plain recursion.
constexpr int c_recursionLimit = 512;
int s_eventDepth = 0;
int s_measureDepth = 0;
int s_upDepth = 0; // requests travelling to the top

// A walk past the limit calls a widget's virtual operation with the widget and the
// operation named here; Widget's own version, finding itself named, leaves its work to
// the walk and says so (handsBack). A class that overrides the operation does its own
// part and, where it calls Widget's version, hands the rest back the same way.
enum class Operation { Event, UpdateLayout, Update, WorldGeometry, SetWorldGeometry, SetNewSize, StartTimer, KillTimer };
struct Probe
{
    Widget const* widget;
    Operation operation;
    bool reached;
};
Probe s_probe{nullptr, Operation::Event, false};

bool handsBack(Widget const* widget, Operation operation)
{
    if (s_probe.widget != widget || s_probe.operation != operation)
        return false;
    s_probe.widget = nullptr;
    s_probe.reached = true;
    return true;
}

// Calls `call` (the operation on `widget`) with the probe set; true when Widget's own
// version handed the work back.
template <typename Call>
bool handedBack(Widget const* widget, Operation operation, Call call)
{
    Probe const saved = s_probe;
    s_probe = {widget, operation, false};
    call();
    bool const reached = s_probe.reached;
    s_probe = saved;
    return reached;
}

// Carries a request on from `at` (null: the top is done). While the chain is short,
// `call` asks `at` through its virtual operation, which passes the request on in
// turn. Past the recursion limit the chain is climbed in a loop: each widget's
// operation is still called, and where Widget's own version is reached it hands the
// request back and `own` does its part here.
template <typename Call, typename Own>
void passUp(Widget* at, Operation operation, Call call, Own own)
{
    if (!at)
        return;
    if (s_upDepth < c_recursionLimit) {
        ++s_upDepth;
        call(at);
        --s_upDepth;
        return;
    }
    while (at && handedBack(at, operation, [&call, at] { call(at); }))
        at = own(at);
}

// Size options that a walk past the limit worked out bottom up (Widget's own answer
// for each widget), valid during one outermost layout pass or size-options request.
std::unordered_map<Widget const*, SizeOptions> s_measured;
int s_measureRuns = 0;

void beginMeasuring()
{
    ++s_measureRuns;
}

void endMeasuring()
{
    if (--s_measureRuns == 0 && !s_measured.empty())
        s_measured.clear();
}

// Layout and repaint requests that adding children made (childAdded), in the order
// they were first made. They run together before anything can see their result: a
// geometry query, an event, an explicit layout, the event loop's turn (runPendingLayouts).
// A destroyed widget clears its entry. While a DeferredLayout exists they wait for it.
int s_deferredLayoutScopes = 0;
std::vector<Widget*> s_pendingLayouts;
std::vector<Widget*> s_pendingRepaints;
bool s_runningPending = false;
int s_constructing = 0;

// While a paint event goes through a window that paints only what shows.
bool s_paintOnlyWhatShows = false;

// A saturated int: sums of many sizes are made in 64 bits.
int saturated(std::int64_t value)
{
    return int(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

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

// The dispatcher's own steps for one widget, before and after its children.
inline void Widget::ownStepsBefore(Event& e)
{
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
}

inline void Widget::ownStepsAfter(Event& e)
{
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

// The walks over a tree that must not recurse once per level, and the pending layout
// and repaint requests.
class WidgetTree
{
public:
    enum Kind { Layout, Repaint };

    // Lays out the children of `top`, and theirs, in the order the recursive
    // definition does (a child is placed, then its subtree is laid out, then the next
    // child is placed), with a stack of its own instead of the call stack.
    static void layOut(Widget& top)
    {
        struct Level
        {
            Widget* widget;
            std::size_t base;
            std::size_t count;
            std::size_t next;
            std::int64_t position;
            bool inOrder;
        };
        beginMeasuring();
        // Passes nest (a layout can be asked for while one runs): each uses the levels
        // above the ones it found, and the storage stays for the next pass.
        static std::vector<Level> levels;
        std::size_t const bottom = levels.size();
        auto enter = [](Widget& widget) {
            if (s_recordLayouts)
                s_laidOut.insert(&widget);
            if (widget.children().empty())
                return;
            std::size_t const base = widget.shareOut();
            levels.push_back({&widget, base, s_layoutStack.size() - base, 0, widget.m_margin.get(), widget.m_spacing.get() >= 0});
        };
        enter(top);
        while (levels.size() > bottom) {
            Level& level = levels.back();
            Widget& widget = *level.widget;
            if (level.next == level.count || level.next >= widget.children().size()) {
                widget.m_childrenInOrder = level.inOrder;
                s_layoutStack.resize(level.base);
                levels.pop_back();
                continue;
            }
            // Place the next child; its own layout runs before the one after it.
            std::size_t const i = level.next++;
            details::prefetchAhead(widget.children(), i, level.count);
            std::int64_t const size = s_layoutStack[level.base + i].size;
            std::int64_t const position = level.position;
            level.position = position + size + widget.m_spacing.get();
            level.inOrder = level.inOrder && size >= 0;
            Widget* const child = arrangedWidget(widget.children()[i]);
            if (!child)
                continue;
            int const margin = widget.m_margin.get();
            int const cross = saturated(std::int64_t(widget.m_layoutPolicy == LayoutVertical ? widget.width() : widget.height())
                                        - 2 * std::int64_t(margin));
            if (widget.m_layoutPolicy == LayoutVertical)
                child->place(margin, saturated(position), cross, saturated(size));
            else
                child->place(saturated(position), margin, saturated(size), cross);
            // The child's own layout: its updateLayout(), which hands the box layout
            // back to this loop unless the child arranges its children its own way.
            // Either may move `levels`: `level` is not used after this.
            if (handedBack(child, Operation::UpdateLayout, [child] { child->updateLayout(); }))
                enter(*child);
        }
        endMeasuring();
    }

    // Measures every widget of the subtree under `top`, children before parents, so
    // that the recursive measuring that follows finds each result and goes no deeper.
    static void measureBottomUp(Widget& top)
    {
        std::vector<std::pair<Widget*, std::size_t>> stack{{&top, 0}};
        while (!stack.empty()) {
            auto& [widget, next] = stack.back();
            if (next < widget->children().size()) {
                if (Widget* child = arrangedWidget(widget->children()[next++]))
                    stack.emplace_back(child, 0);
                continue;
            }
            Widget* const done = widget;
            stack.pop_back();
            if (done->children().empty() || s_measured.count(done))
                continue;
            int const depth = s_measureDepth;
            s_measureDepth = 0;
            SizeOptions options;
            done->Widget::sizeOptions(options); // what the cache stands for: Widget's own answer
            s_measureDepth = depth;
            s_measured.emplace(done, options);
        }
    }

    // Delivers `e` to the subtree under `top` (whose own first steps are done) with a
    // stack of its own. Each widget's virtual event() is still called: Widget's own
    // version, named as the probe, runs the widget's first steps and hands its children
    // back to this loop. Returns whether a widget accepted the event.
    static bool deliverDeep(Widget& top, Event& e)
    {
        std::vector<std::pair<Widget*, std::size_t>> stack{{&top, 0}};
        while (!stack.empty()) {
            Widget* const widget = stack.back().first;
            std::size_t const next = stack.back().second;
            if (next >= widget->children().size()) {
                stack.pop_back();
                if (stack.empty())
                    return false;
                widget->ownStepsAfter(e);
                if (e.accepted())
                    return true;
                continue;
            }
            ++stack.back().second;
            Widget* const child = asWidget(widget->children()[next]);
            if (!child)
                continue;
            if (e.type == Paint) {
                std::size_t at = next;
                bool const skip = WidgetTree::skipsInPaint(*widget, *child, at);
                stack.back().second = at + 1;
                if (skip)
                    continue;
            }
            if (handedBack(child, Operation::Event, [child, &e] { child->event(e); }))
                stack.emplace_back(child, 0);
            else if (e.accepted())
                return true;
        }
        return false;
    }

    // Whether the paint walk passes over `child` (the child at `index` of `parent`):
    // overlays, painted from the top afterwards, and where the window asked for it,
    // widgets with empty views. After a child that a layout placed past the parent's
    // far edge, `index` moves to the last child: every later one lies further out.
    static bool skipsInPaint(Widget& parent, Widget& child, std::size_t& index)
    {
        if (child.m_overlay)
            return true;
        if (!s_paintOnlyWhatShows || (child.m_target.width > 0 && child.m_target.height > 0))
            return false;
        if (parent.m_childrenInOrder && parent.m_targetScale == 1.0f && !child.m_clippedView) {
            bool const vertical = parent.m_layoutPolicy == LayoutVertical;
            int const start = vertical ? child.m_y : child.m_x;
            int const extent = vertical ? parent.m_target.height : parent.m_target.width;
            if (start >= extent - 1)
                index = parent.children().size() - 1;
        }
        return true;
    }

    static void note(Widget& widget, Kind kind)
    {
        std::vector<Widget*>& list = kind == Layout ? s_pendingLayouts : s_pendingRepaints;
        int& slot = kind == Layout ? widget.m_layoutNote : widget.m_repaintNote;
        if (slot < 0) {
            slot = int(list.size());
            list.push_back(&widget);
        }
        details::g_layoutPending = true;
    }

    static void forgetPending(Widget& widget)
    {
        for (Kind kind : {Layout, Repaint}) {
            std::vector<Widget*>& list = kind == Layout ? s_pendingLayouts : s_pendingRepaints;
            int const slot = kind == Layout ? widget.m_layoutNote : widget.m_repaintNote;
            if (slot >= 0 && std::size_t(slot) < list.size() && list[std::size_t(slot)] == &widget)
                list[std::size_t(slot)] = nullptr;
        }
    }

    // Runs the noted requests: every noted layout that no other noted layout covers
    // (a layout pass over an ancestor lays out the whole subtree, overlays excepted),
    // in the order they were first noted; then likewise the repaints, a repaint of an
    // ancestor covering the widget's area.
    static void runPending()
    {
        s_runningPending = true;
        while (details::g_layoutPending) {
            details::g_layoutPending = false;
            std::vector<Widget*> layouts;
            std::vector<Widget*> repaints;
            layouts.swap(s_pendingLayouts);
            repaints.swap(s_pendingRepaints);
            for (Kind kind : {Layout, Repaint}) {
                std::vector<Widget*>& list = kind == Layout ? layouts : repaints;
                s_covered.clear();
                std::vector<Widget*> uncovered;
                std::vector<Widget*> coveredOnes;
                for (Widget* widget : list) {
                    if (widget)
                        (covered(*widget, kind) ? coveredOnes : uncovered).push_back(widget);
                }
                for (Widget* widget : list) {
                    if (widget)
                        (kind == Layout ? widget->m_layoutNote : widget->m_repaintNote) = -1;
                }
                if (kind == Repaint) {
                    for (Widget* widget : uncovered)
                        widget->repaint();
                    continue;
                }
                // A widget that arranges its children its own way may leave a noted
                // descendant alone: that one is laid out by itself afterwards. Only
                // then is it worth recording the widgets each pass reaches.
                s_recordLayouts = !coveredOnes.empty();
                for (Widget* widget : uncovered)
                    widget->updateLayout();
                s_recordLayouts = false;
                for (Widget* widget : coveredOnes) {
                    if (!s_laidOut.count(widget))
                        widget->updateLayout();
                }
                s_laidOut.clear();
            }
        }
        s_runningPending = false;
    }

private:
    // Whether a noted proper ancestor's request reaches `widget`: the path up to it
    // holds no overlay. Answers are kept per widget for the pass, so the requests of a
    // whole tree cost one visit of each widget on their paths.
    static bool covered(Widget& widget, Kind kind)
    {
        auto noted = [kind](Widget& w) { return (kind == Layout ? w.m_layoutNote : w.m_repaintNote) >= 0; };
        static std::vector<Widget*> path;
        path.clear();
        bool result = false;
        for (Widget* at = &widget;;) {
            if (auto const known = s_covered.find(at); known != s_covered.end()) {
                result = known->second;
                break;
            }
            path.push_back(at);
            Widget* const up = at->parentWidget();
            if (at->m_overlay || !up) {
                result = false;
                break;
            }
            if (noted(*up)) {
                result = true;
                break;
            }
            at = up;
        }
        for (Widget* w : path)
            s_covered.emplace(w, result);
        return result;
    }

    static std::unordered_map<Widget*, bool> s_covered;
    // While the noted layouts run: every widget the box layout laid out.
    static bool s_recordLayouts;
    static std::unordered_set<Widget*> s_laidOut;
};

std::unordered_map<Widget*, bool> WidgetTree::s_covered;
bool WidgetTree::s_recordLayouts = false;
std::unordered_set<Widget*> WidgetTree::s_laidOut;

namespace details {
bool g_layoutPending = false;
} // namespace details

Widget::Widget(Widget* parent, char const* name, LayoutPolicy policy, int x, int y, int width, int height)
    : Inherit<Object, Widget>(parent, name) // the object tree appends us to the parent
    , m_target{nullptr, 0, 0, 0, 0}
    , m_x(0)
    , m_y(0)
    , m_worldX(0)
    , m_worldY(0)
    , m_width(0)
    , m_height(0)
    , m_pressed(false)
    , m_hovered(false)
    , m_layoutPolicy(policy)
    , m_targetScale(parent ? parent->m_targetScale : 1.0f)
{
    m_scale.set(1.0f);
    // Nobody listens yet.
    m_margin.setValue(5);
    m_spacing.setValue(5);
    m_backgroundColour.setValue(0xF0F0F0u);
    // Without running requests still pending: a widget without children has nothing
    // to lay out, and building a tree one widget after another stays linear.
    ++s_constructing;
    place(x, y, width, height);
    --s_constructing;
    // No flags yet.
    m_flags.setValue(NoWidgetFlags);
    // Last, so that the parent's re-layout sees this widget complete.
    if (parent) {
        parent->m_childrenInOrder = false;
        parent->childAdded(this);
    }
}

Widget::~Widget()
{
    WidgetTree::forgetPending(*this);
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
    settleLayout();
    if (Widget* parent = parentWidget())
        parent->m_childrenInOrder = false; // placed by hand
    place(x, y, width, height);
    updateLayout();
}

void Widget::place(int x, int y, int width, int height)
{
    m_x = x;
    m_y = y;
    m_width = width;
    m_height = height;
    m_worldX = x;
    m_worldY = y;
    if (Widget* parent = parentWidget()) {
        m_worldX = saturated(std::int64_t(m_worldX) + parent->m_worldX);
        m_worldY = saturated(std::int64_t(m_worldY) + parent->m_worldY);
        updateTarget();
    }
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
        int const baseX = m_overlay ? 0 : saturated(std::int64_t(m_worldX) - m_x);
        int const baseY = m_overlay ? 0 : saturated(std::int64_t(m_worldY) - m_y);
        left = saturated(std::int64_t(device(m_worldX)) - device(baseX));
        top = saturated(std::int64_t(device(m_worldY)) - device(baseY));
        width = saturated(std::int64_t(device(saturated(std::int64_t(m_worldX) + m_width))) - device(m_worldX));
        height = saturated(std::int64_t(device(saturated(std::int64_t(m_worldY) + m_height))) - device(m_worldY));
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
    if (!(x > m_worldX && y > m_worldY && x < std::int64_t(m_worldX) + width() && y < std::int64_t(m_worldY) + height()))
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
    settleLayout();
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
    settleLayout();
    // The whole subtree, with a stack of its own: trees may be deeper than the call stack.
    std::vector<Widget*> stack{this};
    while (!stack.empty()) {
        Widget* const widget = stack.back();
        stack.pop_back();
        widget->m_targetScale = scale;
        for (Object* object : widget->children()) {
            if (Widget* child = asWidget(object))
                stack.push_back(child);
        }
    }
}

void Widget::setOverlay(bool overlay)
{
    if (overlay == m_overlay)
        return;
    settleLayout();
    if (Widget* parent = parentWidget())
        parent->m_childrenInOrder = false;
    m_overlay = overlay;
    s_overlayCount += overlay ? 1 : -1;
    updateTarget();
    updateLayout();
}

// --- requests ------------------------------------------------------------------------

// Adding a child asks for a layout pass over the parent's parent (or the parent at the
// top) and a repaint of the parent. Both are noted, not run: adding n children one by
// one would otherwise lay out and measure all siblings n times. The notes run in one
// go before anything can see their result (WidgetTree::runPending), with the geometry
// and repaints that running each of them at once would have left after the last one.
void Widget::childAdded(Object*)
{
    Widget* const parent = parentWidget();
    WidgetTree::note(parent ? *parent : *this, WidgetTree::Layout);
    WidgetTree::note(*this, WidgetTree::Repaint);
}

DeferredLayout::DeferredLayout()
{
    ++s_deferredLayoutScopes;
}

DeferredLayout::~DeferredLayout()
{
    if (--s_deferredLayoutScopes == 0)
        runPendingLayouts();
}

void paintOnlyWhatShows(Widget& widget, bool enabled)
{
    Widget* top = &widget;
    while (Widget* up = top->parentWidget())
        top = up;
    top->m_paintsOnlyWhatShows = enabled;
}

bool paintsOnlyWhatShows(Widget const& widget)
{
    Widget const* top = &widget;
    while (Widget const* up = top->parentWidget())
        top = up;
    return top->m_paintsOnlyWhatShows;
}

void runPendingLayouts()
{
    if (s_deferredLayoutScopes == 0 && s_constructing == 0 && !s_runningPending)
        WidgetTree::runPending();
}

void Widget::repaint()
{
    Rectangle rect{0, 0, width(), height()};
    update(rect);
}

// The requests below travel to the top. Each is split into the widget's own part
// (`own`: what Widget's version does at one level, returning the next widget up, or
// null once it did the top's part) and the call of the next widget's operation.
void Widget::update(Rectangle& rect)
{
    if (handsBack(this, Operation::Update))
        return;
    auto own = [&rect](Widget* at) -> Widget* {
        Widget* const parent = at->parentWidget();
        if (!parent) {
            if (at->m_host)
                at->m_host->invalidate(rect);
            return nullptr;
        }
        rect.x = saturated(std::int64_t(rect.x) + at->m_x);
        rect.y = saturated(std::int64_t(rect.y) + at->m_y);
        return parent;
    };
    passUp(own(this), Operation::Update, [&rect](Widget* at) { at->update(rect); }, own);
}

Rectangle Widget::worldGeometry()
{
    if (handsBack(this, Operation::WorldGeometry))
        return {0, 0, 0, 0};
    settleLayout();
    std::int64_t x = 0, y = 0;
    auto own = [&x, &y](Widget* at) -> Widget* {
        x += at->m_x;
        y += at->m_y;
        return ObjectPtrCast<Widget>(at->parent());
    };
    auto ask = [&x, &y](Widget* at) {
        Rectangle const answer = at->worldGeometry();
        x += answer.x;
        y += answer.y;
    };
    passUp(own(this), Operation::WorldGeometry, ask, own);
    return {saturated(x), saturated(y), 0, 0};
}

void Widget::setWorldGeometry(Rectangle rect)
{
    if (handsBack(this, Operation::SetWorldGeometry))
        return;
    auto own = [](Widget* at) { return ObjectPtrCast<Widget>(at->parent()); };
    passUp(own(this), Operation::SetWorldGeometry, [rect](Widget* at) { at->setWorldGeometry(rect); }, own);
}

void Widget::setNewSize(int width, int height)
{
    if (handsBack(this, Operation::SetNewSize))
        return;
    settleLayout();
    auto own = [width, height](Widget* at) {
        Widget* const up = ObjectPtrCast<Widget>(at->parent());
        if (!up)
            at->resizeAtTop(width, height);
        return up;
    };
    passUp(own(this), Operation::SetNewSize, [width, height](Widget* at) { at->setNewSize(width, height); }, own);
}

void Widget::resizeAtTop(int width, int height)
{
    if (m_host) {
        m_host->resize(width, height);
        return;
    }
    // The first size asked of a parentless widget shows it, where the platform can
    // make windows; the new window lays the tree out itself.
    if (WindowHost::Factory const makeWindow = WindowHost::factory()) {
        if (makeWindow(*this, width, height, nullptr))
            return;
    }
    updateLayout();
}

unsigned long Widget::startTimer(int interval)
{
    if (handsBack(this, Operation::StartTimer))
        return 0;
    unsigned long id = 0;
    auto own = [interval, &id](Widget* at) {
        Widget* const up = at->parentWidget();
        if (!up)
            id = at->m_host ? at->m_host->startTimer(interval) : 0;
        return up;
    };
    passUp(own(this), Operation::StartTimer, [interval, &id](Widget* at) { id = at->startTimer(interval); }, own);
    return id;
}

void Widget::killTimer(unsigned long id)
{
    if (handsBack(this, Operation::KillTimer))
        return;
    auto own = [id](Widget* at) {
        Widget* const up = at->parentWidget();
        if (up)
            return up;
        if (at->m_host) {
            at->m_host->killTimer(id);
        } else if (Object* object = at->parent()) {
            // The parent is being destroyed (its widget part is gone, its children go
            // now): the request skips it and goes to the top of the tree, where the
            // window still runs the timer unless it is going too.
            while (object->parent())
                object = object->parent();
            if (Widget* const top = asWidget(object))
                top->killTimer(id);
        }
        return up;
    };
    passUp(own(this), Operation::KillTimer, [id](Widget* at) { at->killTimer(id); }, own);
}

void Widget::delayDelete()
{
    auto& deferred = deferredDeletions();
    if (std::find(deferred.begin(), deferred.end(), this) == deferred.end())
        deferred.push_back(this);
}

bool isDeliveringEvent()
{
    return s_topLevelDeliveries > 0;
}

void runDeferredDeletions()
{
    // Never while an event is being delivered to a top-level widget: a handler that
    // opens a window (whose first size event ends with this call) must not lose the
    // widget it runs in. The call after the outer event runs them.
    if (s_topLevelDeliveries > 0) {
        runPendingLayouts();
        return;
    }
    // One at a time: a destructor may take queued descendants off the list.
    auto& deferred = deferredDeletions();
    while (!deferred.empty()) {
        Widget* const widget = deferred.front();
        deferred.erase(deferred.begin());
        delete widget;
    }
    runPendingLayouts();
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
    // Worked out already by a walk below the recursion limit, in this pass.
    if (!s_measured.empty()) {
        auto const found = s_measured.find(this);
        if (found != s_measured.end()) {
            options = found->second;
            return;
        }
    }
    // A childless widget.
    std::size_t const n = children().size();
    if (n == 0) {
        options = {0, 0, 256, 256, c_noSizeLimit, c_noSizeLimit};
        return;
    }
    beginMeasuring();
    ++s_measureDepth;

    // Sum along the main axis; along the cross axis the largest minimum, the
    // average preferred size and the smallest maximum. Sums in 64 bits: tens of
    // thousands of unlimited maxima exceed an int.
    bool const vertical = m_layoutPolicy == LayoutVertical;
    std::int64_t mainMin = 0, mainPreferred = 0, mainMax = 0;
    std::int64_t crossMin = 0, crossPreferred = 0, crossMax = c_noSizeLimit;
    std::size_t at = 0;
    for (Object* object : children()) {
        details::prefetchAhead(children(), at++, n);
        Widget* const child = arrangedWidget(object);
        if (!child)
            continue;
        if (s_measureDepth >= c_recursionLimit)
            WidgetTree::measureBottomUp(*child);
        SizeOptions o;
        child->sizeOptions(o);
        mainMin += vertical ? o.minHeight : o.minWidth;
        mainPreferred += vertical ? o.preferredHeight : o.preferredWidth;
        mainMax += vertical ? o.maxHeight : o.maxWidth;
        crossMin = std::max<std::int64_t>(crossMin, vertical ? o.minWidth : o.minHeight);
        crossPreferred += vertical ? o.preferredWidth : o.preferredHeight;
        crossMax = std::min<std::int64_t>(crossMax, vertical ? o.maxWidth : o.maxHeight);
    }
    --s_measureDepth;
    endMeasuring();

    // Average, then margins and spacing.
    std::int64_t const margin = m_margin.get();
    std::int64_t const overhead = (std::int64_t(n) - 1) * m_spacing.get() + 2 * margin;
    crossPreferred /= std::int64_t(n);
    crossMin += 2 * margin;
    crossPreferred += 2 * margin;
    crossMax += 2 * margin;
    mainMin += overhead;
    mainPreferred += overhead;
    mainMax += overhead;

    std::int64_t minWidth = vertical ? crossMin : mainMin;
    std::int64_t minHeight = vertical ? mainMin : crossMin;
    std::int64_t preferredWidth = vertical ? crossPreferred : mainPreferred;
    std::int64_t preferredHeight = vertical ? mainPreferred : crossPreferred;
    std::int64_t maxWidth = vertical ? crossMax : mainMax;
    std::int64_t maxHeight = vertical ? mainMax : crossMax;

    // Repair contradictions.
    if (maxHeight < minHeight)
        maxHeight = minHeight = (minHeight + maxHeight) / 2;
    if (maxWidth < minWidth)
        maxWidth = minWidth = (minWidth + maxWidth) / 2;
    preferredHeight = std::min(std::max(preferredHeight, minHeight), maxHeight);
    preferredWidth = std::min(std::max(preferredWidth, minWidth), maxWidth);
    options = {saturated(minWidth), saturated(minHeight), saturated(preferredWidth),
               saturated(preferredHeight), saturated(maxWidth), saturated(maxHeight)};
}

void Widget::updateLayout()
{
    if (handsBack(this, Operation::UpdateLayout))
        return;
    settleLayout();
    WidgetTree::layOut(*this);
}

// Measures and shares out this widget's main axis among its children: one slot each
// on top of the slot stack, sizes in 64 bits. Returns the slot stack's size before.
std::size_t Widget::shareOut()
{
    // A childless widget.
    std::size_t const n = children().size();
    std::size_t const base = s_layoutStack.size();
    if (n == 0)
        return base;

    bool const vertical = m_layoutPolicy == LayoutVertical;
    s_layoutStack.resize(base + n);
    auto slot = [base](std::size_t i) -> LayoutSlot& { return s_layoutStack[base + i]; };
    auto mainMin = [vertical](SizeOptions const& o) { return vertical ? o.minHeight : o.minWidth; };
    auto mainMax = [vertical](SizeOptions const& o) { return vertical ? o.maxHeight : o.maxWidth; };

    // Every child's options, once, and their sums.
    std::int64_t sumMin = 0, sumPreferred = 0, sumMax = 0;
    for (std::size_t i = 0; i < n; ++i) {
        details::prefetchAhead(children(), i, n);
        SizeOptions options{0, 0, 0, 0, 0, 0};
        if (Widget* child = arrangedWidget(children()[i]))
            child->sizeOptions(options);
        LayoutSlot& s = slot(i);
        s.options = options;
        s.size = vertical ? options.preferredHeight : options.preferredWidth;
        s.fixed = false;
        sumMin += mainMin(options);
        sumPreferred += s.size;
        sumMax += mainMax(options);
    }

    // The space to share.
    std::int64_t const count = std::int64_t(n);
    std::int64_t const overhead = (count - 1) * m_spacing.get() + 2 * std::int64_t(m_margin.get());
    std::int64_t available = vertical ? height() : width();
    available = std::min(available, sumMax);
    available = std::max(available, sumMin);
    available = std::max(available, overhead);
    std::int64_t const share = available - overhead;

    // Hand out the surplus or shortage in equal shares until what is left is no
    // more than one pixel per free child.
    std::int64_t excess = share - sumPreferred;
    std::int64_t fixedCount = 0;
    while ((excess < 0 ? -excess : excess) > count - fixedCount) {
        std::int64_t const q = excess / (count - fixedCount);
        for (std::size_t i = 0; i < n; ++i) {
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
        if (fixedCount == count)
            break;
        std::int64_t sum = 0;
        for (std::size_t i = 0; i < n; ++i)
            sum += slot(i).size;
        excess = share - sum;
    }
    return base;
}

// --- events --------------------------------------------------------------------------

void Widget::event(Event& e)
{
    // Deliveries to top-level widgets in progress (runDeferredDeletions waits for them).
    struct TopLevelDelivery
    {
        bool counted;
        explicit TopLevelDelivery(bool topLevel) : counted(topLevel) { s_topLevelDeliveries += counted ? 1 : 0; }
        ~TopLevelDelivery() { s_topLevelDeliveries -= counted ? 1 : 0; }
    } const delivery(!parent());
    // Past the recursion limit the walk (deliverDeep) asks for this widget's own steps
    // only and delivers to its children itself.
    if (handsBack(this, Operation::Event)) {
        e.accepted() = false;
        ownStepsBefore(e);
        return;
    }
    settleLayout();

    // Not accepted until a widget takes it.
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

    // Broadcast types: this widget first.
    ownStepsBefore(e);

    // A paint event from the window (the outermost delivery) follows its setting.
    bool const outermost = s_eventDepth == 0;
    if (outermost)
        s_paintOnlyWhatShows = m_paintsOnlyWhatShows;

    // The children, in order, until one accepts. Overlays are painted last, from
    // the top (below). The list is re-read each time: a handler may change it.
    if (children().empty()) {
        // nothing to deliver to
    } else if (s_eventDepth >= c_recursionLimit) {
        if (WidgetTree::deliverDeep(*this, e))
            return;
    } else {
        ++s_eventDepth;
        bool accepted = false;
        for (std::size_t i = 0; i < children().size() && !accepted; ++i) {
            Widget* const child = asWidget(children()[i]);
            if (!child || (e.type == Paint && WidgetTree::skipsInPaint(*this, *child, i)))
                continue;
            child->event(e);
            accepted = e.accepted();
        }
        --s_eventDepth;
        if (accepted) {
            if (outermost)
                s_paintOnlyWhatShows = false;
            return;
        }
    }

    // Input: this widget after its children.
    ownStepsAfter(e);
    if (outermost)
        s_paintOnlyWhatShows = false;
}

void Widget::dispatchMouse(MouseEvent& e)
{
    // Strict hit test in top-level coordinates: the first column and row are out.
    bool const inside = containsPoint(e.x, e.y);

    // Enter and leave.
    if (m_hovered && !inside) {
        mouseLeaveEvent(e);
        m_hovered = false;
    } else if (!m_hovered && inside) {
        mouseEnterEvent(e);
        m_hovered = true;
    }

    // Outside and not captured: not for this widget.
    if (!inside && !m_pressed)
        return;

    // Widget coordinates.
    e.x -= m_worldX;
    e.oldX -= m_worldX;
    e.y -= m_worldY;
    e.oldY -= m_worldY;

    // A press inside starts the capture; releasing every button ends it.
    if (e.oldButtons == 0 && e.buttons != 0) {
        m_pressed = true;
        if (acceptsFocus())
            details::focusOnPress(*this);
    }
    if (e.buttons == 0)
        m_pressed = false;

    // The widget itself, then back to top-level coordinates.
    mouseEvent(e);
    e.x += m_worldX;
    e.oldX += m_worldX;
    e.y += m_worldY;
    e.oldY += m_worldY;
}

void Widget::paintOverlays(Event& e)
{
    // Pre-order, like the main walk; an overlay paints itself and its subtree, as part
    // of this delivery.
    ++s_eventDepth;
    std::vector<std::pair<Widget*, std::size_t>> stack{{this, 0}};
    while (!stack.empty()) {
        auto& [widget, next] = stack.back();
        if (next >= widget->children().size()) {
            stack.pop_back();
            continue;
        }
        Widget* const child = asWidget(widget->children()[next++]);
        if (!child)
            continue;
        if (child->m_overlay)
            child->event(e);
        stack.emplace_back(child, 0);
    }
    --s_eventDepth;
}

} // namespace Tavo
