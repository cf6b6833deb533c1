#include "net/Socket.h"

#include "net/ChunkedReceive.h"
#include "platform/SocketApi.h"

#include <cstdlib>

namespace Tavo {

namespace {

// The socket library comes up while the program starts, before any socket exists.
struct SocketLayerStartup
{
    SocketLayerStartup() { platform::startSockets(); }
} s_socketLayerStartup;

// A failed socket call ends the process; status 1 so that it never reads as success.
[[noreturn]] void failWith(char const* message)
{
    platform::printSocketError(message);
    std::exit(1);
}

} // namespace

Socket::Socket() : m_socket(platform::openStreamSocket())
{
    if (m_socket == platform::c_invalidSocket)
        failWith("ERROR opening socket");
}

Socket::~Socket()
{
    platform::closeSocket(m_socket);
}

bool Socket::connect(String const& host, int port)
{
    std::uint32_t address = 0;
    if (int const code = platform::resolveIPv4(host.c_str(), address); code != 0) {
        platform::printLookupError("ERROR looking up ip of server", code);
        std::exit(1);
    }
    // The port is taken modulo 2^16, as a 16-bit network port field holds it.
    if (!platform::connectSocket(m_socket, address, std::uint16_t(port)))
        failWith("ERROR connecting socket to host");
    return true;
}

int Socket::send(String const& data)
{
    long const sent = platform::sendBytes(m_socket, data.data(), data.size());
    if (sent < 0)
        failWith("ERROR writing to socket");
    return int(sent);
}

String Socket::receive(int maxBytes)
{
    net::ChunkedReceiveResult result = net::receiveChunks(maxBytes, [this](char* buffer, int size) {
        return platform::receiveBytes(m_socket, buffer, std::size_t(size));
    });
    if (result.failed)
        failWith("ERROR reading from socket");
    return String(std::move(result.bytes));
}

String Socket::receiveAll()
{
    return receive(-1);
}

} // namespace Tavo
