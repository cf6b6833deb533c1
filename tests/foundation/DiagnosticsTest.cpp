/*
 * Checks that the toolkit's diagnostic lines go to the installed sink, and to standard output or
 * standard error when there is none. The sink is state shared by the whole process:
 * setDiagnosticSink returns the one it replaces, so a test that installs a sink puts the earlier
 * one or the default back before it ends. Console text is read through googletest's stream
 * captures, which start before the lines are reported and end when their text is fetched.
 */
#include <Tavo.h>
#include "platform/SocketApi.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Collects what the toolkit reports while it lives, then puts the previous sink back.
class SinkCapture
{
public:
    // The sink keeps a pointer to this object, so the object must stay where it was built. Each
    // text is copied into a string because a view need not outlive the call that delivers it.
    SinkCapture()
        : m_previous(Tavo::setDiagnosticSink(
              [this](Tavo::DiagnosticStream stream, std::string_view text) { m_lines.emplace_back(stream, text); }))
    {
    }
    // The destructor body runs before the members are destroyed, so the sink is replaced while
    // m_lines still exists.
    ~SinkCapture() { Tavo::setDiagnosticSink(std::move(m_previous)); }

    // Must stay declared before m_previous: members are built in this order, and initialising
    // m_previous installs the sink that writes here.
    std::vector<std::pair<Tavo::DiagnosticStream, std::string>> m_lines;

private:
    Tavo::DiagnosticSink m_previous;
};

} // namespace

TEST(Diagnostics, ARedirectedSinkReceivesTheLibrarysLinesAndNothingReachesTheStreams)
{
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    {
        SinkCapture capture;
        Tavo::MemoryMappedFile const missing("/nonexistent/tavo-diagnostics");
        Tavo::diagOut("%s has %d items\n", "list", 3);
        ASSERT_EQ(capture.m_lines.size(), 2u);
        EXPECT_EQ(capture.m_lines[0].first, Tavo::DiagnosticStream::Error);
        EXPECT_EQ(capture.m_lines[0].second, "Problem openning file /nonexistent/tavo-diagnostics\n");
        EXPECT_EQ(capture.m_lines[1].first, Tavo::DiagnosticStream::Output);
        EXPECT_EQ(capture.m_lines[1].second, "list has 3 items\n");
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

TEST(Diagnostics, TheDefaultSinkWritesToTheNamedStreamAndLongTextsStayWhole)
{
    // With "error " and the newline the line is 5007 bytes long, and it must arrive uncut.
    std::string const longText(5000, 'x');
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    Tavo::diagErr("error %s\n", longText.c_str());
    Tavo::diagOut("100% plain\n"); // no arguments: the text as it stands
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "error " + longText + "\n");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "100% plain\n");
}

TEST(Diagnostics, AnEmptySinkRestoresTheDefault)
{
    Tavo::setDiagnosticSink([](Tavo::DiagnosticStream, std::string_view) {});
    // Had the silent sink of the line above stayed in place, the capture below would be empty.
    Tavo::setDiagnosticSink(nullptr);
    ::testing::internal::CaptureStdout();
    Tavo::diagOut("back\n");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "back\n");
}

TEST(Diagnostics, ASinkThatReportsOrReplacesItselfNeitherDeadlocksNorRecurses)
{
    std::vector<std::string> seen;
    ::testing::internal::CaptureStdout();
    // "first" reaches this sink, which records it, reports a line of its own and then uninstalls
    // itself. "second" therefore goes straight to standard output, and seen holds one entry.
    Tavo::DiagnosticSink const previous = Tavo::setDiagnosticSink([&](Tavo::DiagnosticStream, std::string_view text) {
        seen.emplace_back(text);
        Tavo::diagOut("from inside the sink\n"); // goes to the default stream
        Tavo::setDiagnosticSink(nullptr);         // later lines: the default again
    });
    Tavo::diagOut("first\n");
    Tavo::diagOut("second\n");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "from inside the sink\nsecond\n");
    EXPECT_EQ(seen, std::vector<std::string>{"first\n"});
    Tavo::setDiagnosticSink(previous);
}

TEST(Diagnostics, SocketErrorsReachTheSinkInPerrorsFormat)
{
    SinkCapture capture;
    // The expected texts come from strerror because their wording differs between C libraries. An
    // empty prefix drops the colon and space as well.
    errno = ECONNREFUSED;
    Tavo::platform::printSocketError("ERROR connecting");
    errno = ENOENT;
    Tavo::platform::printSocketError("");
    ASSERT_EQ(capture.m_lines.size(), 2u);
    EXPECT_EQ(capture.m_lines[0].first, Tavo::DiagnosticStream::Error);
    EXPECT_EQ(capture.m_lines[0].second, std::string("ERROR connecting: ") + std::strerror(ECONNREFUSED) + "\n");
    EXPECT_EQ(capture.m_lines[1].second, std::string(std::strerror(ENOENT)) + "\n");
}

TEST(Diagnostics, ASinkThatThrowsOnAnotherThreadNeitherEndsTheProcessNorLosesTheLines)
{
    // A plain int is enough: only the thread below changes it, and join() comes before the read.
    int calls = 0;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    Tavo::DiagnosticSink const previous = Tavo::setDiagnosticSink([&](Tavo::DiagnosticStream, std::string_view text) {
        ++calls;
        if (text == "kept\n")
            return;
        if (text == "odd\n")
            throw 42;
        throw std::runtime_error("sink is full");
    });
    // A thread of its own, as the audio system's: a throw escaping there would end
    // the process.
    std::thread([] {
        Tavo::diagOut("finished\n");
        Tavo::diagErr("second\n");
        Tavo::diagOut("kept\n");
        Tavo::diagOut("odd\n");
    }).join();
    Tavo::setDiagnosticSink(previous);
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "finished\nodd\n");
    // The notice appears once, ahead of "second", although the sink throws three times. Each line
    // it threw on still reaches its own stream, while "kept" does not, because the sink accepted
    // it.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
        "the diagnostic sink threw (sink is full); what it throws on goes to the standard streams\nsecond\n");
}
