#pragma once
// Diagnostics: every line the toolkit prints on its own (messages, reports, traces)
// goes through one sink. By default the sink writes to standard output or standard
// error, exactly where the line has always gone; an application can redirect or
// silence the toolkit's output with setDiagnosticSink.

#include <functional>
#include <string_view>

namespace Tavo {

enum class DiagnosticStream
{
    Output, // standard output by default
    Error,  // standard error by default
};

// Receives the text of one call (usually one line with its newline).
using DiagnosticSink = std::function<void(DiagnosticStream stream, std::string_view text)>;

// Installs `sink` for every later diagnostic and returns the previous one. An empty
// sink restores the default. Safe to call from any thread; a sink may be called from
// any thread too (audio and network code report from their own threads), one call at
// a time.
DiagnosticSink setDiagnosticSink(DiagnosticSink sink);

// Sends `text` as it stands.
void diagnostic(DiagnosticStream stream, std::string_view text);

// printf-style: formats, then sends the result as one text.
void diagnosticf(DiagnosticStream stream, char const* format, ...)
#if defined(__GNUC__) || defined(__clang__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

// Shorthands for the two streams.
template <typename... Args>
void diagOut(char const* format, Args... args)
{
    if constexpr (sizeof...(Args) == 0)
        diagnostic(DiagnosticStream::Output, format);
    else
        diagnosticf(DiagnosticStream::Output, format, args...);
}

template <typename... Args>
void diagErr(char const* format, Args... args)
{
    if constexpr (sizeof...(Args) == 0)
        diagnostic(DiagnosticStream::Error, format);
    else
        diagnosticf(DiagnosticStream::Error, format, args...);
}

} // namespace Tavo
