#pragma once
// Collects what the toolkit reports while it lives, in order across both streams,
// then puts the previous sink back.

#include <Tavo.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace test {

class DiagnosticCapture
{
public:
    DiagnosticCapture()
        : m_previous(Tavo::setDiagnosticSink([this](Tavo::DiagnosticStream stream, std::string_view text) {
              std::lock_guard lock(m_mutex);
              m_lines.emplace_back(stream, text);
          }))
    {
    }
    ~DiagnosticCapture() { Tavo::setDiagnosticSink(std::move(m_previous)); }

    DiagnosticCapture(DiagnosticCapture const&) = delete;
    DiagnosticCapture& operator=(DiagnosticCapture const&) = delete;

    // Each text so far, "out: " or "err: " before it and without its line end.
    std::vector<std::string> lines() const
    {
        std::lock_guard lock(m_mutex);
        std::vector<std::string> result;
        for (auto const& [stream, text] : m_lines) {
            std::string line = (stream == Tavo::DiagnosticStream::Error ? "err: " : "out: ") + text;
            if (!line.empty() && line.back() == '\n')
                line.pop_back();
            result.push_back(std::move(line));
        }
        return result;
    }

    std::vector<std::pair<Tavo::DiagnosticStream, std::string>> entries() const
    {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::pair<Tavo::DiagnosticStream, std::string>> m_lines;
    Tavo::DiagnosticSink m_previous;
};

} // namespace test
