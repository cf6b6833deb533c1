#include "foundation/Diagnostics.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace Tavo {

namespace {

// An installed sink, and whether it has thrown yet.
struct InstalledSink
{
    explicit InstalledSink(DiagnosticSink s) : sink(std::move(s)) {}
    DiagnosticSink const sink;
    std::atomic<bool> threw{false};
};

struct SinkState
{
    // Guards `sink`; held only to read or replace the pointer, never during a call.
    std::mutex pointerMutex;
    // Held during a call, so that the sink sees one text at a time.
    std::mutex callMutex;
    std::shared_ptr<InstalledSink> sink;
};

SinkState& state()
{
    static SinkState s;
    return s;
}

// True on a thread while it is inside the sink: a line the sink makes the toolkit
// print then goes to the default stream instead of deadlocking or recursing.
thread_local bool t_insideSink = false;

void writeDefault(DiagnosticStream stream, std::string_view text)
{
    std::FILE* file = stream == DiagnosticStream::Error ? stderr : stdout;
    std::fwrite(text.data(), 1, text.size(), file);
}

// The sink threw on `text`: the text goes to its default stream instead, and the
// first throw of this sink is told there once.
void sinkThrew(InstalledSink& sink, DiagnosticStream stream, std::string_view text, char const* what)
{
    if (!sink.threw.exchange(true)) {
        std::string const line = std::string("the diagnostic sink threw (") + what
            + "); what it throws on goes to the standard streams\n";
        writeDefault(DiagnosticStream::Error, line);
    }
    writeDefault(stream, text);
}

} // namespace

DiagnosticSink setDiagnosticSink(DiagnosticSink sink)
{
    auto replacement = sink ? std::make_shared<InstalledSink>(std::move(sink)) : nullptr;
    std::shared_ptr<InstalledSink> previous;
    {
        std::lock_guard lock(state().pointerMutex);
        previous = std::exchange(state().sink, std::move(replacement));
    }
    // The previous sink may still be running on another thread (that call holds its
    // own reference), so the caller gets a copy.
    return previous ? previous->sink : DiagnosticSink();
}

void diagnostic(DiagnosticStream stream, std::string_view text)
{
    if (t_insideSink) {
        writeDefault(stream, text);
        return;
    }
    std::lock_guard call(state().callMutex);
    std::shared_ptr<InstalledSink> sink;
    {
        std::lock_guard lock(state().pointerMutex);
        sink = state().sink;
    }
    if (!sink) {
        writeDefault(stream, text);
        return;
    }
    struct Inside
    {
        Inside() { t_insideSink = true; }
        ~Inside() { t_insideSink = false; }
    } const inside;
    // Lines come from threads of the audio system and from destructors too, where an
    // exception would end the process: whatever the sink throws stops here.
    try {
        sink->sink(stream, text);
    } catch (std::exception const& error) {
        sinkThrew(*sink, stream, text, error.what());
    } catch (...) {
        sinkThrew(*sink, stream, text, "an exception of unknown type");
    }
}

void diagnosticf(DiagnosticStream stream, char const* format, ...)
{
    char small[256];
    std::va_list args;
    va_start(args, format);
    std::va_list again;
    va_copy(again, args);
    int const length = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (length < 0) {
        va_end(again);
        return;
    }
    if (static_cast<std::size_t>(length) < sizeof small) {
        va_end(again);
        diagnostic(stream, std::string_view(small, static_cast<std::size_t>(length)));
        return;
    }
    std::string text(static_cast<std::size_t>(length), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    diagnostic(stream, text);
}

} // namespace Tavo
