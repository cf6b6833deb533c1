/*
 * Carries text over a TCP stream through the platform socket calls, giving each operation one time
 * budget. A socket takes the shared default time-out when it is constructed, is then connected,
 * and afterwards sends and receives through the same handle. An invalid handle marks a socket that
 * never opened or whose connect failed, and the later operations test for it before doing anything
 * else.
 */
#include "net/Socket.h"

#include "foundation/Diagnostics.h"
#include "net/ChunkedReceive.h"
#include "platform/SocketApi.h"

#include <atomic>

namespace Tavo {

namespace {

// The socket library comes up while the program starts, before any socket exists.
struct SocketLayerStartup
{
    SocketLayerStartup() { platform::startSockets(); }
} s_socketLayerStartup;

std::atomic<int> s_defaultTimeout{Socket::c_defaultTimeoutMilliseconds};

} // namespace

void Socket::setDefaultTimeout(int milliseconds)
{
    s_defaultTimeout = milliseconds;
}

int Socket::defaultTimeout()
{
    return s_defaultTimeout;
}

Socket::Socket() : m_socket(platform::openStreamSocket()), m_timeout(defaultTimeout())
{
    if (m_socket == platform::c_invalidSocket)
        fail("ERROR opening socket");
}

Socket::~Socket()
{
    platform::closeSocket(m_socket);
}

// Sets a flag that nothing clears and leaves the handle open, so a failed send or receive does not
// by itself stop later calls.
void Socket::fail(char const* message)
{
    platform::printSocketError(message);
    m_failed = true;
}

bool Socket::connect(String const& host, int port)
{
    if (m_socket == platform::c_invalidSocket)
        return false;
    // A 16-bit port field would silently take any other number modulo 2^16.
    if (port < 1 || port > 65535) {
        diagErr("ERROR connecting socket to host: port %d is outside 1 to 65535\n", port);
        return abandon();
    }
    // The clock starts before the lookup, whose time is taken from the connect: with 30000 ms and
    // a lookup of 2000 ms, about 28000 ms remain.
    net::Deadline const deadline = net::Deadline::after(m_timeout);
    std::uint32_t address = 0;
    if (int const code = platform::resolveIPv4(host.c_str(), address); code != 0) {
        // Lookup errors have their own codes and printer, so fail() is bypassed and abandon() sets
        // m_failed.
        platform::printLookupError("ERROR looking up ip of server", code);
        return abandon();
    }
    if (!platform::connectSocket(m_socket, address, std::uint16_t(port), deadline.remainingMilliseconds())) {
        fail("ERROR connecting socket to host");
        return abandon();
    }
    return true;
}

bool Socket::abandon()
{
    // Whatever the half-made connection holds (a peer may have sent bytes and reset
    // before the connect was seen to complete) is never read as an answer.
    platform::closeSocket(m_socket);
    m_socket = platform::c_invalidSocket;
    m_failed = true;
    return false;
}

int Socket::send(String const& data)
{
    if (m_socket == platform::c_invalidSocket)
        return -1;
    net::Deadline const deadline = net::Deadline::after(m_timeout);
    std::size_t sent = 0;
    // A call may accept only part of the data: if 3000 of 5000 bytes go out, the next pass offers
    // the 2000 from offset 3000. Empty data still makes one call.
    do {
        long const count =
            platform::sendBytes(m_socket, data.data() + sent, data.size() - sent, deadline.remainingMilliseconds());
        if (count < 0) {
            fail("ERROR writing to socket");
            return -1;
        }
        sent += std::size_t(count);
    } while (sent < data.size());
    return int(sent);
}

String Socket::receive(int maxBytes)
{
    if (m_socket == platform::c_invalidSocket)
        return String();
    // Fixed once for all chunks, so a peer that trickles bytes cannot extend the wait.
    net::Deadline const deadline = net::Deadline::after(m_timeout);
    net::ChunkedReceiveResult result = net::receiveChunks(maxBytes, [&](char* buffer, int size) {
        return platform::receiveBytes(m_socket, buffer, std::size_t(size), deadline.remainingMilliseconds());
    });
    // Chunks that arrived before the failure are dropped, so a truncated answer is not returned as
    // a whole one.
    if (result.failed) {
        fail("ERROR reading from socket");
        return String();
    }
    return String(std::move(result.bytes));
}

String Socket::receiveAll()
{
    return receive(-1);
}

// The caller's deadline replaces m_timeout here, which lets a series of reads share one limit.
long Socket::receiveSome(char* buffer, std::size_t size, net::Deadline const& deadline)
{
    if (m_socket == platform::c_invalidSocket)
        return -1;
    long const count = platform::receiveBytes(m_socket, buffer, size, deadline.remainingMilliseconds());
    if (count < 0) {
        fail("ERROR reading from socket");
        return -1;
    }
    return count;
}

} // namespace Tavo
