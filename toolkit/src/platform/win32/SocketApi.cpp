// Winsock 2.2 for the socket seam.
//
// Supported: IPv4 stream sockets, getaddrinfo look-up restricted to AF_INET, connect,
// send and recv bounded by select (connect and send run non-blocking for the call).
// Windows has no SIGPIPE: a send to a peer that has gone fails with an error code,
// which is what MSG_NOSIGNAL gives elsewhere. Sockets are not inherited by child
// processes, like SOCK_CLOEXEC elsewhere.
// Not supported: IPv6, a bound on the name look-up (the resolver's own time-outs apply).
//
// Winsock does not set errno, and the C run time has no texts for its codes: the
// reasons printed for WSAGetLastError() (or the look-up's own code) are the C
// library's texts for the matching POSIX errors, so a failure reads the same on every
// build; codes without such a twin print the system's own text.
#include "platform/SocketApi.h"
#include "foundation/Diagnostics.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <climits>
#include <cstdlib>
#include <string>

namespace Tavo::platform {

namespace {

void stopSockets()
{
    WSACleanup();
}

struct ErrorName
{
    int code;
    char const* text;
};

// Winsock codes and the C library's texts for their POSIX twins.
constexpr ErrorName c_errorTexts[] = {
    {WSAEINTR, "Interrupted system call"},
    {WSAEBADF, "Bad file descriptor"},
    {WSAEACCES, "Permission denied"},
    {WSAEINVAL, "Invalid argument"},
    {WSAEMFILE, "Too many open files"},
    {WSAEWOULDBLOCK, "Resource temporarily unavailable"},
    {WSAENOTSOCK, "Socket operation on non-socket"},
    {WSAEAFNOSUPPORT, "Address family not supported by protocol"},
    {WSAEADDRINUSE, "Address already in use"},
    {WSAEADDRNOTAVAIL, "Cannot assign requested address"},
    {WSAENETDOWN, "Network is down"},
    {WSAENETUNREACH, "Network is unreachable"},
    {WSAECONNABORTED, "Software caused connection abort"},
    {WSAECONNRESET, "Connection reset by peer"},
    {WSAENOBUFS, "No buffer space available"},
    {WSAENOTCONN, "Transport endpoint is not connected"},
    {WSAESHUTDOWN, "Cannot send after transport endpoint shutdown"},
    {WSAETIMEDOUT, "Connection timed out"},
    {WSAECONNREFUSED, "Connection refused"},
    {WSAEHOSTUNREACH, "No route to host"},
    // getaddrinfo's codes, with the texts of gai_strerror.
    {WSAHOST_NOT_FOUND, "Name or service not known"},
    {WSATRY_AGAIN, "Temporary failure in name resolution"},
    {WSANO_RECOVERY, "Non-recoverable failure in name resolution"},
    {WSANO_DATA, "No address associated with hostname"},
};

// The text for an error code, without a line end.
std::string errorText(int code)
{
    for (ErrorName const& name : c_errorTexts)
        if (name.code == code)
            return name.text;
    char* text = nullptr;
    DWORD const length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                            | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, DWORD(code), 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string result = length && text ? std::string(text, length) : "Unknown error " + std::to_string(code);
    if (text)
        LocalFree(text);
    while (!result.empty() && (result.back() == '\n' || result.back() == '\r' || result.back() == ' '))
        result.pop_back();
    return result;
}

// One send or receive call takes an int length: a larger request moves less, as a
// short transfer may anyway.
int callLength(std::size_t size)
{
    return size > std::size_t(INT_MAX) ? INT_MAX : int(size);
}

// Switches the socket between non-blocking and blocking, keeping the last error.
void setNonBlocking(SocketHandle socket, bool nonBlocking)
{
    int const error = WSAGetLastError();
    u_long mode = nonBlocking ? 1 : 0;
    ::ioctlsocket(SOCKET(socket), FIONBIO, &mode);
    WSASetLastError(error);
}

// Waits until `socket` can be written (or read) or `timeoutMilliseconds` pass: true
// when ready or in error (the next call reports it), false with WSAETIMEDOUT or the
// wait's own error.
bool waitFor(SocketHandle socket, bool writing, int timeoutMilliseconds)
{
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(SOCKET(socket), &ready);
    fd_set failed; // a connection attempt that fails is reported here
    FD_ZERO(&failed);
    FD_SET(SOCKET(socket), &failed);
    timeval wait{timeoutMilliseconds / 1000, (timeoutMilliseconds % 1000) * 1000};
    int const count = ::select(0, writing ? nullptr : &ready, writing ? &ready : nullptr, &failed,
                               timeoutMilliseconds < 0 ? nullptr : &wait);
    if (count == 0) {
        WSASetLastError(WSAETIMEDOUT);
        return false;
    }
    return count != SOCKET_ERROR;
}

} // namespace

void startSockets()
{
    // Version 2.2; the result is not examined: without Winsock every later call fails
    // and reports its own error.
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    std::atexit(stopSockets);
}

SocketHandle openStreamSocket()
{
    SOCKET const socket = ::socket(AF_INET, SOCK_STREAM, 0);
    if (socket == INVALID_SOCKET)
        return c_invalidSocket;
    SetHandleInformation(reinterpret_cast<HANDLE>(socket), HANDLE_FLAG_INHERIT, 0);
    return SocketHandle(socket);
}

void closeSocket(SocketHandle socket)
{
    if (socket != c_invalidSocket)
        ::closesocket(SOCKET(socket));
}

int resolveIPv4(char const* host, std::uint32_t& address)
{
    if (isReservedInvalidName(host))
        return WSAHOST_NOT_FOUND;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* results = nullptr;
    int const code = ::getaddrinfo(host, nullptr, &hints, &results);
    if (code != 0)
        return code;
    if (!results)
        return WSAHOST_NOT_FOUND;
    address = reinterpret_cast<sockaddr_in const*>(results->ai_addr)->sin_addr.s_addr;
    ::freeaddrinfo(results);
    return 0;
}

bool connectSocket(SocketHandle socket, std::uint32_t address, std::uint16_t port, int timeoutMilliseconds)
{
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    peer.sin_addr.s_addr = address;
    setNonBlocking(socket, true);
    bool connected = ::connect(SOCKET(socket), reinterpret_cast<sockaddr const*>(&peer), sizeof peer) == 0;
    if (!connected && WSAGetLastError() == WSAEWOULDBLOCK && waitFor(socket, true, timeoutMilliseconds)) {
        int error = 0;
        int length = sizeof error;
        if (::getsockopt(SOCKET(socket), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) != 0)
            error = WSAGetLastError();
        connected = error == 0;
        WSASetLastError(error);
    }
    setNonBlocking(socket, false);
    return connected;
}

long sendBytes(SocketHandle socket, char const* data, std::size_t size, int timeoutMilliseconds)
{
    for (;;) {
        if (!waitFor(socket, true, timeoutMilliseconds))
            return -1;
        setNonBlocking(socket, true);
        int const sent = ::send(SOCKET(socket), data, callLength(size), 0);
        setNonBlocking(socket, false);
        if (sent != SOCKET_ERROR)
            return long(sent);
        if (WSAGetLastError() != WSAEWOULDBLOCK)
            return -1;
    }
}

long receiveBytes(SocketHandle socket, char* buffer, std::size_t size, int timeoutMilliseconds)
{
    // Readable means a receive returns at once: data, the end of the stream or an error.
    if (!waitFor(socket, false, timeoutMilliseconds))
        return -1;
    int const received = ::recv(SOCKET(socket), buffer, callLength(size), 0);
    return received == SOCKET_ERROR ? -1 : long(received);
}

void adviseLargeReceiveBuffer(void*, std::size_t)
{
    // Large pages need a privilege that programs do not have by default.
}

void printSocketError(char const* message)
{
    diagErr("%s: %s\n", message, errorText(WSAGetLastError()).c_str());
}

void printLookupError(char const* message, int code)
{
    diagErr("%s: %s\n", message, errorText(code).c_str());
}

} // namespace Tavo::platform
