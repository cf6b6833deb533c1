// The X11 layer's costs under Xvfb.
//
//   present/shm, present/plain   a full 800 x 600 frame to the window, waited for with
//                                XSync; the peer copies the frame's bytes once
//   start/first_frame            spawn of the demo program to its first paint event
//                                (counter first_paint_ms) and to its end after that
//                                frame was presented and the window closed; the peers
//                                are the same program ending at once without a
//                                display, and xdpyinfo (a connection and a few dozen
//                                round trips) on the same server
#include <Tavo.h>

#include "platform/x11/NativeWindow.h"
#include "widgets/WindowCore.h"
#include "support/XvfbDisplay.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace std::chrono_literals;

// One server, one application and one 800 x 600 window; made again when the other
// kind of server is wanted (one Application per process).
struct Scene
{
    explicit Scene(bool sharedMemory)
        : display(sharedMemory ? std::vector<std::string>{} : std::vector<std::string>{"-extension", "MIT-SHM"})
    {
        setenv("DISPLAY", display.name().c_str(), 1);
        application = std::make_unique<Tavo::Application>();
        widget = std::make_unique<Tavo::Widget>(nullptr, "present", Tavo::LayoutHorizontal, 0, 0, 0, 0);
        widget->m_flags.setValue(Tavo::FillBackground);
        widget->setNewSize(800, 600);
        window = static_cast<Tavo::x11::NativeWindow*>(static_cast<Tavo::WindowCore*>(widget->host())->surface());
    }
    ~Scene()
    {
        widget.reset();
        application.reset();
    }

    test::XvfbDisplay display;
    std::unique_ptr<Tavo::Application> application;
    std::unique_ptr<Tavo::Widget> widget;
    Tavo::x11::NativeWindow* window = nullptr;
    bool shared = false;
};

std::unique_ptr<Scene> s_scene;

Scene& scene(bool sharedMemory)
{
    if (!s_scene || s_scene->shared != sharedMemory) {
        s_scene.reset();
        s_scene = std::make_unique<Scene>(sharedMemory);
        s_scene->shared = sharedMemory;
    }
    return *s_scene;
}

void present(benchmark::State& state, bool sharedMemory)
{
    Scene& s = scene(sharedMemory);
    if (!s.display.isRunning() || !s.window || s.window->isSharedMemory() != sharedMemory) {
        state.SkipWithError("no window of the wanted kind");
        return;
    }
    Tavo::Rectangle const full{0, 0, 800, 600};
    for (auto _ : state) {
        s.window->present(full);
        XSync(s.window->display(), False);
    }
    // Completion events are left in the queue; nothing reads them here.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * 800 * 600 * 4);
}

void presentShared(benchmark::State& state)
{
    present(state, true);
}
void presentPlain(benchmark::State& state)
{
    present(state, false);
}

void copyFrame(benchmark::State& state)
{
    std::vector<std::uint32_t> from(1024 * 601, 0x336699u), to(1024 * 601);
    for (auto _ : state) {
        for (int y = 0; y < 600; ++y)
            std::memcpy(&to[std::size_t(y) * 1024], &from[std::size_t(y) * 1024], 800 * 4);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * 800 * 600 * 4);
}

// A server of its own for a start-up benchmark (the present benchmarks' one goes first).
std::unique_ptr<test::XvfbDisplay> startupDisplay(benchmark::State& state)
{
    s_scene.reset();
    auto display = std::make_unique<test::XvfbDisplay>();
    if (!display->isRunning()) {
        state.SkipWithError("no Xvfb");
        return nullptr;
    }
    return display;
}

void startToFirstFrame(benchmark::State& state)
{
    std::unique_ptr<test::XvfbDisplay> const display = startupDisplay(state);
    if (!display)
        return;
    double firstPaint = 0;
    for (auto _ : state) {
        auto const start = std::chrono::steady_clock::now();
        auto demo = display->start({TAVO_X11_DEMO, "--first-frame"});
        bool const painted = demo->readLineStartingWith("paint ").has_value();
        auto const paintedAt = std::chrono::steady_clock::now();
        if (!painted || demo->wait(5s) != 0) {
            state.SkipWithError("the demo did not paint and end");
            return;
        }
        firstPaint += std::chrono::duration<double, std::milli>(paintedAt - start).count();
    }
    state.counters["first_paint_ms"] = firstPaint / double(state.iterations());
}

void startWithoutDisplay(benchmark::State& state)
{
    for (auto _ : state) {
        test::CommandResult const run = test::runCommand({TAVO_X11_DEMO}, {{"DISPLAY", std::nullopt}});
        if (run.status != 1) {
            state.SkipWithError("the demo did not fail as expected");
            return;
        }
    }
}

void startXdpyinfo(benchmark::State& state)
{
    std::unique_ptr<test::XvfbDisplay> const display = startupDisplay(state);
    if (!display)
        return;
    for (auto _ : state) {
        if (display->run({"xdpyinfo"}).status != 0) {
            state.SkipWithError("xdpyinfo failed");
            return;
        }
    }
}

} // namespace

BENCHMARK(presentShared)->Name("present/shm")->Unit(benchmark::kMicrosecond);
BENCHMARK(presentPlain)->Name("present/plain")->Unit(benchmark::kMicrosecond);
BENCHMARK(copyFrame)->Name("present/peer_copy_frame")->Unit(benchmark::kMicrosecond);
BENCHMARK(startToFirstFrame)->Name("start/first_frame")->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(startWithoutDisplay)->Name("start/peer_no_display")->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(startXdpyinfo)->Name("start/peer_xdpyinfo")->Unit(benchmark::kMillisecond)->Iterations(30);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    s_scene.reset();
    benchmark::Shutdown();
    return 0;
}
