#include "LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace testnet {

namespace {

bool waitReadable(int socket, int milliseconds)
{
    pollfd entry{socket, POLLIN, 0};
    return ::poll(&entry, 1, milliseconds) == 1;
}

} // namespace

LoopbackListener::LoopbackListener(bool listening)
{
    m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || (listening && ::listen(m_socket, 4) != 0)
        || ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("cannot listen on 127.0.0.1");
    m_port = ntohs(address.sin_port);
}

LoopbackListener::~LoopbackListener()
{
    ::close(m_socket);
}

int LoopbackListener::acceptOne(int milliseconds) const
{
    if (!waitReadable(m_socket, milliseconds))
        return -1;
    return ::accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC);
}

std::string Connection::readRequestHead()
{
    std::string bytes;
    char buffer[4096];
    while (bytes.find("\r\n\r\n") == std::string::npos && waitReadable(m_socket, c_waitMilliseconds)) {
        ssize_t const count = ::recv(m_socket, buffer, sizeof buffer, 0);
        if (count <= 0)
            break;
        bytes.append(buffer, std::size_t(count));
    }
    return bytes;
}

void Connection::send(std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t const count = ::send(m_socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (count <= 0)
            return;
        bytes.remove_prefix(std::size_t(count));
    }
}

void Connection::close()
{
    if (m_socket >= 0)
        ::close(m_socket);
    m_socket = -1;
}

void Connection::reset()
{
    linger const abortive{1, 0};
    ::setsockopt(m_socket, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
    close();
}

LoopbackServer::LoopbackServer(Script script) : m_script(std::move(script))
{
    m_thread = std::thread([this] {
        int const socket = m_listener.acceptOne(c_waitMilliseconds);
        if (socket < 0)
            return;
        m_served = true;
        Connection connection(socket);
        m_script(connection);
    });
}

LoopbackServer::~LoopbackServer()
{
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
    while (done.wait_for(std::chrono::milliseconds(everyMilliseconds)) != std::future_status::ready)
        if (!piece.empty())
            connection.send(piece);
}

LoopbackServer::Script answer(std::string& request, std::string response)
{
    return [&request, response = std::move(response)](Connection& connection) {
        request = connection.readRequestHead();
        connection.send(response);
    };
}

} // namespace testnet
