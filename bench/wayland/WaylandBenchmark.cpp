// The same window through the wayland backend (weston, nested on Xvfb) and through the
// x11 backend (on that Xvfb), in one run:
//
//   startup/{wayland,x11}   an Application, a 400 x 300 window, until its first frame
//                           is on the screen (the compositor called the frame back; the
//                           X server read the shared memory), then all of it closed
//   repaint/{wayland,x11}   a full repaint with every pixel changed, presented, and
//                           the next frame allowed (frame callback; shared-memory
//                           completion)
//
// Compare the times of the two backends: real time for start-up (what a user waits
// for), CPU time for the repaint (this process's work; the pace of frames is the
// compositor's and the server's).
#include <Tavo.h>

#include "WestonDisplay.h"
#include "platform/WindowBackend.h"
#include "widgets/WindowCore.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace {

test::WestonDisplay& weston()
{
    static test::WestonDisplay* const s_weston = [] {
        test::WestonOptions options;
        options.width = 640;
        options.height = 480;
        options.desktop = true;
        auto* const w = new test::WestonDisplay(options);
        if (w->failure().empty()) {
            for (auto const& [name, value] : w->environment())
                setenv(name.c_str(), value->c_str(), 1);
            setenv("DISPLAY", w->x().name().c_str(), 1);
        }
        return w;
    }();
    return *s_weston;
}

// Fills its whole area, in a colour that changes with every paint.
class Canvas final : public Tavo::Widget
{
public:
    Canvas() : Widget(nullptr, "bench", Tavo::LayoutVertical, 0, 0, 10, 10) {}
    void paintEvent(Tavo::PaintEvent&) override
    {
        ++paints;
        Tavo::Painter painter(this);
        painter.setBrush(paints % 2 ? 0xFF336699u : 0xFF996633u);
        painter.drawRectangle(0, 0, width(), height(), false);
    }
    int paints = 0;
};

// Events until `done`, sleeping in the backend between them.
template <typename Done>
bool pumpUntil(Tavo::WindowSystem& system, Done const& done)
{
    auto const end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        system.backend().pollEvents();
        system.paintDirtyWindows();
        if (!done())
            system.backend().waitForEvents(std::chrono::steady_clock::now() + std::chrono::milliseconds(5));
    }
    return true;
}

bool presented(Tavo::WindowCore const* core)
{
    return core && core->surface() && !core->surface()->isPresentPending();
}

void startup(benchmark::State& state, char const* platform)
{
    if (!weston().failure().empty()) {
        state.SkipWithError(weston().failure().c_str());
        return;
    }
    setenv("TAVO_PLATFORM", platform, 1);
    Tavo::setDiagnosticSink([](Tavo::DiagnosticStream, std::string_view) {});
    for (auto _ : state) {
        Tavo::Application application;
        Canvas canvas;
        canvas.setNewSize(400, 300);
        auto* const core = static_cast<Tavo::WindowCore*>(canvas.host());
        Tavo::WindowSystem& system = *Tavo::WindowSystem::current();
        if (!pumpUntil(system, [&] { return canvas.paints > 0 && presented(core); })) {
            state.SkipWithError("no first frame");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void repaint(benchmark::State& state, char const* platform)
{
    if (!weston().failure().empty()) {
        state.SkipWithError(weston().failure().c_str());
        return;
    }
    setenv("TAVO_PLATFORM", platform, 1);
    Tavo::setDiagnosticSink([](Tavo::DiagnosticStream, std::string_view) {});
    auto application = std::make_unique<Tavo::Application>();
    auto canvas = std::make_unique<Canvas>();
    canvas->setNewSize(400, 300);
    auto* const core = static_cast<Tavo::WindowCore*>(canvas->host());
    Tavo::WindowSystem& system = *Tavo::WindowSystem::current();
    if (!pumpUntil(system, [&] { return canvas->paints > 0 && presented(core); })) {
        state.SkipWithError("no first frame");
        return;
    }
    for (auto _ : state) {
        int const paints = canvas->paints;
        canvas->repaint();
        if (!pumpUntil(system, [&] { return canvas->paints > paints && presented(core); })) {
            state.SkipWithError("no frame");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations());
    canvas.reset();
    application.reset();
}

} // namespace

BENCHMARK_CAPTURE(startup, wayland, "wayland")->Name("startup/wayland")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(startup, x11, "x11")->Name("startup/x11")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(repaint, wayland, "wayland")->Name("repaint/wayland")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(repaint, x11, "x11")->Name("repaint/x11")->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
