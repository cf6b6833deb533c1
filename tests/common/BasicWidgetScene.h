#pragma once
// A scene for the tests of the simple common widgets: one widget in a top-level HBox
// shown in a headless window, with helpers that speak in the widget's coordinates.

#include "widgets/HeadlessWindow.h"

#include <Tavo.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace test {

template <typename W>
class Scene
{
public:
    // W(&top, args...) in a client area of width x height. The base constructors
    // laid the tree out before W's size options existed, so the scene lays it out
    // again, then forgets the invalidations made so far.
    template <typename... Args>
    Scene(int width, int height, Args&&... args) : window(top, width, height)
    {
        widget = new W(&top, std::forward<Args>(args)...);
        top.updateLayout();
        window.clearInvalidated();
    }

    // Pins the widget's rectangle, for pictures that must not depend on text widths.
    void place(int x, int y, int width, int height)
    {
        widget->setGeometry(x, y, width, height);
        window.clearInvalidated();
    }

    Tavo::Rectangle rect() const { return {widget->worldX(), widget->worldY(), widget->width(), widget->height()}; }
    void moveTo(int x, int y) { window.mouseMove(widget->worldX() + x, widget->worldY() + y); }
    // A point well outside the widget (the window's corner, on the box's margin).
    void moveAway() { window.mouseMove(1, 1); }
    void clickAt(int x, int y)
    {
        moveTo(x, y);
        window.mousePress(Tavo::LeftButton);
        window.mouseRelease(Tavo::LeftButton);
    }
    // Mouse input spelt as letters: 'i' pointer to (insideX, insideY) of the widget,
    // 'o' away from it, 'p' press the left button, 'P' the right one as well, 'r'
    // release both.
    void play(char const* steps, int insideX, int insideY)
    {
        for (char const* step = steps; *step; ++step) {
            switch (*step) {
            case 'i': moveTo(insideX, insideY); break;
            case 'o': moveAway(); break;
            case 'p': window.mousePress(Tavo::LeftButton); break;
            case 'P': window.mousePress(Tavo::RightButton); break;
            case 'r': window.mouseRelease(Tavo::LeftButton | Tavo::RightButton); break;
            default: ADD_FAILURE() << "unknown step " << *step; break;
            }
        }
    }

    std::uint32_t pixel(int x, int y) const { return window.pixel(widget->worldX() + x, widget->worldY() + y); }
    std::size_t repaints() const { return window.invalidated().size(); }

    Tavo::HBox top{nullptr};
    Tavo::HeadlessWindow window;
    W* widget; // owned by top
};

// Width of `text` in the caption font.
inline int captionWidth(char const* text)
{
    Tavo::Painter painter;
    Tavo::look::setCaptionFont(painter);
    return painter.textExtents(text).width;
}

inline int captionLineHeight()
{
    Tavo::Painter painter;
    Tavo::look::setCaptionFont(painter);
    return painter.textExtents("").height;
}

// A caption the caption font measures exactly `width` pixels wide, made of two
// letters of different widths; empty when no mix of them fits.
inline std::string captionOfWidth(int width)
{
    for (int wide = 0; wide <= 12; ++wide) {
        for (int narrow = 0; narrow <= 24; ++narrow) {
            std::string const text = std::string(std::size_t(wide), 'W') + std::string(std::size_t(narrow), 'i');
            if (!text.empty() && captionWidth(text.c_str()) == width)
                return text;
        }
    }
    return {};
}

// Records what a property or signal delivers to its value delegates.
struct ValueLog
{
    void onBool(bool value) { values.push_back(value); }
    std::vector<bool> values;
};

// Sets c_useRetina for one scope.
class RetinaScope
{
public:
    explicit RetinaScope(bool on) : m_saved(Tavo::c_useRetina) { Tavo::c_useRetina = on; }
    ~RetinaScope() { Tavo::c_useRetina = m_saved; }
    RetinaScope(RetinaScope const&) = delete;
    RetinaScope& operator=(RetinaScope const&) = delete;

private:
    bool m_saved;
};

} // namespace test
