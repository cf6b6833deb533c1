// Resizing and exposing a top-level window under Xvfb, each step followed by a frame
// on the screen (XSync: the server has done the work too). The sizes cycle through 200
// widths and heights, so most steps stay within the back buffer's power-of-two layout
// and some cross it. The Tavo window paints only what shows (paintOnlyWhatShows), as a
// program with the modern options does.
//
//   resize/tavo         a Tavo window of a button, a label and a line edit:
//                       setNewSize, the events that follow, a frame painted and
//                       presented
//   resize/peer_fltk    an FLTK window of the same widgets: size(), Fl::flush()
//   expose/tavo         the Tavo window at 400 x 300 exposed whole by the server
//                       (XClearArea with exposures): the Expose read, the frame
//                       presented from the back buffer
//   expose/peer_fltk    the FLTK window the same way: the Expose read and drawn
//
// Compare the counter "app_server_us": this process's CPU time plus the X server's
// (from /proc) per step, in microseconds; "server_us" is the server's part.
#include <Tavo.h>

#include "platform/WindowBackend.h"
#include "platform/x11/NativeWindow.h"
#include "support/XvfbDisplay.h"
#include "widgets/WindowCore.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>

#include <unistd.h>

namespace {

test::XvfbDisplay& display()
{
    static test::XvfbDisplay s_display;
    static bool const s_exported = s_display.isRunning() && setenv("DISPLAY", s_display.name().c_str(), 1) == 0;
    (void)s_exported;
    return s_display;
}

// CPU seconds of this process and of the X server so far.
struct CpuTimes
{
    double app = 0;
    double server = 0;
};

CpuTimes cpuTimes()
{
    CpuTimes times;
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    times.app = double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
    std::string const path = "/proc/" + std::to_string(display().pid()) + "/stat";
    if (std::FILE* file = std::fopen(path.c_str(), "r")) {
        char line[1024] = {};
        std::size_t const n = std::fread(line, 1, sizeof line - 1, file);
        std::fclose(file);
        line[n] = 0;
        // After the command's closing parenthesis: state, then fields 4 to 15 of which
        // utime and stime are the last two.
        if (char const* rest = std::strrchr(line, ')')) {
            unsigned long long utime = 0, stime = 0;
            if (std::sscanf(rest + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime, &stime) == 2)
                times.server = double(utime + stime) / double(sysconf(_SC_CLK_TCK));
        }
    }
    return times;
}

// Measures the CPU of the timed loop that follows, for the counters.
class CpuCounters
{
public:
    explicit CpuCounters(benchmark::State& state) : m_state(state), m_start(cpuTimes()) {}
    ~CpuCounters()
    {
        if (m_state.iterations() == 0)
            return;
        CpuTimes const end = cpuTimes();
        double const steps = double(m_state.iterations());
        double const server = (end.server - m_start.server) * 1e6 / steps;
        m_state.counters["server_us"] = server;
        m_state.counters["app_server_us"] = (end.app - m_start.app) * 1e6 / steps + server;
    }

private:
    benchmark::State& m_state;
    CpuTimes m_start;
};

int sizeAt(int step, int base)
{
    return base + (step % 200);
}

// One application and window for every run of the benchmark: the server resets when
// its last client goes, and a new connection during the reset fails.
struct TavoScene
{
    TavoScene()
    {
        // A parentless widget's size request reports its null parent on every call.
        Tavo::setDiagnosticSink([](Tavo::DiagnosticStream, std::string_view) {});
        new Tavo::Button(&window, "Button");
        new Tavo::Label(&window, text);
        new Tavo::LineEdit(&window, edit);
        Tavo::paintOnlyWhatShows(window);
        window.setNewSize(400, 300);
        system = Tavo::WindowSystem::current();
        core = static_cast<Tavo::WindowCore*>(window.host());
    }

    Tavo::Application application;
    Tavo::Property<Tavo::String> text{Tavo::String("Label")};
    Tavo::Property<Tavo::String> edit{Tavo::String("edit")};
    Tavo::Widget window{nullptr, "resize", Tavo::LayoutVertical, 0, 0, 10, 10};
    Tavo::WindowSystem* system = nullptr;
    Tavo::WindowCore* core = nullptr;
};

// The scene every Tavo benchmark here uses, or null (the benchmark skipped).
TavoScene* tavoScene(benchmark::State& state)
{
    if (!display().isRunning()) {
        state.SkipWithError("no Xvfb");
        return nullptr;
    }
    static TavoScene* const s_scene = new TavoScene;
    if (!s_scene->system || !s_scene->core) {
        state.SkipWithError("no window");
        return nullptr;
    }
    return s_scene;
}

void tavoResize(benchmark::State& state)
{
    TavoScene* const scene = tavoScene(state);
    if (!scene)
        return;
    Tavo::WindowSystem* const system = scene->system;
    Tavo::WindowCore* const core = scene->core;
    Tavo::Widget& window = scene->window;
    // Mapped and the first frame read.
    for (int i = 0; i < 100 && !core->canPaint(); ++i) {
        system->backend().pollEvents();
        system->backend().waitForEvents(std::chrono::steady_clock::now() + std::chrono::milliseconds(10));
    }
    int step = 0;
    CpuCounters const cpu(state);
    for (auto _ : state) {
        window.setNewSize(sizeAt(step, 300), sizeAt(step, 200));
        ++step;
        system->backend().pollEvents();
        // A frame still being read is waited for: the server's pace, as for the peer.
        while (core->isDirty() && !core->canPaint()) {
            system->backend().waitForEvents(std::chrono::steady_clock::now() + std::chrono::milliseconds(10));
            system->backend().pollEvents();
        }
        core->frame();
        XSync(static_cast<Tavo::x11::NativeWindow*>(core->surface())->display(), False);
        system->backend().pollEvents();
    }
    state.SetItemsProcessed(state.iterations());
}

Fl_Window* fltkWindow()
{
    static Fl_Window* const s_window = [] {
        // Beside the Tavo window (at the origin, at most 499 wide), never over it.
        auto* const window = new Fl_Window(520, 0, 400, 300, "resize");
        new Fl_Button(10, 10, 120, 24, "Button");
        new Fl_Box(10, 40, 120, 24, "Label");
        auto* const input = new Fl_Input(10, 70, 200, 24);
        input->value("edit");
        window->resizable(input);
        window->end();
        window->show();
        while (!window->shown() || !fl_xid(window))
            Fl::wait(0.01);
        Fl::flush();
        return window;
    }();
    return s_window;
}

void fltkResize(benchmark::State& state)
{
    if (!display().isRunning()) {
        state.SkipWithError("no Xvfb");
        return;
    }
    Fl_Window* const s_window = fltkWindow();
    int step = 0;
    CpuCounters const cpu(state);
    for (auto _ : state) {
        s_window->size(sizeAt(step, 300), sizeAt(step, 200));
        ++step;
        Fl::flush();
        XSync(fl_display, False);
        Fl::check();
    }
    state.SetItemsProcessed(state.iterations());
}

// Asks the server to expose the whole of `window`: it clears nothing (the windows keep
// no background) and sends an Expose for the client area.
void exposeWhole(Display* display, Window window)
{
    XClearArea(display, window, 0, 0, 0, 0, True);
    XSync(display, False);
}

void tavoExpose(benchmark::State& state)
{
    TavoScene* const scene = tavoScene(state);
    if (!scene)
        return;
    Tavo::WindowSystem* const system = scene->system;
    Tavo::WindowCore* const core = scene->core;
    scene->window.setNewSize(400, 300);
    auto* const native = static_cast<Tavo::x11::NativeWindow*>(core->surface());
    auto settle = [&] {
        for (int i = 0; i < 100 && (core->isDirty() || !native->canPresent()); ++i) {
            system->backend().pollEvents();
            if (core->canPaint())
                core->frame();
            else
                system->backend().waitForEvents(std::chrono::steady_clock::now() + std::chrono::milliseconds(10));
            XSync(native->display(), False);
        }
    };
    settle();
    CpuCounters const cpu(state);
    for (auto _ : state) {
        exposeWhole(native->display(), native->id());
        system->backend().pollEvents();
        while (core->isDirty() && !core->canPaint()) {
            system->backend().waitForEvents(std::chrono::steady_clock::now() + std::chrono::milliseconds(10));
            system->backend().pollEvents();
        }
        core->frame();
        XSync(native->display(), False);
        system->backend().pollEvents();
    }
    state.SetItemsProcessed(state.iterations());
}

void fltkExpose(benchmark::State& state)
{
    if (!display().isRunning()) {
        state.SkipWithError("no Xvfb");
        return;
    }
    Fl_Window* const window = fltkWindow();
    window->size(400, 300);
    Fl::flush();
    XSync(fl_display, False);
    Fl::check();
    CpuCounters const cpu(state);
    for (auto _ : state) {
        exposeWhole(fl_display, fl_xid(window));
        Fl::check();
        Fl::flush();
        XSync(fl_display, False);
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(tavoResize)->Name("resize/tavo")->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(fltkResize)->Name("resize/peer_fltk")->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(tavoExpose)->Name("expose/tavo")->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(fltkExpose)->Name("expose/peer_fltk")->Unit(benchmark::kMicrosecond)->MinTime(1.0);

BENCHMARK_MAIN();
