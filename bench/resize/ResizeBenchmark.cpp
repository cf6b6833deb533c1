// Resizing a top-level window under Xvfb, each step a new client size followed by a
// frame on the screen (XSync: the server has done the work too). The sizes cycle
// through 200 widths and heights, so most steps stay within the back buffer's
// power-of-two layout and some cross it.
//
//   resize/tavo         a Tavo window of a button, a label and a line edit:
//                       setNewSize, the events that follow, a frame painted and
//                       presented
//   resize/peer_fltk    an FLTK window of the same widgets: size(), Fl::flush()
//
// Compare the CPU times per resize (this process's; the server's work is the same
// kind for both).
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
#include <cstdlib>
#include <string_view>

namespace {

test::XvfbDisplay& display()
{
    static test::XvfbDisplay s_display;
    static bool const s_exported = s_display.isRunning() && setenv("DISPLAY", s_display.name().c_str(), 1) == 0;
    (void)s_exported;
    return s_display;
}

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

void tavoResize(benchmark::State& state)
{
    if (!display().isRunning()) {
        state.SkipWithError("no Xvfb");
        return;
    }
    static TavoScene* const s_scene = new TavoScene;
    Tavo::WindowSystem* const system = s_scene->system;
    Tavo::WindowCore* const core = s_scene->core;
    Tavo::Widget& window = s_scene->window;
    if (!system || !core) {
        state.SkipWithError("no window");
        return;
    }
    // Mapped and the first frame read.
    for (int i = 0; i < 100 && !core->canPaint(); ++i) {
        system->backend().pollEvents();
        system->backend().waitForEvents(std::chrono::steady_clock::now() + std::chrono::milliseconds(10));
    }
    int step = 0;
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

void fltkResize(benchmark::State& state)
{
    if (!display().isRunning()) {
        state.SkipWithError("no Xvfb");
        return;
    }
    static Fl_Window* const s_window = [] {
        auto* const window = new Fl_Window(400, 300, "resize");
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
    int step = 0;
    for (auto _ : state) {
        s_window->size(sizeAt(step, 300), sizeAt(step, 200));
        ++step;
        Fl::flush();
        XSync(fl_display, False);
        Fl::check();
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(tavoResize)->Name("resize/tavo")->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(fltkResize)->Name("resize/peer_fltk")->Unit(benchmark::kMicrosecond)->MinTime(1.0);

BENCHMARK_MAIN();
