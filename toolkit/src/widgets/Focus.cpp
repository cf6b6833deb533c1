#include "widgets/Focus.h"

#include "widgets/Event.h"
#include "widgets/KeyCodes.h"
#include "widgets/Widget.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace Tavo {

namespace {

// One record per window that enabled the layer. Few windows exist, so a list is
// searched; it is empty in programs that never enable the layer.
struct FocusScope
{
    Widget* top;
    Widget* focus;
    bool modern = false; // the window turned the modern options on
};

std::vector<FocusScope>& scopes()
{
    static std::vector<FocusScope> list;
    return list;
}

Widget& topLevelOf(Widget& widget)
{
    Widget* top = &widget;
    while (Widget* up = top->parentWidget())
        top = up;
    return *top;
}

FocusScope* scopeOf(Widget& widget)
{
    if (scopes().empty())
        return nullptr;
    Widget* const top = &topLevelOf(widget);
    for (FocusScope& scope : scopes()) {
        if (scope.top == top)
            return &scope;
    }
    return nullptr;
}

void changeFocus(FocusScope& scope, Widget* widget)
{
    Widget* const old = scope.focus;
    if (old == widget)
        return;
    scope.focus = widget;
    // The handlers may repaint and set properties, but never destroy: the record is
    // re-read by the caller when it needs it.
    if (old)
        old->focusChanged(false);
    if (widget) {
        widget->focusChanged(true);
        for (Widget* up = widget->parentWidget(); up; up = up->parentWidget())
            up->descendantFocused(*widget);
    }
}

// Offers the widgets under `widget` to `visit` in tree order (pre-order), with a stack
// of its own (trees may be deeper than the call stack). `visit` answers whether to go
// into the widget's children, pass over them, or stop; returns the widget it stopped at.
enum class Visit { Enter, PassOver, Stop };
template <typename Visitor>
Widget* visitInTreeOrder(Widget& widget, Visitor visit)
{
    std::vector<std::pair<Widget*, std::size_t>> stack{{&widget, 0}};
    while (!stack.empty()) {
        auto& [parent, next] = stack.back();
        if (next >= parent->children().size()) {
            stack.pop_back();
            continue;
        }
        Object* const object = parent->children()[next++];
        if (!object || !object->isCheck(Widget::staticTypeId()))
            continue;
        Widget& child = *static_cast<Widget*>(object);
        Visit const answer = visit(child);
        if (answer == Visit::Stop)
            return &child;
        if (answer == Visit::Enter)
            stack.emplace_back(&child, 0);
    }
    return nullptr;
}

// Widgets that take the focus, in tree order, skipping drop-downs and widgets that
// show nothing.
void collectFocusable(Widget& widget, std::vector<Widget*>& out)
{
    visitInTreeOrder(widget, [&out](Widget& child) {
        if (child.isOverlay())
            return Visit::PassOver;
        if (child.acceptsFocus() && child.width() > 0 && child.height() > 0)
            out.push_back(&child);
        return Visit::Enter;
    });
}

Widget* findDefaultWidget(Widget& widget)
{
    return visitInTreeOrder(widget, [](Widget& child) { return child.isDefaultWidget() ? Visit::Stop : Visit::Enter; });
}

} // namespace

void enableKeyboardFocus(Widget& widget, bool enabled)
{
    Widget* const top = &topLevelOf(widget);
    FocusScope* const scope = scopeOf(*top);
    if (enabled) {
        if (!scope)
            scopes().push_back({top, nullptr});
        return;
    }
    if (!scope)
        return;
    changeFocus(*scope, nullptr);
    auto& list = scopes();
    list.erase(std::remove_if(list.begin(), list.end(), [top](FocusScope const& s) { return s.top == top; }),
        list.end());
}

bool isKeyboardFocusEnabled(Widget& widget)
{
    return scopeOf(widget) != nullptr;
}

Widget* focusWidget(Widget& widget)
{
    FocusScope const* const scope = scopeOf(widget);
    return scope ? scope->focus : nullptr;
}

bool setFocus(Widget& widget)
{
    FocusScope* const scope = scopeOf(widget);
    if (!scope || !widget.acceptsFocus())
        return false;
    changeFocus(*scope, &widget);
    return true;
}

void clearFocus(Widget& widget)
{
    if (FocusScope* const scope = scopeOf(widget))
        changeFocus(*scope, nullptr);
}

bool moveFocus(Widget& widget, bool forward)
{
    FocusScope* const scope = scopeOf(widget);
    if (!scope)
        return false;
    std::vector<Widget*> chain;
    collectFocusable(*scope->top, chain);
    if (chain.empty())
        return false;
    auto const at = std::find(chain.begin(), chain.end(), scope->focus);
    std::size_t next;
    if (at == chain.end())
        next = forward ? 0 : chain.size() - 1;
    else {
        std::size_t const i = std::size_t(at - chain.begin());
        next = forward ? (i + 1) % chain.size() : (i + chain.size() - 1) % chain.size();
    }
    changeFocus(*scope, chain[next]);
    return true;
}

namespace details {

bool deliverFocusedKey(Widget& topLevel, KeyEvent& e)
{
    FocusScope* const scope = scopeOf(topLevel);
    if (!scope)
        return false;

    // Tab moves the focus, with or without one; the key goes nowhere else. A
    // focused widget that types Tab keeps a plain Tab (and Return); Ctrl+Tab and
    // Shift+Tab still move on.
    bool const backTab = e.key == KeyCode::BackTab || (e.key == KeyCode::Tab && (e.modifiers & ShiftModifier));
    bool const typed = scope->focus && scope->focus->takesTabAndReturn() && !(e.modifiers & ControlModifier);
    if ((e.key == KeyCode::Tab && !backTab && typed) || ((e.key == KeyCode::Return || e.key == KeyCode::Enter) && typed)) {
        for (Widget* widget = scope->focus; widget && !e.accepted; widget = widget->parentWidget())
            widget->keyEvent(e);
        return true;
    }
    if (e.key == KeyCode::Tab || backTab) {
        if (!e.released)
            moveFocus(topLevel, !backTab);
        e.accepted = true;
        return true;
    }

    // Return activates the default widget, wherever the focus is.
    if (!e.released && (e.key == KeyCode::Return || e.key == KeyCode::Enter)) {
        if (Widget* const defaultWidget = findDefaultWidget(topLevel)) {
            if (defaultWidget->activate()) {
                e.accepted = true;
                return true;
            }
        }
    }

    // Without a focus widget the ordinary delivery runs.
    Widget* const focus = scope->focus;
    if (!focus)
        return false;

    // Space activates the focused widget that has an action.
    if (e.key == KeyCode::Space && (e.modifiers & ~ShiftModifier) == 0 && !e.released && focus->activate()) {
        e.accepted = true;
        return true;
    }

    // The focused widget, then its ancestors, until one accepts.
    for (Widget* widget = focus; widget && !e.accepted; widget = widget->parentWidget())
        widget->keyEvent(e);
    return true;
}

namespace {

Widget* asChild(Object* object)
{
    return object && object->isCheck(Widget::staticTypeId()) ? static_cast<Widget*>(object) : nullptr;
}

// Down from `widget`, which holds the point, through the earliest child that holds it.
Widget& deepestAt(Widget& widget, int x, int y)
{
    for (Object* object : widget.children()) {
        Widget* const child = asChild(object);
        if (child && !child->isOverlay() && child->containsPoint(x, y))
            return deepestAt(*child, x, y);
    }
    return widget;
}

// An overlay anywhere under `widget` that holds the point, in tree order.
Widget* overlayAt(Widget& widget, int x, int y)
{
    for (Object* object : widget.children()) {
        Widget* const child = asChild(object);
        if (!child)
            continue;
        if (child->isOverlay() && child->containsPoint(x, y))
            return child;
        if (Widget* const found = overlayAt(*child, x, y))
            return found;
    }
    return nullptr;
}

} // namespace

Widget& widgetAt(Widget& topLevel, int x, int y)
{
    if (Widget* const overlay = overlayAt(topLevel, x, y))
        return deepestAt(*overlay, x, y);
    return deepestAt(topLevel, x, y);
}

bool deliverPointerWheel(Widget& topLevel, WheelEvent& e)
{
    if (!scopeOf(topLevel))
        return false;
    for (Widget* widget = &widgetAt(topLevel, e.x, e.y); widget && !e.accepted; widget = widget->parentWidget())
        widget->wheelEvent(e);
    return true;
}

void focusOnPress(Widget& widget)
{
    if (FocusScope* const scope = scopeOf(widget))
        changeFocus(*scope, &widget);
}

void forgetFocus(Widget& widget)
{
    auto& list = scopes();
    if (list.empty())
        return;
    for (FocusScope& scope : list) {
        if (scope.focus == &widget)
            scope.focus = nullptr;
    }
    list.erase(std::remove_if(list.begin(), list.end(), [&widget](FocusScope const& s) { return s.top == &widget; }),
        list.end());
}

void setModernOptions(Widget& widget)
{
    if (FocusScope* const scope = scopeOf(widget))
        scope->modern = true;
}

bool isModernWindow(Widget& widget)
{
    FocusScope const* const scope = scopeOf(widget);
    return scope && scope->modern;
}

} // namespace details

} // namespace Tavo
