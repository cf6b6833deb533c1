/*
 * Runs the far end of a TCP connection inside the test process. The constructor of LoopbackServer
 * has its listener ready first and then starts a thread that accepts one client, wraps it in a
 * Connection and runs the script on it. The connection closes when the script returns at the
 * latest, and finish() joins the thread, after which the test can read m_served and whatever the
 * script wrote. Small helpers at the top give Winsock and POSIX sockets one form, with -1 for no
 * socket.
 */
#include "LoopbackServer.h"

#include <stdexcept>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace testnet {

namespace {

// The few calls that differ between Winsock and POSIX sockets. (Winsock is started by
// the toolkit's socket layer while the program starts.)
#ifdef _WIN32
using Native = SOCKET;
using IoSize = int;
constexpr int c_noSignal = 0; // no SIGPIPE on Windows
SocketHandle newSocket()
{
    SOCKET const s = ::socket(AF_INET, SOCK_STREAM, 0);
    return s == INVALID_SOCKET ? -1 : SocketHandle(s);
}
SocketHandle acceptSocket(SocketHandle listener)
{
    SOCKET const s = ::accept(SOCKET(listener), nullptr, nullptr);
    return s == INVALID_SOCKET ? -1 : SocketHandle(s);
}
void closeSocket(SocketHandle socket)
{
    ::closesocket(SOCKET(socket));
}
bool waitReadable(SocketHandle socket, int milliseconds)
{
    WSAPOLLFD entry{SOCKET(socket), POLLRDNORM, 0};
    return ::WSAPoll(&entry, 1, milliseconds) == 1;
}
#else
using Native = int;
using IoSize = ssize_t;
constexpr int c_noSignal = MSG_NOSIGNAL;
SocketHandle newSocket()
{
    return ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
}
SocketHandle acceptSocket(SocketHandle listener)
{
    return ::accept4(int(listener), nullptr, nullptr, SOCK_CLOEXEC);
}
void closeSocket(SocketHandle socket)
{
    ::close(int(socket));
}
bool waitReadable(SocketHandle socket, int milliseconds)
{
    pollfd entry{int(socket), POLLIN, 0};
    // A timeout gives 0 and an error -1, so both count as not readable. A close by the peer counts
    // as readable, and the recv() that follows reports it.
    return ::poll(&entry, 1, milliseconds) == 1;
}
#endif

} // namespace

LoopbackListener::LoopbackListener(bool listening)
{
    m_socket = newSocket();
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    Native const native = Native(m_socket);
    // Port 0 asks the system for a free port, and getsockname() then replaces it with the one
    // chosen, so it has to come after bind().
    if (m_socket < 0 || ::bind(native, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || (listening && ::listen(native, 4) != 0)
        || ::getsockname(native, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("cannot listen on 127.0.0.1");
    m_port = ntohs(address.sin_port);
}

LoopbackListener::~LoopbackListener()
{
    closeSocket(m_socket);
}

SocketHandle LoopbackListener::acceptOne(int milliseconds) const
{
    if (!waitReadable(m_socket, milliseconds))
        return -1;
    return acceptSocket(m_socket);
}

std::string Connection::readRequestHead()
{
    std::string bytes;
    char buffer[4096];
    // The whole text is searched each time, so a blank line split between two reads is still
    // found. The wait starts anew for each read.
    while (bytes.find("\r\n\r\n") == std::string::npos && waitReadable(m_socket, c_waitMilliseconds)) {
        IoSize const count = ::recv(Native(m_socket), buffer, sizeof buffer, 0);
        if (count <= 0)
            break;
        bytes.append(buffer, std::size_t(count));
    }
    return bytes;
}

void Connection::send(std::string_view bytes)
{
    while (!bytes.empty()) {
        IoSize const count = ::send(Native(m_socket), bytes.data(), IoSize(bytes.size()), c_noSignal);
        if (count <= 0)
            return;
        bytes.remove_prefix(std::size_t(count));
    }
}

void Connection::close()
{
    // The -1 set below lets a script close early and the destructor call this again.
    if (m_socket >= 0)
        closeSocket(m_socket);
    m_socket = -1;
}

void Connection::reset()
{
    // Lingering switched on with a time of 0 makes the close drop unsent data and send a reset.
    linger const abortive{1, 0};
    ::setsockopt(Native(m_socket), SOL_SOCKET, SO_LINGER, reinterpret_cast<char const*>(&abortive), sizeof abortive);
    close();
}

LoopbackServer::LoopbackServer(Script script) : m_script(std::move(script))
{
    m_thread = std::thread([this] {
        SocketHandle const socket = m_listener.acceptOne(c_waitMilliseconds);
        if (socket < 0)
            return;
        m_served = true;
        Connection connection(socket);
        m_script(connection);
    });
}

LoopbackServer::~LoopbackServer()
{
    // The thread uses the members, so it must end before they go; destroying a joinable
    // std::thread would also end the process.
    finish();
}

std::string LoopbackServer::url(std::string const& path) const
{
    return "http://127.0.0.1:" + std::to_string(port()) + path;
}

bool LoopbackServer::finish()
{
    if (m_thread.joinable())
        m_thread.join();
    return m_served;
}

void dripUntil(Connection& connection, std::shared_future<void> const& done, std::string_view piece,
               int everyMilliseconds)
{
    // The wait is also the pause between pieces, so the first piece goes out only after one
    // interval.
    while (done.wait_for(std::chrono::milliseconds(everyMilliseconds)) != std::future_status::ready)
        if (!piece.empty())
            connection.send(piece);
}

LoopbackServer::Script answer(std::string& request, std::string response)
{
    // `request` is held by reference: it must outlive the server's thread and be read only after
    // finish().
    return [&request, response = std::move(response)](Connection& connection) {
        request = connection.readRequestHead();
        connection.send(response);
    };
}

} // namespace testnet
