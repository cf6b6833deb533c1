/*
 * Gives the Cocoa tests of one process a shared virtual X display with one application on it, and
 * ways to run its events and to find its windows from outside. Everything is built on first use in
 * a fixed order: the display, the DISPLAY variable, then the application, whose construction
 * output is kept line by line. Events are handled just while pump runs, so locate pumps before
 * each search.
 */
#include "CocoaTestSupport.h"

#include "foundation/Diagnostics.h"
#include "platform/cocoa/Runtime.h"

#include <cstdlib>
#include <memory>

using namespace ObjectiveC;

namespace cocoatest {

test::XvfbDisplay& display()
{
    // Stopped at exit; the application (never destroyed) keeps its connection.
    static test::XvfbDisplay s_display;
    // A static initialiser, so the export happens once, and just when the display runs.
    static bool const s_exported = s_display.isRunning() && setenv("DISPLAY", s_display.name().c_str(), 1) == 0;
    (void)s_exported;
    return s_display;
}

namespace {
std::vector<std::string> s_lines;
}

Tavo::Application& application()
{
    static Tavo::Application* const s_application = [] {
        // Has to come first: the application connects to the display that DISPLAY names.
        display();
        std::string pending;
        // Text may arrive in pieces: "ab" then "c\nd" records "abc" and keeps "d" pending.
        Tavo::DiagnosticSink const previous = Tavo::setDiagnosticSink([&](Tavo::DiagnosticStream, std::string_view text) {
            pending += text;
            for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
                s_lines.push_back(pending.substr(0, end));
        });
        auto* app = new Tavo::Application();
        // The sink refers to the local pending, so it must be replaced before this function
        // returns.
        Tavo::setDiagnosticSink(previous);
        return app;
    }();
    return *s_application;
}

std::vector<std::string> const& constructionLines()
{
    application();
    return s_lines;
}

void pump(std::chrono::milliseconds duration, std::function<bool()> const& done)
{
    application();
    auto const end = std::chrono::steady_clock::now() + duration;
    // Without a done function the loop runs for the full duration.
    while (std::chrono::steady_clock::now() < end && !(done && done())) {
        AutoreleasePool pool;
        // Waits at most 10 ms for an event, so that done and the deadline are checked often.
        id const until = msg(classCache("NSDate"), "dateWithTimeIntervalSinceNow:", 0.01);
        id const event = msg(NSApp, "nextEventMatchingMask:untilDate:inMode:dequeue:", ~UInteger(0), until,
            NSDefaultRunLoopMode, BOOL(1));
        if (event)
            msg<void>(NSApp, "sendEvent:", event);
        msg<void>(NSApp, "updateWindows");
    }
}

test::CommandResult xdotool(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), "xdotool");
    return display().run(arguments);
}

Placement locate(std::string const& title)
{
    Placement placement;
    // 250 rounds of 20 ms give a window at least 5 s to appear.
    for (int attempt = 0; attempt < 250 && !placement.found; ++attempt) {
        pump(std::chrono::milliseconds(20));
        // The name is a pattern; the anchors demand the whole title.
        test::CommandResult const found = xdotool({"search", "--onlyvisible", "--name", "^" + title + "$"});
        if (found.status != 0 || found.out.empty())
            continue;
        // Several matches come one per line; the first is used.
        std::string const window = found.out.substr(0, found.out.find('\n'));
        test::CommandResult const geometry = xdotool({"getwindowgeometry", "--shell", window});
        auto values = test::shellValues(geometry.out);
        // Without a geometry the round is repeated, since std::stoi throws on empty text.
        if (values["WIDTH"].empty())
            continue;
        placement = {true, std::stoi(values["X"]), std::stoi(values["Y"]), std::stoi(values["WIDTH"]),
            std::stoi(values["HEIGHT"])};
    }
    return placement;
}

} // namespace cocoatest
