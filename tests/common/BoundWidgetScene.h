#pragma once
// One bound widget alone in a headless window, at (5, 5) with an exact size, and
// helpers that speak in the widget's own coordinates.

#include "widgets/HeadlessWindow.h"

#include <Tavo.h>

#include <cstdint>

namespace test {

template <typename W, typename T>
struct BoundWidgetScene
{
    BoundWidgetScene(int width, int height, T initial = T()) : property(initial), window(top, width + 10, height + 10)
    {
        widget = new W(&top, property); // owned by top
        top.updateLayout();
        widget->setGeometry(5, 5, width, height);
        window.clearInvalidated();
    }

    std::uint32_t pixel(int x, int y) const { return window.pixel(5 + x, 5 + y); }
    void moveTo(int x, int y) { window.mouseMove(5 + x, 5 + y); }
    int repaints() const { return int(window.invalidated().size()); }

    Tavo::HBox top{nullptr};
    Tavo::Property<T> property;
    Tavo::HeadlessWindow window;
    W* widget;
};

// Counts the notifications of a property (or signal) it is connected to.
struct NotificationCounter
{
    void notified() { ++count; }
    int count = 0;
};

} // namespace test
