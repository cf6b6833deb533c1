#pragma once
// Helpers of the tests of dialogs and menus: a factory that shows every new
// top-level widget (a dialog) in a HeadlessWindow, and key presses with modifiers.

#include "widgets/HeadlessWindow.h"

#include <Tavo.h>

#include <memory>
#include <vector>

namespace menutest {

// While one exists, a parentless widget's first setNewSize makes a HeadlessWindow at
// the widget's scale.
class HeadlessWindows
{
public:
    HeadlessWindows() { Tavo::WindowHost::setFactory(&make); }
    ~HeadlessWindows()
    {
        Tavo::WindowHost::setFactory(nullptr);
        Tavo::runDeferredDeletions();
        windows().clear();
    }
    // The window a widget was shown in, or null (also once the widget has gone).
    static Tavo::HeadlessWindow* of(Tavo::Widget const* widget)
    {
        for (auto const& window : windows()) {
            if (window->widget() && window->widget() == widget)
                return window.get();
        }
        return nullptr;
    }
    // The window made last, or null.
    static Tavo::HeadlessWindow* last() { return windows().empty() ? nullptr : windows().back().get(); }
    static std::size_t open()
    {
        std::size_t n = 0;
        for (auto const& window : windows())
            n += window->widget() ? 1 : 0;
        return n;
    }

private:
    static std::vector<std::unique_ptr<Tavo::HeadlessWindow>>& windows()
    {
        static std::vector<std::unique_ptr<Tavo::HeadlessWindow>> list;
        return list;
    }
    static Tavo::WindowHost* make(Tavo::Widget& widget, int width, int height, Tavo::WindowHost* owner)
    {
        windows().push_back(std::make_unique<Tavo::HeadlessWindow>(widget, width, height, widget.targetScale()));
        if (owner)
            windows().back()->placeOver(*owner);
        return windows().back().get();
    }
};

// A press and a release, as a platform sends them.
inline void press(Tavo::HeadlessWindow& window, int key, int modifiers = 0, char const* text = nullptr)
{
    Tavo::Event down = Tavo::Event::makeKey(key, 0, text, modifiers);
    window.send(down);
    Tavo::Event up = Tavo::Event::makeKey(key, 1, nullptr, modifiers);
    window.send(up);
}

} // namespace menutest
