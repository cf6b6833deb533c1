#pragma once
// A scripted TCP server on 127.0.0.1 for the socket and HTTP tests. It listens on a
// free port chosen by the system and serves one connection on its own thread. Every
// wait is bounded, so a client that misbehaves makes a test fail, not hang.

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <string>
#include <string_view>
#include <thread>

namespace testnet {

inline constexpr int c_waitMilliseconds = 5000;

// A socket: a file descriptor on POSIX, a SOCKET on Windows; -1 for none.
using SocketHandle = std::intptr_t;

// A listening socket on 127.0.0.1 with a free port.
class LoopbackListener
{
public:
    // `listening` false binds the port but never accepts: connections are refused.
    explicit LoopbackListener(bool listening = true);
    ~LoopbackListener();

    LoopbackListener(LoopbackListener const&) = delete;
    LoopbackListener& operator=(LoopbackListener const&) = delete;

    int port() const { return m_port; }
    // The next connection, or -1 if none arrives within `milliseconds`.
    SocketHandle acceptOne(int milliseconds) const;

private:
    SocketHandle m_socket = -1;
    int m_port = 0;
};

// One accepted connection, as the script sees it.
class Connection
{
public:
    explicit Connection(SocketHandle socket) : m_socket(socket) {}
    ~Connection() { close(); }

    Connection(Connection const&) = delete;
    Connection& operator=(Connection const&) = delete;

    // Reads until the blank line that ends a request head, the peer closes, or the
    // wait runs out; returns every byte read.
    std::string readRequestHead();
    // Writes all of `bytes`.
    void send(std::string_view bytes);
    // Closes the connection (the client then sees the end of the stream).
    void close();
    // Closes with a reset instead of an orderly end: the client's next read fails.
    void reset();

private:
    SocketHandle m_socket;
};

// Serves one connection with `script` on a thread; the destructor waits for it.
class LoopbackServer
{
public:
    using Script = std::function<void(Connection&)>;

    explicit LoopbackServer(Script script);
    ~LoopbackServer();

    int port() const { return m_listener.port(); }
    std::string url(std::string const& path) const;
    // Waits until the script has finished; false if no client came.
    bool finish();

private:
    LoopbackListener m_listener;
    Script m_script;
    bool m_served = false;
    std::thread m_thread;
};

// Sends `piece` every `everyMilliseconds` (nothing if it is empty: a silent peer) until
// `done` is ready.
void dripUntil(Connection& connection, std::shared_future<void> const& done, std::string_view piece,
               int everyMilliseconds);

// A script that reads the request head into `request` and answers with `response`.
LoopbackServer::Script answer(std::string& request, std::string response);

} // namespace testnet
