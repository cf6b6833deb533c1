#include "foundation/Diagnostics.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <utility>

namespace Tavo {

namespace {

std::mutex& sinkMutex()
{
    static std::mutex mutex;
    return mutex;
}

DiagnosticSink& currentSink()
{
    static DiagnosticSink sink;
    return sink;
}

void writeDefault(DiagnosticStream stream, std::string_view text)
{
    std::FILE* file = stream == DiagnosticStream::Error ? stderr : stdout;
    std::fwrite(text.data(), 1, text.size(), file);
}

} // namespace

DiagnosticSink setDiagnosticSink(DiagnosticSink sink)
{
    std::lock_guard lock(sinkMutex());
    return std::exchange(currentSink(), std::move(sink));
}

void diagnostic(DiagnosticStream stream, std::string_view text)
{
    std::lock_guard lock(sinkMutex());
    if (DiagnosticSink const& sink = currentSink())
        sink(stream, text);
    else
        writeDefault(stream, text);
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
