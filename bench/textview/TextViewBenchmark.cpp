// Opening and scrolling a log of 1 MB and of 100 MB in a TextView (an 800 x 600
// window in memory), each beside a peer measured on the same file in the same run:
//
//   Open/<MB>        loadFile and the first paint        Peer/ReadAndCount/<MB>: fread
//                    (with wrapping: OpenWrapped)        of the whole file into a new
//                                                        buffer and a memchr pass
//                                                        counting its lines
//   ScrollRow/<MB>   one row down and a repaint         Peer/DrawRows/<MB>: the field
//                    (with wrapping: ScrollRowWrapped)   filled and the same number of
//                                                        rows drawn with drawText
//
//   TypeAtStart/<MB> a character typed at the start of  Peer/MoveText/<MB>: the text
//                    a TextEditor and a repaint          moved one byte (what inserting
//                                                        into one buffer costs)
//
// Open against ReadAndCount is the cost of the view over reading the bytes; ScrollRow
// at 1 MB against 100 MB shows that a frame does not depend on the text's size, and
// against DrawRows what the view adds to drawing the rows themselves.
#include "widgets/HeadlessWindow.h"

#include <Tavo.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace Tavo;

namespace {

constexpr int c_width = 800;
constexpr int c_height = 600;

// The logs written for this run, removed when it ends.
struct LogFiles
{
    ~LogFiles()
    {
        for (std::string const& path : paths) {
            if (!path.empty())
                std::remove(path.c_str());
        }
    }
    std::string paths[2];
};

// A log of about `megabytes` MB, written once per run in the current folder.
std::string const& logFile(int megabytes)
{
    static LogFiles files;
    std::string& path = files.paths[megabytes >= 100 ? 1 : 0];
    if (!path.empty())
        return path;
    path = "tavo-textview-bench-" + std::to_string(megabytes) + "mb.log";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return path;
    char line[256];
    std::size_t written = 0;
    for (unsigned n = 0; written < std::size_t(megabytes) * 1000 * 1000; ++n) {
        int const length = std::snprintf(line, sizeof line,
            "2027-01-02 %02u:%02u:%02u.%03u INFO  [worker-%u] request %u served in %u ms%s\n", (n / 3600000) % 24,
            (n / 60000) % 60, (n / 1000) % 60, n % 1000, n % 17, n, (n * 7919) % 500,
            n % 5 == 0 ? " (cache miss, fetched from the origin server and stored for later requests)" : "");
        std::fwrite(line, 1, std::size_t(length), file);
        written += std::size_t(length);
    }
    std::fclose(file);
    return path;
}

int megabytesOf(benchmark::State const& state)
{
    return int(state.range(0));
}

struct ViewWindow
{
    explicit ViewWindow(bool wrap) : window(top, c_width, c_height)
    {
        view = new TextView(&top);
        top.updateLayout();
        view->setWrapping(wrap);
    }
    VBox top{nullptr};
    HeadlessWindow window;
    TextView* view;
};

void open(benchmark::State& state, bool wrap)
{
    std::string const& path = logFile(megabytesOf(state));
    ViewWindow w(wrap);
    for (auto _ : state) {
        if (!w.view->loadFile(path.c_str())) {
            state.SkipWithError("cannot read the log");
            return;
        }
        w.window.paint();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(w.view->document().size()));
    state.counters["lines"] = double(w.view->document().lineCount());
}

void scroll(benchmark::State& state, bool wrap)
{
    ViewWindow w(wrap);
    if (!w.view->loadFile(logFile(megabytesOf(state)).c_str())) {
        state.SkipWithError("cannot read the log");
        return;
    }
    // From the middle of the text: one row down each frame, back up after a while.
    w.view->scrollToLine(w.view->document().lineCount() / 2);
    w.window.paint();
    long long step = 1;
    int n = 0;
    for (auto _ : state) {
        if (++n % 500 == 0)
            step = -step;
        w.view->scrollRows(step);
        w.window.paint();
    }
    state.counters["rows"] = double(w.view->shownRows().size());
}

} // namespace

static void Open(benchmark::State& state)
{
    open(state, false);
}

static void OpenWrapped(benchmark::State& state)
{
    open(state, true);
}

static void ScrollRow(benchmark::State& state)
{
    scroll(state, false);
}

static void ScrollRowWrapped(benchmark::State& state)
{
    scroll(state, true);
}

static void TypeAtStart(benchmark::State& state)
{
    VBox top{nullptr};
    HeadlessWindow window(top, c_width, c_height);
    auto* editor = new TextEditor(&top);
    top.updateLayout();
    enableKeyboardFocus(top);
    setFocus(*editor);
    if (!editor->loadFile(logFile(megabytesOf(state)).c_str())) {
        state.SkipWithError("cannot read the log");
        return;
    }
    window.paint();
    for (auto _ : state) {
        Event e = Event::makeKey('x', 0, "x", 0);
        window.send(e);
        window.paint();
    }
}

static void PeerMoveText(benchmark::State& state)
{
    std::FILE* file = std::fopen(logFile(megabytesOf(state)).c_str(), "rb");
    if (!file) {
        state.SkipWithError("cannot read the log");
        return;
    }
    std::string text(std::size_t(megabytesOf(state)) * 1000 * 1000, '\0');
    text.resize(std::fread(text.data(), 1, text.size(), file));
    std::fclose(file);
    for (auto _ : state) {
        text.insert(text.begin(), 'x');
        benchmark::DoNotOptimize(text.data());
    }
}

static void PeerReadAndCount(benchmark::State& state)
{
    std::string const& path = logFile(megabytesOf(state));
    std::size_t lines = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string buffer; // a new one each time, as opening a file takes
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (!file) {
            state.SkipWithError("cannot read the log");
            return;
        }
        std::fseek(file, 0, SEEK_END);
        buffer.resize(std::size_t(std::ftell(file)));
        std::fseek(file, 0, SEEK_SET);
        std::size_t const read = std::fread(buffer.data(), 1, buffer.size(), file);
        std::fclose(file);
        lines = 1;
        char const* end = buffer.data() + read;
        for (char const* p = buffer.data(); (p = static_cast<char const*>(std::memchr(p, '\n', std::size_t(end - p))));
             ++p)
            ++lines;
        benchmark::DoNotOptimize(lines);
        bytes = read;
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
    state.counters["lines"] = double(lines);
}

static void PeerDrawRows(benchmark::State& state)
{
    // The rows a ScrollRow frame shows, drawn straight into a window of the same size.
    ViewWindow w(false);
    if (!w.view->loadFile(logFile(megabytesOf(state)).c_str())) {
        state.SkipWithError("cannot read the log");
        return;
    }
    w.view->scrollToLine(w.view->document().lineCount() / 2);
    std::vector<String> rows;
    for (auto const& row : w.view->shownRows())
        rows.emplace_back(w.view->document().text().substr(row.start, row.end - row.start));
    int const height = w.view->rowHeight();
    for (auto _ : state) {
        Painter painter(w.view);
        painter.setBrush(0xFFFFFF);
        painter.drawRectangle(0, 0, c_width, c_height, false);
        painter.setFontFamily(Font::Monospace);
        painter.setFontSize(7);
        painter.setPen(0xFF000000);
        for (std::size_t i = 0; i < rows.size(); ++i)
            painter.drawText(4, 2 + int(i) * height, rows[i]);
    }
    state.counters["rows"] = double(rows.size());
}

BENCHMARK(Open)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(PeerReadAndCount)->Name("Peer/ReadAndCount")->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenWrapped)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(ScrollRow)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(ScrollRowWrapped)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(TypeAtStart)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(PeerMoveText)->Name("Peer/MoveText")->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(PeerDrawRows)->Name("Peer/DrawRows")->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
