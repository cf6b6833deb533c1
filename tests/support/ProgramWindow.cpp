/*
 * Drives a program from outside, through command-line tools run on its X display and through its
 * process handle. The constructor only starts the process; findWindow() must succeed before the
 * other calls mean anything, because it stores the window id and, through locate(), the screen
 * position that pointTo(), click() and shows() add to client coordinates. That position is a
 * snapshot, so locate() has to run again once the window has moved or changed size. The display is
 * held by reference and must outlive the object.
 */
#include "support/ProgramWindow.h"
#include "widgets/HeadlessWindow.h"

#include "support/ScreenMatch.h"

namespace test {

::testing::AssertionResult printsLine(ChildProcess& process, std::string const& prefix, std::string const& value)
{
    std::vector<std::string> seen;
    while (auto line = process.readLineStartingWith(prefix, std::chrono::seconds(5), &seen)) {
        // The whole line must match: with prefix "size " and value "3", the line "size 30" is only
        // noted for the failure message. The next read then gets a fresh 5 s, so the total wait
        // can be longer.
        if (*line == prefix + value)
            return ::testing::AssertionSuccess();
        seen.push_back(*line);
    }
    std::string all;
    for (auto const& line : seen)
        all += "[" + line + "] ";
    return ::testing::AssertionFailure() << "never " << prefix << value << "; saw " << all;
}

std::vector<std::string> commandLine(std::string const& program, std::vector<std::string> const& arguments)
{
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return argv;
}

ProgramWindow::ProgramWindow(XvfbDisplay const& display, std::vector<std::string> const& argv,
    Environment environment)
    : m_display(display)
    , m_process(display.start(argv, std::move(environment)))
{
}

ProgramWindow::~ProgramWindow()
{
    // A zero wait only polls, so a program that has already ended is not killed.
    if (m_process->started() && !m_process->wait(0ms))
        m_process->kill();
}

::testing::AssertionResult ProgramWindow::findWindow(std::chrono::milliseconds timeout,
    std::vector<std::string> const& criteria)
{
    if (!m_process->started())
        return ::testing::AssertionFailure() << "the program did not start";
    // With --sync xdotool itself blocks until a window matches, so `timeout` on the run below is
    // what bounds the wait.
    std::vector<std::string> search = {"xdotool", "search", "--sync", "--onlyvisible", "--pid",
        std::to_string(m_process->pid())};
    search.insert(search.end(), criteria.begin(), criteria.end());
    CommandResult const found = m_display.run(search, timeout);
    if (found.status != 0 || found.out.empty())
        return ::testing::AssertionFailure() << "window not found: " << found.err
                                             << "; the program's stderr: " << m_process->standardError();
    // xdotool prints one id per line; when several windows match, the first is used.
    window = found.out.substr(0, found.out.find('\n'));
    return locate();
}

::testing::AssertionResult ProgramWindow::locate()
{
    CommandResult const geometry = xdotool({"getwindowgeometry", "--shell", window});
    if (geometry.status != 0)
        return ::testing::AssertionFailure() << "no geometry: " << geometry.err;
    auto values = shellValues(geometry.out);
    left = std::stoi(values["X"]);
    top = std::stoi(values["Y"]);
    clientWidth = std::stoi(values["WIDTH"]);
    clientHeight = std::stoi(values["HEIGHT"]);
    return ::testing::AssertionSuccess();
}

CommandResult ProgramWindow::xdotool(std::vector<std::string> arguments) const
{
    arguments.insert(arguments.begin(), "xdotool");
    return m_display.run(arguments);
}

void ProgramWindow::pointTo(int x, int y) const
{
    xdotool({"mousemove", std::to_string(left + x), std::to_string(top + y)});
}

void ProgramWindow::click(int x, int y) const
{
    // The click command takes no position and acts wherever the pointer is, so the move must come
    // first.
    pointTo(x, y);
    xdotool({"click", "1"});
}

::testing::AssertionResult ProgramWindow::shows(Tavo::HeadlessWindow const& expected, Tavo::Rectangle region,
    int attempts) const
{
    return screenShows(m_display, left, top, expected, region, attempts);
}

::testing::AssertionResult ProgramWindow::requestClose() const
{
    CommandResult const sent = m_display.run({TAVO_CLOSE_WINDOW, window});
    if (sent.status != 0)
        return ::testing::AssertionFailure() << "close request failed: " << sent.err;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ProgramWindow::closesCleanly(std::chrono::milliseconds timeout)
{
    ::testing::AssertionResult const sent = requestClose();
    if (!sent)
        return sent;
    std::optional<int> const status = m_process->wait(timeout);
    // An empty status means the program was still running when `timeout` ran out; the message
    // shows that as -1.
    if (!status || *status != 0)
        return ::testing::AssertionFailure() << "exit status " << (status ? *status : -1);
    return ::testing::AssertionSuccess();
}

} // namespace test
