// Full repaints of 800 x 600 windows in memory: one holding one of every common
// widget, and the test application's window as its description builds it. Run with
// --benchmark_repetitions to get the median per repaint.
#include "TestWindow.h"
#include "widgets/HeadlessWindow.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <memory>

using namespace Tavo;

namespace {

struct EveryWidget
{
    EveryWidget()
    {
        auto* row1 = new HBox(&root);
        new Label(row1, text);
        new Button(row1, "Button");
        new CheckBox(row1, flag, "Check box");
        new RadioButton(row1, radio, "Radio button");
        new HSpace(row1);
        auto* group = new GroupBox(&root, text);
        auto* row2 = new HBox(group);
        new Slider(row2, number);
        new SliderR(row2, range);
        new ProgressBar(row2, percent);
        auto* row3 = new HBox(&root);
        new LineEdit(row3, text);
        auto* combo = new ComboBox(row3, choice);
        for (char const* item : {"One", "Two", "Three"})
            combo->addItem(String(item));
        new ListView(row3, list);
        new ScrollBar(row3, scroll);
        new VSpace(&root);
        text.setValue("Every widget");
        list.m_items = {String("First"), String("Second"), String("Third")};
        root.updateLayout();
    }

    Property<String> text;
    Property<bool> flag, radio;
    Property<int> number, percent, choice, scroll, listIndex;
    Property<Range> range;
    ItemList list{listIndex};
    VBox root{nullptr};
    HeadlessWindow window{root, 800, 600};
};

void everyWidget(benchmark::State& state)
{
    EveryWidget scene;
    for (auto _ : state)
        scene.window.paint();
}

void testWindow(benchmark::State& state)
{
    HBox box(nullptr);
    // The window echoes its description on standard output: keep it off the report.
    std::fflush(stdout);
    int const saved = ::dup(1);
    int const null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    TestWindow window(&box, "Test Window", TAVO_TESTUI_PATH);
    std::fflush(stdout);
    ::dup2(saved, 1);
    ::close(null);
    ::close(saved);
    Property<int> scroll;
    ScrollBar scrollBar(&box, scroll);
    HeadlessWindow host(box, 800, 600);
    box.updateLayout();
    for (auto _ : state)
        host.paint();
}

} // namespace

BENCHMARK(everyWidget)->Unit(benchmark::kMicrosecond);
BENCHMARK(testWindow)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
