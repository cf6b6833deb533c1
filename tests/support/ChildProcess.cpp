/*
 * Starts a program with both outputs going into pipes and collects what it writes. pump() is the
 * one place that reads the pipes: it appends to the two text buffers and closes a pipe when it
 * ends. The line readers and wait() call it repeatedly against a deadline, so both pipes are
 * drained whichever of them the caller is interested in. The exit status is stored once the child
 * has been reaped, and from then on its process id is no longer used for waiting or killing.
 */
#include "support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>

extern char** environ;

namespace test {

namespace {

using Clock = std::chrono::steady_clock;

// Starts from this process's environment and applies the changes in order, so the last change to a
// name wins. The result is sorted by name.
std::vector<std::string> mergedEnvironment(Environment const& changes)
{
    std::map<std::string, std::string> values;
    for (char** entry = environ; *entry; ++entry) {
        std::string const text = *entry;
        std::size_t const equals = text.find('=');
        // Only the first '=' separates, so "A=b=c" is the name A with the value "b=c".
        if (equals != std::string::npos)
            values[text.substr(0, equals)] = text.substr(equals + 1);
    }
    for (auto const& [name, value] : changes) {
        if (value)
            values[name] = *value;
        else
            values.erase(name);
    }
    std::vector<std::string> result;
    for (auto const& [name, value] : values)
        result.push_back(name + "=" + value);
    return result;
}

// A child ended by SIGKILL, signal 9, gives 137.
int decodeStatus(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

// Never negative, since poll() would take a negative timeout as waiting without limit.
std::chrono::milliseconds remaining(Clock::time_point deadline)
{
    auto const left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? left : 0ms;
}

} // namespace

ChildProcess::ChildProcess(std::vector<std::string> const& argv, Environment const& environment)
{
    int out[2], err[2];
    // O_CLOEXEC keeps the original descriptors out of started programs; the copies made by dup2 on
    // 1 and 2 do not inherit the flag. A stray write end in another child would hold back the end
    // of the output.
    if (argv.empty() || pipe2(out, O_CLOEXEC) != 0)
        return;
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A group of its own, so that kill() also reaches what it starts.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 means a new group whose id is the child's own pid, which is what kill() addresses as
    // -m_pid.
    posix_spawnattr_setpgroup(&attributes, 0);

    // `args` and `envp` only point into the strings of `argv` and `env`, which must stay alive and
    // unchanged until the spawn call returns. Both arrays end with a null pointer.
    std::vector<char*> args;
    for (auto const& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<std::string> const env = mergedEnvironment(environment);
    std::vector<char*> envp;
    for (auto const& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), envp.data()) == 0)
        m_pid = pid;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The parent's write ends must go, or reading would never come to the end of the output.
    close(out[1]);
    close(err[1]);
    m_outFd = out[0];
    m_errFd = err[0];
    if (m_pid <= 0) {
        close(m_outFd);
        close(m_errFd);
        m_outFd = m_errFd = -1;
    }
}

// A child without a stored status is killed and reaped, so none is left running or as a zombie.
ChildProcess::~ChildProcess()
{
    if (m_pid > 0 && !m_status)
        kill();
    if (m_outFd >= 0)
        close(m_outFd);
    if (m_errFd >= 0)
        close(m_errFd);
}

bool ChildProcess::pump(std::chrono::milliseconds timeout)
{
    // poll() skips a negative descriptor, so one closed pipe does not disturb waiting on the
    // other.
    pollfd fds[2] = {{m_outFd, POLLIN, 0}, {m_errFd, POLLIN, 0}};
    if (m_outFd < 0 && m_errFd < 0)
        return false;
    int const ready = poll(fds, 2, int(timeout.count()));
    // A timeout and an interrupted call both count as "not ended"; the callers check their own
    // deadlines.
    if (ready <= 0)
        return true;
    int* const descriptors[2] = {&m_outFd, &m_errFd};
    std::string* const sinks[2] = {&m_out, &m_err};
    for (int i = 0; i < 2; ++i) {
        // A hangup can arrive while data is still in the pipe, so it leads to a read as well, and
        // only a read that returns 0 or fails closes the pipe.
        if (*descriptors[i] < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        char buffer[65536];
        ssize_t const n = read(*descriptors[i], buffer, sizeof buffer);
        if (n > 0) {
            sinks[i]->append(buffer, std::size_t(n));
        } else if (n == 0 || errno != EINTR) {
            close(*descriptors[i]);
            *descriptors[i] = -1;
        }
    }
    return true;
}

std::optional<std::string> ChildProcess::readLine(std::chrono::milliseconds timeout)
{
    auto const deadline = Clock::now() + timeout;
    for (;;) {
        // The buffer is searched before the deadline is checked, so a zero timeout still returns a
        // line already collected but reads nothing new. Text without a line end stays in m_out.
        std::size_t const end = m_out.find('\n');
        if (end != std::string::npos) {
            std::string line = m_out.substr(0, end);
            m_out.erase(0, end + 1);
            return line;
        }
        if (m_outFd < 0 || Clock::now() >= deadline)
            return std::nullopt;
        pump(remaining(deadline));
    }
}

std::optional<std::string> ChildProcess::readLineStartingWith(std::string const& prefix,
    std::chrono::milliseconds timeout, std::vector<std::string>* skipped)
{
    // One deadline covers all the lines passed over, rather than each line getting the full
    // timeout.
    auto const deadline = Clock::now() + timeout;
    while (auto line = readLine(remaining(deadline))) {
        if (line->rfind(prefix, 0) == 0)
            return line;
        if (skipped)
            skipped->push_back(*line);
    }
    return std::nullopt;
}

std::vector<std::string> ChildProcess::readLinesFor(std::chrono::milliseconds duration)
{
    auto const deadline = Clock::now() + duration;
    std::vector<std::string> lines;
    // Ends before `duration` is over if standard output closes.
    while (auto line = readLine(remaining(deadline)))
        lines.push_back(*line);
    return lines;
}

std::optional<int> ChildProcess::wait(std::chrono::milliseconds timeout)
{
    if (m_status)
        return m_status;
    if (m_pid <= 0)
        return std::nullopt;
    auto const deadline = Clock::now() + timeout;
    for (;;) {
        int status = 0;
        pid_t const done = waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid) {
            // waitpid() has released the pid, which the system may give to another process; the
            // stored status keeps later calls from using it.
            m_status = decodeStatus(status);
            // What it wrote before it ended (bounded: something it started may
            // still hold the pipes).
            auto const drainEnd = Clock::now() + 1s;
            while ((m_outFd >= 0 || m_errFd >= 0) && Clock::now() < drainEnd)
                pump(100ms);
            return m_status;
        }
        if (Clock::now() >= deadline)
            return std::nullopt;
        // Reading while waiting keeps a child from blocking on a full pipe. The wait is cut to 10
        // ms because poll() does not report the exit itself.
        pump(std::min<std::chrono::milliseconds>(remaining(deadline), 10ms));
    }
}

void ChildProcess::kill()
{
    // With no child m_pid is -1, and -m_pid would name process 1.
    if (m_pid <= 0 || m_status)
        return;
    ::kill(-m_pid, SIGKILL);
    int status = 0;
    // Waits without a time limit, and again if a signal interrupts it. A child that had already
    // ended by itself keeps its own status here.
    while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_status = decodeStatus(status);
}

CommandResult runCommand(std::vector<std::string> const& argv, Environment const& environment,
    std::chrono::milliseconds timeout)
{
    CommandResult result;
    ChildProcess child(argv, environment);
    if (!child.started())
        return result;
    std::optional<int> const status = child.wait(timeout);
    if (!status)
        child.kill();
    // After a timeout the result is -1, not the 137 that kill() may have stored in `child`; the
    // output gathered up to then is still returned.
    result.status = status.value_or(-1);
    result.out = child.standardOutput();
    result.err = child.standardError();
    return result;
}

} // namespace test
