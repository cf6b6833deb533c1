#pragma once
// In-process tests of the Cocoa layer: one Xvfb display and one Application per test
// program (Cocoa allows one application object per process; CTest runs each test in
// a process of its own), Cocoa's events pumped by hand, and the window of a widget
// found on the screen.

#include "platform/cocoa/CocoaWindow.h"
#include "support/XvfbDisplay.h"
#include "widgets/Application.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace cocoatest {

test::XvfbDisplay& display();
// The application, made on first use; the lines it printed while it was made.
Tavo::Application& application();
std::vector<std::string> const& constructionLines();

// Delivers Cocoa's events and run-loop work (timers, drawing) for `duration`, or
// until `done` is true.
void pump(std::chrono::milliseconds duration, std::function<bool()> const& done = {});

// The screen position of the client area of the window titled `title` (on this
// display the X window is exactly the client area).
struct Placement
{
    bool found = false;
    int left = 0, top = 0, width = 0, height = 0;
};
Placement locate(std::string const& title);

// xdotool with these arguments on the display.
test::CommandResult xdotool(std::vector<std::string> arguments);

} // namespace cocoatest
