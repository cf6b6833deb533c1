#pragma once
// Programs an end-to-end test starts: a child process with its standard output and
// error read through pipes, waited for with time limits, and killed (with its
// process group) if the test lets go of it while it still runs.

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace test {

using namespace std::chrono_literals;

// Environment changes for a child: NAME=value, or NAME alone (nullopt) to remove it.
using Environment = std::vector<std::pair<std::string, std::optional<std::string>>>;

class ChildProcess
{
public:
    // Starts argv[0] (searched in PATH when it has no slash). started() tells whether
    // that worked.
    explicit ChildProcess(std::vector<std::string> const& argv, Environment const& environment = {});
    ~ChildProcess();

    ChildProcess(ChildProcess const&) = delete;
    ChildProcess& operator=(ChildProcess const&) = delete;

    bool started() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }

    // The next line of standard output (without its line end), or nullopt when none
    // arrives in time or the output ended.
    std::optional<std::string> readLine(std::chrono::milliseconds timeout = 5s);
    // Reads lines until one starts with `prefix`; the lines passed over are kept in
    // `skipped` when given.
    std::optional<std::string> readLineStartingWith(std::string const& prefix,
        std::chrono::milliseconds timeout = 5s, std::vector<std::string>* skipped = nullptr);
    // Every line that arrives within `duration`.
    std::vector<std::string> readLinesFor(std::chrono::milliseconds duration);

    // The exit status (128 + signal for a killed child), or nullopt when it is still
    // running after `timeout`. Reads the rest of both outputs.
    std::optional<int> wait(std::chrono::milliseconds timeout = 5s);
    void kill();

    // Everything the child wrote to standard error so far, and the standard output
    // not yet taken by readLine.
    std::string const& standardError() const { return m_err; }
    std::string const& standardOutput() const { return m_out; }

private:
    // Reads what is available from both pipes, waiting at most `timeout` for
    // anything. False when both have ended.
    bool pump(std::chrono::milliseconds timeout);

    pid_t m_pid = -1;
    int m_outFd = -1;
    int m_errFd = -1;
    std::string m_out;
    std::string m_err;
    std::optional<int> m_status;
};

struct CommandResult
{
    int status = -1; // -1 when the program could not be started or did not end in time
    std::string out;
    std::string err;
};

// Runs a program to its end (killing it after `timeout`).
CommandResult runCommand(std::vector<std::string> const& argv, Environment const& environment = {},
    std::chrono::milliseconds timeout = 10s);

} // namespace test
