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

// Receives the text of one call: usually one line with its newline, sometimes a
// part of a line (a report built up piece by piece) or several lines. The text is
// valid only during the call.
//
// A sink should not throw. What it throws anyway is caught, on whatever thread it
// runs: the text goes to its default stream instead, and the first throw of that
// sink is told once on standard error as "the diagnostic sink threw (<what>); what
// it throws on goes to the standard streams". The sink stays installed.
using DiagnosticSink = std::function<void(DiagnosticStream stream, std::string_view text)>;

// Installs `sink` for every later diagnostic and returns the previous one (an empty
// sink when the default was in place). An empty sink restores the default, which
// writes each text to the stream it names without adding anything; standard output
// keeps its own buffering. Safe to call from any thread, also from inside a sink.
//
// The sink is called on the thread that reports (audio and network code report from
// their own threads), one call at a time. A line the toolkit prints while the sink
// itself runs on that thread goes to the default stream. Calls that already started
// may still reach the previous sink.
//
//     Tavo::setDiagnosticSink([](Tavo::DiagnosticStream, std::string_view) {}); // silence
DiagnosticSink setDiagnosticSink(DiagnosticSink sink);

// Sends `text` as it stands.
void diagnostic(DiagnosticStream stream, std::string_view text);

// printf-style: formats, then sends the result as one text.
void diagnosticf(DiagnosticStream stream, char const* format, ...)
#if defined(__GNUC__) || defined(__clang__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

// Shorthands for the two streams. Without arguments the format is sent as it stands
// ("100%" stays "100%"); with arguments it is a printf format.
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
