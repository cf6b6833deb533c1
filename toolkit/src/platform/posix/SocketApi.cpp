// POSIX sockets for the socket seam.
//
// Supported: IPv4 stream sockets, getaddrinfo look-up restricted to AF_INET,
// blocking connect/send/recv. Sends use MSG_NOSIGNAL so that a closed peer gives
// EPIPE instead of SIGPIPE, without touching the process's signal dispositions.
// Calls interrupted by a signal before any data moved are restarted.
// Not supported: IPv6, non-blocking use, time-outs.
#include "platform/SocketApi.h"
#include "foundation/Diagnostics.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Tavo::platform {

void startSockets() {}

SocketHandle openStreamSocket()
{
    int const socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    return socket < 0 ? c_invalidSocket : SocketHandle(socket);
}

void closeSocket(SocketHandle socket)
{
    if (socket != c_invalidSocket)
        ::close(int(socket));
}

int resolveIPv4(char const* host, std::uint32_t& address)
{
    if (isReservedInvalidName(host))
        return EAI_NONAME;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* results = nullptr;
    int const code = ::getaddrinfo(host, nullptr, &hints, &results);
    if (code != 0)
        return code;
    address = reinterpret_cast<sockaddr_in const*>(results->ai_addr)->sin_addr.s_addr;
    ::freeaddrinfo(results);
    return 0;
}

bool connectSocket(SocketHandle socket, std::uint32_t address, std::uint16_t port)
{
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    peer.sin_addr.s_addr = address;
    return ::connect(int(socket), reinterpret_cast<sockaddr const*>(&peer), sizeof peer) == 0;
}

long sendBytes(SocketHandle socket, char const* data, std::size_t size)
{
    ssize_t sent;
    do
        sent = ::send(int(socket), data, size, MSG_NOSIGNAL);
    while (sent < 0 && errno == EINTR);
    return long(sent);
}

long receiveBytes(SocketHandle socket, char* buffer, std::size_t size)
{
    ssize_t received;
    do
        received = ::recv(int(socket), buffer, size, 0);
    while (received < 0 && errno == EINTR);
    return long(received);
}

void printSocketError(char const* message)
{
    // perror's format, through the diagnostic sink.
    char const* const reason = std::strerror(errno);
    if (message && *message)
        diagErr("%s: %s\n", message, reason);
    else
        diagErr("%s\n", reason);
}

void printLookupError(char const* message, int code)
{
    // EAI_SYSTEM means the reason is in errno.
    if (code == EAI_SYSTEM)
        printSocketError(message);
    else
        diagErr("%s: %s\n", message, ::gai_strerror(code));
}

} // namespace Tavo::platform
