// A ListBox frame, a one-row scroll and the log viewer's filter, each beside a peer in
// the same run:
//   - a full repaint of a 640 x 480 list, at 1,000 and 10,000,000 rows, beside memset
//     of the same window buffer (the least a frame can cost); the two row counts
//     should take the same time;
//   - a one-row scroll and its repaint, the same way;
//   - one keystroke of the filter over 100,000 lines (match, model change, repaint),
//     beside a plain loop that finds the same text in the same lines.
#include "LogView.h"
#include "widgets/HeadlessWindow.h"

#include <Tavo.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <string>
#include <vector>

using namespace Tavo;

namespace {

constexpr int c_width = 640;
constexpr int c_height = 480;

struct NumberedRows : ListModel
{
    explicit NumberedRows(int n) : count(n) {}
    int rowCount() override { return count; }
    String rowText(int row) override { return String("2027-01-02 12:00:00 worker: request %08d done", row); }
    int count;
};

struct ListScene
{
    explicit ListScene(int rows) : model(rows), window(top, c_width, c_height)
    {
        top.m_margin.setValue(0);
        list = new ListBox(&top);
        list->setModel(&model);
        top.updateLayout();
        list->setTopRow(rows / 2);
        window.paint();
    }
    NumberedRows model;
    HBox top{nullptr};
    HeadlessWindow window;
    ListBox* list;
};

void ListPaint(benchmark::State& state)
{
    ListScene scene(int(state.range(0)));
    for (auto _ : state)
        scene.window.paint();
}
BENCHMARK(ListPaint)->Arg(1000)->Arg(10000000);

void ListScroll(benchmark::State& state)
{
    ListScene scene(int(state.range(0)));
    int const from = scene.list->topRow();
    int step = 0;
    for (auto _ : state) {
        scene.list->setTopRow(from + (++step & 1)); // one row down, then back
        scene.window.paint();
    }
}
BENCHMARK(ListScroll)->Arg(1000)->Arg(10000000);

// The peer of both: clearing the same back buffer once.
void ListFrame_Memset(benchmark::State& state)
{
    ListScene scene(1000);
    TargetBuffer const& buffer = scene.window.buffer();
    for (auto _ : state) {
        std::memset(buffer.pixels, 0xF7, std::size_t(buffer.stride) * std::size_t(buffer.height));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(ListFrame_Memset);

std::string logLine(int n)
{
    return "2027-01-02 12:00:00 worker " + std::to_string(n % 17) + ": request " + std::to_string(n) + " done";
}

// Typing "request 4242" a key at a time, then clearing it: 13 keystrokes a round.
std::vector<std::string> keystrokes()
{
    std::string const typed = "request 4242";
    std::vector<std::string> filters;
    for (std::size_t n = 1; n <= typed.size(); ++n)
        filters.push_back(typed.substr(0, n));
    filters.push_back("");
    return filters;
}

constexpr int c_lines = 100000;

void FilterKeystroke_LogViewer(benchmark::State& state)
{
    std::string const path = "/tmp/tavo_bench_lists_" + std::to_string(::getpid()) + ".log";
    {
        std::FILE* file = std::fopen(path.c_str(), "w");
        for (int n = 0; n < c_lines; ++n)
            std::fprintf(file, "%s\n", logLine(n).c_str());
        std::fclose(file);
    }
    // The viewer reports each filter on standard output: silenced while it runs.
    std::fflush(stdout);
    int const savedOut = ::dup(1);
    int const devNull = ::open("/dev/null", O_WRONLY);
    ::dup2(devNull, 1);
    LogWindow window(path);
    HeadlessWindow host(window, c_width, c_height);
    window.updateLayout();
    std::remove(path.c_str());
    std::vector<std::string> const filters = keystrokes();
    std::size_t next = 0;
    for (auto _ : state) {
        window.m_filter.setValue(String(filters[next]));
        next = (next + 1) % filters.size();
        host.paint();
    }
    std::fflush(stdout);
    ::dup2(savedOut, 1);
    ::close(savedOut);
    ::close(devNull);
    state.SetItemsProcessed(state.iterations() * c_lines);
}
BENCHMARK(FilterKeystroke_LogViewer);

// The peer: the same lines (in lower case already), searched for the same texts.
void FilterKeystroke_PlainLoop(benchmark::State& state)
{
    std::vector<std::string> lines;
    lines.reserve(c_lines);
    for (int n = 0; n < c_lines; ++n)
        lines.push_back(logLine(n));
    std::vector<std::string> const filters = keystrokes();
    std::vector<int> matches;
    std::size_t next = 0;
    for (auto _ : state) {
        matches.clear();
        std::string const& filter = filters[next];
        next = (next + 1) % filters.size();
        for (int i = 0; i < c_lines; ++i) {
            if (lines[std::size_t(i)].find(filter) != std::string::npos)
                matches.push_back(i);
        }
        benchmark::DoNotOptimize(matches.data());
    }
    state.SetItemsProcessed(state.iterations() * c_lines);
}
BENCHMARK(FilterKeystroke_PlainLoop);

} // namespace

BENCHMARK_MAIN();
