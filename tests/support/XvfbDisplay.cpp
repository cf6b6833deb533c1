/*
 * Keeps a private Xvfb server running for as long as an XvfbDisplay lives, and runs other programs
 * against it. The constructor spawns the server and blocks until it reports its display number
 * through a pipe; only then is m_name set, so an empty name marks a failed start, and m_pid is -1
 * with it. run() and start() build the child's variables with environment(), which points it at
 * this server. screenshot() goes through run() too, and Screenshot::fromPpm() turns the output
 * into the RGB bytes that pixel() reads.
 */
#include "support/XvfbDisplay.h"

#include <sstream>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace test {

std::map<std::string, std::string> shellValues(std::string const& text)
{
    std::map<std::string, std::string> values;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // Splits at the first '=', so "X=100" gives X the value "100" and a value may itself
        // contain '='. Lines without one are skipped.
        std::size_t const equals = line.find('=');
        if (equals != std::string::npos)
            values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return values;
}


namespace {

// How long Xvfb may take to come up; it usually needs well under a second.
constexpr int c_startTimeoutMs = 10000;

// Polls every 5 ms and reaps the child once it has ended. ECHILD, no such child left to wait for,
// also counts as ended. The deadline is checked after the poll, so even a zero timeout looks once.
bool waitForExit(pid_t pid, std::chrono::milliseconds timeout)
{
    auto const deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        pid_t const done = waitpid(pid, &status, WNOHANG);
        if (done == pid || (done < 0 && errno == ECHILD))
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(5ms);
    }
}

} // namespace

XvfbDisplay::XvfbDisplay(std::vector<std::string> const& extraArguments, std::string const& screen)
{
    int fds[2];
    // Close-on-exec keeps the pipe's own descriptors out of the server; it gets only the copy made
    // as descriptor 3, which does not carry the flag.
    if (pipe2(fds, O_CLOEXEC) != 0)
        return;
    // Xvfb writes its display number to descriptor 3, the pipe's write end.
    std::vector<std::string> argv = {"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp"};
    argv.insert(argv.end(), extraArguments.begin(), extraArguments.end());
    // These pointers lead into the strings of `argv`, which must stay unchanged until the spawn.
    std::vector<char*> args;
    for (auto const& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    pid_t pid = -1;
    int const spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's write end closed, read() reports end of file if the server dies early,
    // instead of the loop waiting out the whole timeout.
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        return;
    }
    m_pid = pid;

    // The number arrives as "N\n" once the server accepts connections.
    std::string number;
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(c_startTimeoutMs);
    // The number may arrive in pieces. The time left is worked out anew each round, so the limit
    // covers the whole start and not each read.
    while (number.find('\n') == std::string::npos) {
        auto const left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd fd{fds[0], POLLIN, 0};
        if (left.count() <= 0 || poll(&fd, 1, int(left.count())) <= 0)
            break;
        char buffer[32];
        ssize_t const n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        number.append(buffer, std::size_t(n));
    }
    close(fds[0]);
    // Without a number the server is of no use: it is killed and reaped here, and m_pid goes back
    // to -1 so that the destructor leaves it alone.
    if (number.empty() || !std::isdigit(static_cast<unsigned char>(number[0]))) {
        ::kill(m_pid, SIGKILL);
        waitForExit(m_pid, 2s);
        m_pid = -1;
        return;
    }
    // "99\n" becomes ":99".
    m_name = ":" + number.substr(0, number.find('\n'));
}

XvfbDisplay::~XvfbDisplay()
{
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGTERM);
    // SIGTERM lets the server remove its lock file and socket; SIGKILL follows only if it is still
    // there after 3 s.
    if (!waitForExit(m_pid, 3s)) {
        ::kill(m_pid, SIGKILL);
        waitForExit(m_pid, 3s);
    }
}

Environment XvfbDisplay::environment(Environment more) const
{
    // X11 even under a developer's Wayland session; a caller's WAYLAND_DISPLAY (which
    // comes later) still wins.
    more.insert(more.begin(), {"WAYLAND_DISPLAY", std::nullopt});
    // These entries come after the caller's, so they win over a DISPLAY, XAUTHORITY or LC_ALL in
    // `more`.
    more.emplace_back("DISPLAY", m_name);
    // No authority file: Xvfb was started without access control.
    more.emplace_back("XAUTHORITY", std::nullopt);
    // A UTF-8 locale whatever the machine's (often none on a fresh system): xdotool
    // types and xprop prints non-ASCII text only in one.
    more.emplace_back("LC_ALL", "C.UTF-8");
    return more;
}

CommandResult XvfbDisplay::run(std::vector<std::string> const& argv, std::chrono::milliseconds timeout) const
{
    return runCommand(argv, environment(), timeout);
}

std::unique_ptr<ChildProcess> XvfbDisplay::start(std::vector<std::string> const& argv, Environment more) const
{
    return std::make_unique<ChildProcess>(argv, environment(std::move(more)));
}

Screenshot XvfbDisplay::screenshot() const
{
    CommandResult const shot = run({"import", "-window", "root", "-depth", "8", "ppm:-"});
    if (shot.status != 0)
        return {};
    return Screenshot::fromPpm(shot.out);
}

bool XvfbDisplay::clipboardServes(std::string const& xclip, std::string const& text) const
{
    // About 5 s of pauses in all, plus the time each xclip run takes.
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (run({xclip, "-o", "-selection", "clipboard"}).out == text)
            return true;
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

std::uint32_t Screenshot::pixel(int x, int y) const
{
    // No 24-bit colour equals this value, so a failed screenshot, which has size 0 x 0, cannot
    // pass for a black one in screenShows().
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0xFF000000u;
    // Rows follow each other without padding, three bytes a pixel: at width 1280, pixel (2, 1)
    // starts at (1280 + 2) * 3 = 3846.
    std::size_t const at = (std::size_t(y) * std::size_t(m_width) + std::size_t(x)) * 3;
    return (std::uint32_t(m_rgb[at]) << 16) | (std::uint32_t(m_rgb[at + 1]) << 8) | m_rgb[at + 2];
}

Screenshot Screenshot::fromPpm(std::string const& data)
{
    // "P6", width, height, maximum value, each after white space or comments, then one
    // white-space byte and the pixels.
    std::size_t at = 0;
    // Reads the next header number and moves `at` past its digits; -1 when no digit is there.
    // Stopping once the value reaches a million keeps it below ten million, so it cannot overflow.
    auto field = [&]() -> long {
        for (;;) {
            while (at < data.size() && std::isspace(static_cast<unsigned char>(data[at])))
                ++at;
            if (at < data.size() && data[at] == '#') {
                while (at < data.size() && data[at] != '\n')
                    ++at;
                continue;
            }
            break;
        }
        long value = 0;
        std::size_t const start = at;
        while (at < data.size() && std::isdigit(static_cast<unsigned char>(data[at])) && value < 1000000)
            value = value * 10 + (data[at++] - '0');
        return at > start ? value : -1;
    };
    Screenshot shot;
    if (data.compare(0, 2, "P6") != 0)
        return shot;
    at = 2;
    long const width = field();
    long const height = field();
    long const maximum = field();
    // A maximum of 255 means one byte per sample, the only layout pixel() can index.
    if (width <= 0 || height <= 0 || maximum != 255 || at >= data.size())
        return shot;
    // Exactly one byte is skipped, because the first pixel byte may itself have the value of a
    // space or newline.
    ++at;
    std::size_t const bytes = std::size_t(width) * std::size_t(height) * 3;
    // Truncated pixel data gives an invalid picture; bytes after the last pixel are ignored.
    if (data.size() - at < bytes)
        return shot;
    shot.m_width = int(width);
    shot.m_height = int(height);
    shot.m_rgb.assign(data.begin() + long(at), data.begin() + long(at + bytes));
    return shot;
}

} // namespace test
