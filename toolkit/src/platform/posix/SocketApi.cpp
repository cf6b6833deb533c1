// POSIX sockets for the socket seam.
//
// Supported: IPv4 stream sockets, getaddrinfo look-up restricted to AF_INET, connect,
// send and recv bounded by poll (connect runs non-blocking for the call). Sends use
// MSG_NOSIGNAL so that a closed peer gives EPIPE instead of SIGPIPE, without touching
// the process's signal dispositions. Waits interrupted by a signal go on with the time
// that is left.
// Not supported: IPv6, a bound on the name look-up (the resolver's own time-outs apply).
#include "platform/SocketApi.h"
#include "foundation/Diagnostics.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/mman.h>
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

namespace {

// Waits until `socket` is ready for `events` or `timeoutMilliseconds` pass: true when
// ready (or in error: the next call reports it), false with errno ETIMEDOUT or the
// poll's own error.
bool waitFor(SocketHandle socket, short events, int timeoutMilliseconds)
{
    using Clock = std::chrono::steady_clock;
    auto const deadline = Clock::now() + std::chrono::milliseconds(timeoutMilliseconds < 0 ? 0 : timeoutMilliseconds);
    for (;;) {
        int wait = -1;
        if (timeoutMilliseconds >= 0) {
            auto const left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            wait = left > 0 ? int(left) : 0;
        }
        pollfd entry{int(socket), events, 0};
        int const ready = ::poll(&entry, 1, wait);
        if (ready > 0)
            return true;
        if (ready == 0) {
            errno = ETIMEDOUT;
            return false;
        }
        if (errno != EINTR)
            return false;
    }
}

} // namespace

bool connectSocket(SocketHandle socket, std::uint32_t address, std::uint16_t port, int timeoutMilliseconds)
{
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    peer.sin_addr.s_addr = address;
    int const descriptor = int(socket);
    int const flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags | O_NONBLOCK) < 0)
        return false;
    bool connected = ::connect(descriptor, reinterpret_cast<sockaddr const*>(&peer), sizeof peer) == 0;
    if (!connected && (errno == EINPROGRESS || errno == EINTR) && waitFor(socket, POLLOUT, timeoutMilliseconds)) {
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &error, &length) < 0)
            error = errno;
        connected = error == 0;
        errno = error;
    }
    int const reason = errno;
    ::fcntl(descriptor, F_SETFL, flags);
    errno = reason;
    return connected;
}

long sendBytes(SocketHandle socket, char const* data, std::size_t size, int timeoutMilliseconds)
{
    for (;;) {
        if (!waitFor(socket, POLLOUT, timeoutMilliseconds))
            return -1;
        ssize_t const sent = ::send(int(socket), data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent >= 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK))
            return long(sent);
    }
}

long receiveBytes(SocketHandle socket, char* buffer, std::size_t size, int timeoutMilliseconds)
{
    for (;;) {
        if (!waitFor(socket, POLLIN, timeoutMilliseconds))
            return -1;
        ssize_t const received = ::recv(int(socket), buffer, size, MSG_DONTWAIT);
        if (received >= 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK))
            return long(received);
    }
}

void adviseLargeReceiveBuffer(void* data, std::size_t size)
{
#ifdef MADV_HUGEPAGE
    // Only whole large pages inside the buffer: the advice applies to the pages it
    // covers, and the allocator's own bytes at either end stay as they are.
    constexpr std::uintptr_t c_largePage = std::uintptr_t(2) << 20;
    auto const begin = (reinterpret_cast<std::uintptr_t>(data) + c_largePage - 1) & ~(c_largePage - 1);
    auto const end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(c_largePage - 1);
    if (end > begin)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)size;
#endif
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
