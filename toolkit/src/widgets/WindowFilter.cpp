#include "widgets/WindowFilter.h"

#include "widgets/Widget.h"

#include <algorithm>
#include <vector>

namespace Tavo {

namespace {

struct Installed
{
    Widget* topLevel;
    WindowFilter* filter;
    FilterOrder order;
};

// Few windows, few filters: a flat list kept sorted by order (stable, so filters of
// one order run in the order they were installed).
std::vector<Installed> s_installed;
// While a filter delivers to its own window unfiltered.
Widget* s_unfiltered = nullptr;

} // namespace

WindowFilter::~WindowFilter()
{
    s_installed.erase(std::remove_if(s_installed.begin(), s_installed.end(),
                                     [this](Installed const& i) { return i.filter == this; }),
                      s_installed.end());
}

void installWindowFilter(Widget& topLevel, WindowFilter& filter, FilterOrder order)
{
    if (hasWindowFilter(topLevel, filter))
        return;
    auto const at = std::upper_bound(s_installed.begin(), s_installed.end(), order,
                                     [](FilterOrder o, Installed const& i) { return o < i.order; });
    s_installed.insert(at, Installed{&topLevel, &filter, order});
}

void removeWindowFilter(Widget& topLevel, WindowFilter& filter)
{
    s_installed.erase(std::remove_if(s_installed.begin(), s_installed.end(),
                                     [&](Installed const& i) { return i.topLevel == &topLevel && i.filter == &filter; }),
                      s_installed.end());
}

bool hasWindowFilter(Widget& topLevel, WindowFilter& filter)
{
    return std::any_of(s_installed.begin(), s_installed.end(),
                       [&](Installed const& i) { return i.topLevel == &topLevel && i.filter == &filter; });
}

Widget& topLevelOf(Widget& widget)
{
    Widget* top = &widget;
    while (Widget* up = top->parentWidget())
        top = up;
    return *top;
}

void deliverUnfiltered(Widget& topLevel, Event& e)
{
    Widget* const saved = s_unfiltered;
    s_unfiltered = &topLevel;
    topLevel.event(e);
    s_unfiltered = saved;
}

CloseGuard::CloseGuard(Widget& topLevel, std::function<bool()> mayClose) : m_mayClose(std::move(mayClose))
{
    installWindowFilter(topLevel, *this, FilterOrder::Close);
}

namespace details {

bool windowMayClose(Widget& topLevel)
{
    // A filter may remove filters (a dialog it closes): walk a copy, as for events.
    std::vector<WindowFilter*> filters;
    for (Installed const& i : s_installed) {
        if (i.topLevel == &topLevel)
            filters.push_back(i.filter);
    }
    for (WindowFilter* filter : filters) {
        if (hasWindowFilter(topLevel, *filter) && !filter->closeRequested(topLevel))
            return false;
    }
    return true;
}

bool filterWindowEvent(Widget& topLevel, Event& e)
{
    if (s_installed.empty() || s_unfiltered == &topLevel)
        return false;
    // A filter may install or remove filters (a popup closing): walk a copy, and skip
    // the ones removed meanwhile.
    std::vector<WindowFilter*> filters;
    for (Installed const& i : s_installed) {
        if (i.topLevel == &topLevel)
            filters.push_back(i.filter);
    }
    for (WindowFilter* filter : filters) {
        if (!hasWindowFilter(topLevel, *filter))
            continue;
        e.accepted() = false;
        if (filter->filterEvent(topLevel, e))
            return true;
    }
    e.accepted() = false;
    return false;
}

void windowDetached(Widget& topLevel)
{
    std::vector<WindowFilter*> filters;
    for (Installed const& i : s_installed) {
        if (i.topLevel == &topLevel)
            filters.push_back(i.filter);
    }
    if (filters.empty())
        return;
    s_installed.erase(std::remove_if(s_installed.begin(), s_installed.end(),
                                     [&](Installed const& i) { return i.topLevel == &topLevel; }),
                      s_installed.end());
    for (WindowFilter* filter : filters)
        filter->windowClosed(topLevel);
}

void widgetGone(Widget& widget)
{
    if (s_installed.empty())
        return;
    if (!widget.parentWidget())
        windowDetached(widget);
    std::vector<WindowFilter*> filters;
    for (Installed const& i : s_installed) {
        if (std::find(filters.begin(), filters.end(), i.filter) == filters.end())
            filters.push_back(i.filter);
    }
    for (WindowFilter* filter : filters) {
        bool const installed = std::any_of(s_installed.begin(), s_installed.end(),
                                           [filter](Installed const& i) { return i.filter == filter; });
        if (installed)
            filter->widgetDestroyed(widget);
    }
}

} // namespace details

} // namespace Tavo
