#pragma once
// Platform seam: IPv4 TCP client sockets whose waits are bounded. POSIX sockets on
// every build but Windows, which implements the same calls with Winsock. The portable
// side (net/Socket.cpp) owns the error policy; these calls only report success or
// failure and leave the reason where the print functions below find it.
//
// Every call that waits takes `timeoutMilliseconds`, the longest it may wait (negative:
// no limit). A call that runs out of time fails with the platform's "timed out" error
// as the reason (ETIMEDOUT, WSAETIMEDOUT).

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Tavo::platform {

// A native socket handle widened to one type: a file descriptor on POSIX, a SOCKET
// on Windows. Both use all bits set (-1) for "no socket".
using SocketHandle = std::intptr_t;
inline constexpr SocketHandle c_invalidSocket = -1;

// Brings the socket library up once per process, before the first socket is made.
// Winsock needs this; POSIX does not.
void startSockets();

// A new IPv4 stream socket, or c_invalidSocket.
SocketHandle openStreamSocket();
void closeSocket(SocketHandle socket);

// Looks `host` up, IPv4 only, and stores its first address (network byte order) in
// `address`. Returns 0 on success, otherwise the look-up's own error code for
// printLookupError.
int resolveIPv4(char const* host, std::uint32_t& address);

// Connects to `address` (network byte order) and `port` (host byte order), waiting at
// most `timeoutMilliseconds` for the peer to answer.
bool connectSocket(SocketHandle socket, std::uint32_t address, std::uint16_t port, int timeoutMilliseconds);

// Waits at most `timeoutMilliseconds` until the socket can take data, then sends as
// much of `data` as it takes without waiting further: the number of bytes accepted
// (at least 1 for a non-empty `data`), or a negative value on failure. A peer that has
// gone away is a failure, never a signal that ends the process.
long sendBytes(SocketHandle socket, char const* data, std::size_t size, int timeoutMilliseconds);

// Waits at most `timeoutMilliseconds` until data or the end of the stream arrives, then
// receives at most `size` bytes: the number read, 0 once the peer has closed, or a
// negative value on failure.
long receiveBytes(SocketHandle socket, char* buffer, std::size_t size, int timeoutMilliseconds);

// A hint that `size` bytes at `data`, about to be filled by receives, are one large
// buffer: where the system can, it backs them with large pages, so that filling them
// costs far fewer page faults. Nothing else changes; any part may be ignored.
void adviseLargeReceiveBuffer(void* data, std::size_t size);

// "<message>: <reason>" through the diagnostic sink (standard error), the reason being
// the C library's text for the last failed socket call (perror's format).
void printSocketError(char const* message);
// The same line with the text for a look-up error code from resolveIPv4.
void printLookupError(char const* message, int code);

// Names under the reserved top-level domain "invalid" never resolve (RFC 6761,
// section 6.4); resolvers answer them at once instead of asking a name server.
inline bool isReservedInvalidName(char const* host)
{
    std::size_t length = std::strlen(host);
    if (length > 0 && host[length - 1] == '.')
        --length; // a fully qualified name's trailing dot
    static constexpr char c_label[] = "invalid";
    std::size_t const labelLength = sizeof c_label - 1;
    if (length < labelLength || (length > labelLength && host[length - labelLength - 1] != '.'))
        return false;
    for (std::size_t i = 0; i < labelLength; ++i) {
        char const c = host[length - labelLength + i];
        if ((c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c) != c_label[i])
            return false;
    }
    return true;
}

} // namespace Tavo::platform
