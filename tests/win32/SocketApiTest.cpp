// The socket seam on Winsock 2.2, on 127.0.0.1 only.
#include "platform/SocketApi.h"

#include <Tavo.h>

#include <gtest/gtest.h>

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <string>
#include <thread>

namespace platform = Tavo::platform;

namespace {

// The longest any call here may wait.
constexpr int c_wait = 5000;

// A listening socket on 127.0.0.1 with a port the system chose.
struct Listener
{
    SOCKET socket = ::socket(AF_INET, SOCK_STREAM, 0);
    int port = 0;

    explicit Listener(bool listening = true)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int length = sizeof address;
        if (socket == INVALID_SOCKET || ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || (listening && ::listen(socket, 2) != 0)
            || ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            ADD_FAILURE() << "cannot listen on 127.0.0.1: " << WSAGetLastError();
        port = ntohs(address.sin_port);
    }
    ~Listener() { ::closesocket(socket); }
};

std::uint32_t loopback()
{
    return htonl(INADDR_LOOPBACK);
}

TEST(Win32SocketApi, WinsockIsStartedBeforeMain)
{
    // The toolkit's socket layer starts Winsock 2.2 while the program starts: a
    // second start-up here only adds a reference and reports the same version.
    WSADATA data;
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
    EXPECT_EQ(data.wVersion, MAKEWORD(2, 2));
    WSACleanup();
    SOCKET const probe = ::socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_NE(probe, INVALID_SOCKET) << "Winsock is not running: " << WSAGetLastError();
    ::closesocket(probe);
    // (A program that uses Socket, as this one does here, links the start-up with it.)
    Tavo::Socket const socket;
}

TEST(Win32SocketApi, SocketsAreNotInherited)
{
    platform::SocketHandle const socket = platform::openStreamSocket();
    ASSERT_NE(socket, platform::c_invalidSocket);
    DWORD flags = 0;
    ASSERT_TRUE(GetHandleInformation(reinterpret_cast<HANDLE>(socket), &flags));
    EXPECT_EQ(flags & HANDLE_FLAG_INHERIT, 0u);
    platform::closeSocket(socket);
}

TEST(Win32SocketApi, ResolvesLoopbackNamesAndRefusesInvalidOnes)
{
    std::uint32_t address = 0;
    EXPECT_EQ(platform::resolveIPv4("127.0.0.1", address), 0);
    EXPECT_EQ(address, loopback());
    address = 0;
    EXPECT_EQ(platform::resolveIPv4("localhost", address), 0);
    EXPECT_EQ(address, loopback());
    // Names under .invalid never reach a resolver.
    for (char const* name : {"no-such-host.invalid", "INVALID", "x.Invalid."}) {
        int const code = platform::resolveIPv4(name, address);
        EXPECT_EQ(code, WSAHOST_NOT_FOUND) << name;
        ::testing::internal::CaptureStderr();
        platform::printLookupError("ERROR looking up ip of server", code);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "ERROR looking up ip of server: Name or service not known\n");
    }
}

TEST(Win32SocketApi, ExchangesBytesWithALoopbackPeer)
{
    Listener listener;
    std::string received;
    std::thread peer([&] {
        SOCKET const connection = ::accept(listener.socket, nullptr, nullptr);
        char buffer[256];
        int count;
        while ((count = ::recv(connection, buffer, sizeof buffer, 0)) > 0)
            received.append(buffer, std::size_t(count));
        ::send(connection, "reply\0with zero", 15, 0);
        ::closesocket(connection);
    });
    platform::SocketHandle const socket = platform::openStreamSocket();
    ASSERT_TRUE(platform::connectSocket(socket, loopback(), std::uint16_t(listener.port), c_wait));
    EXPECT_EQ(platform::sendBytes(socket, "hello", 5, c_wait), 5);
    ::shutdown(SOCKET(socket), SD_SEND);
    std::string reply;
    char buffer[4];
    long count;
    while ((count = platform::receiveBytes(socket, buffer, sizeof buffer, c_wait)) > 0)
        reply.append(buffer, std::size_t(count));
    EXPECT_EQ(count, 0) << "the end of the stream is 0, not a failure";
    peer.join();
    platform::closeSocket(socket);
    EXPECT_EQ(received, "hello");
    EXPECT_EQ(reply, std::string("reply\0with zero", 15));
}

TEST(Win32SocketApi, FailuresReadAsOnTheOtherBuilds)
{
    Listener const closed(false); // bound, never listening: connections are refused
    platform::SocketHandle const socket = platform::openStreamSocket();
    // (Capturing makes a file, which sets the last error: capture first.)
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(platform::connectSocket(socket, loopback(), std::uint16_t(closed.port), c_wait));
    platform::printSocketError("ERROR connecting socket to host");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "ERROR connecting socket to host: Connection refused\n");
    platform::closeSocket(socket);

    // A send on a socket that is not connected fails with a negative count and goes on.
    platform::SocketHandle const unconnected = platform::openStreamSocket();
    EXPECT_LT(platform::sendBytes(unconnected, "x", 1, c_wait), 0);
    platform::closeSocket(unconnected);

    // Each Winsock code with a POSIX twin reads as the C library's text for it.
    struct Case
    {
        int code;
        char const* text;
    };
    for (Case c : {Case{WSAENOTCONN, "Transport endpoint is not connected"}, Case{WSAECONNRESET, "Connection reset by peer"},
                   Case{WSAEMFILE, "Too many open files"}, Case{WSAETIMEDOUT, "Connection timed out"}}) {
        ::testing::internal::CaptureStderr();
        WSASetLastError(c.code);
        platform::printSocketError("ERROR writing to socket");
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), std::string("ERROR writing to socket: ") + c.text + "\n");
    }

    // A code without a POSIX twin prints the system's own text.
    ::testing::internal::CaptureStderr();
    WSASetLastError(WSASYSNOTREADY);
    platform::printSocketError("ERROR opening socket");
    std::string const line = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(line.rfind("ERROR opening socket: ", 0), 0u) << line;
    EXPECT_GT(line.size(), std::string("ERROR opening socket: \n").size()) << line;
    EXPECT_EQ(line.back(), '\n');
    EXPECT_EQ(line.find('\r'), std::string::npos) << line;
}

TEST(Win32SocketApi, ASendToAVanishedPeerFailsWithoutEndingTheProcess)
{
    Listener listener;
    std::thread peer([&] {
        SOCKET const connection = ::accept(listener.socket, nullptr, nullptr);
        linger const abortive{1, 0};
        ::setsockopt(connection, SOL_SOCKET, SO_LINGER, reinterpret_cast<char const*>(&abortive), sizeof abortive);
        ::closesocket(connection);
    });
    platform::SocketHandle const socket = platform::openStreamSocket();
    ASSERT_TRUE(platform::connectSocket(socket, loopback(), std::uint16_t(listener.port), c_wait));
    peer.join();
    long result = 0;
    for (int attempt = 0; attempt < 200 && result >= 0; ++attempt) {
        result = platform::sendBytes(socket, "x", 1, c_wait);
        Sleep(2);
    }
    EXPECT_LT(result, 0) << "a send to the reset peer never failed";
    platform::closeSocket(socket);
}

} // namespace
