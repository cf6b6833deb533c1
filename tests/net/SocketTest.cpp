#include "LoopbackServer.h"

#include <Tavo.h>

#include "net/ChunkedReceive.h"
#include "platform/SocketApi.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <future>
#include <vector>
#ifndef _WIN32
#include <sys/resource.h>
#endif

using Tavo::Socket;
using Tavo::String;
using testnet::Connection;
using testnet::LoopbackListener;
using testnet::LoopbackServer;

namespace {

// Bytes 0..255 repeated, so that every chunk carries zero bytes and any shift or loss
// shows.
std::string pattern(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = char(i % 251);
    return bytes;
}

Socket& connected(Socket& socket, int port)
{
    socket.connect("127.0.0.1", port);
    return socket;
}

} // namespace

TEST(Socket, SendsAndReceivesEveryByteUntilThePeerCloses)
{
    std::string const reply = pattern(10000);
    std::string request;
    LoopbackServer server(testnet::answer(request, reply));

    Socket socket;
    EXPECT_TRUE(socket.connect("127.0.0.1", server.port()));
    EXPECT_EQ(socket.send("PING\r\n\r\n"), 8);
    String const received = socket.receiveAll();
    EXPECT_TRUE(server.finish());
    EXPECT_EQ(request, "PING\r\n\r\n");
    ASSERT_EQ(received.size(), reply.size());
    EXPECT_EQ(received, reply);
}

TEST(Socket, ReceiveZeroReadsOneChunk)
{
    std::string const data = pattern(3000);
    std::promise<void> sent;
    LoopbackServer server([&](Connection& connection) {
        connection.send(data);
        sent.set_value();
        connection.readRequestHead(); // hold the connection open until the client is done
    });

    Socket socket;
    connected(socket, server.port());
    sent.get_future().wait();
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // let loopback deliver it all

    EXPECT_EQ(socket.receive(0), data.substr(0, 1024));
    socket.send("\r\n\r\n");
    EXPECT_EQ(socket.receiveAll(), data.substr(1024));
}

TEST(Socket, ReceiveStopsAtItsLimitWithoutWaitingForTheClose)
{
    // Once as one block, once in pieces that do not line up with the chunks.
    for (std::size_t piece : {std::size_t(6000), std::size_t(700)}) {
        std::string const data = pattern(6000);
        LoopbackServer server([&](Connection& connection) {
            for (std::size_t at = 0; at < data.size(); at += piece) {
                connection.send(std::string_view(data).substr(at, piece));
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            connection.readRequestHead();
        });

        Socket socket;
        connected(socket, server.port());
        EXPECT_EQ(socket.receive(5000), data.substr(0, 5000)) << "pieces of " << piece;
        socket.send("\r\n\r\n");
        EXPECT_EQ(socket.receiveAll(), data.substr(5000)) << "pieces of " << piece;
    }
}

TEST(Socket, PeerThatClosesAtOnceGivesEmptyText)
{
    for (int maxBytes : {-1, 0, 100, 5000}) {
        LoopbackServer server([](Connection& connection) { connection.close(); });
        Socket socket;
        connected(socket, server.port());
        EXPECT_EQ(socket.receive(maxBytes), "") << "receive(" << maxBytes << ")";
        EXPECT_TRUE(server.finish());
    }
}

// --- the receive loop's request sizes --------------------------------------------

namespace {

// A peer holding `available` bytes of pattern() that hands out at most `piece` per read
// and then closes (or fails, with `failAtEnd`).
struct FakePeer
{
    FakePeer(std::size_t available, std::size_t piece, bool failAtEnd = false)
        : available(available), piece(piece), failAtEnd(failAtEnd), source(pattern(available))
    {
    }

    std::size_t available;
    std::size_t piece;
    bool failAtEnd;
    std::string source;
    std::size_t position = 0;
    std::vector<int> requests;

    long operator()(char* buffer, int size)
    {
        requests.push_back(size);
        std::size_t const count = std::min({std::size_t(size), piece, available - position});
        if (count == 0)
            return failAtEnd ? -1 : 0;
        std::copy_n(source.data() + position, count, buffer);
        position += count;
        return long(count);
    }
};

} // namespace

TEST(ChunkedReceive, AsksForAtMostOneChunkAndNoMoreThanIsMissing)
{
    struct Case
    {
        int maxBytes;
        std::size_t available;
        std::size_t piece;
        std::vector<int> requests;
        std::size_t received;
    };
    Case const cases[] = {
        {0, 3000, 5000, {1024}, 1024},
        {0, 0, 5000, {1024}, 0},
        {5000, 6000, 5000, {1024, 1024, 1024, 1024, 904}, 5000},
        {5000, 6000, 700, {1024, 1024, 1024, 1024, 1024, 1024, 800, 100}, 5000},
        {2000, 1500, 5000, {1024, 976, 500}, 1500},
        {-1, 2500, 5000, {1024, 1024, 1024, 1024}, 2500},
        {-7, 100, 5000, {1024, 1024}, 100},
        {1, 3000, 5000, {1}, 1},
        {1024, 3000, 5000, {1024}, 1024},
        {1025, 3000, 5000, {1024, 1}, 1025},
    };
    for (Case const& c : cases) {
        FakePeer peer(c.available, c.piece);
        Tavo::net::ChunkedReceiveResult const result = Tavo::net::receiveChunks(c.maxBytes, peer);
        EXPECT_EQ(peer.requests, c.requests) << "maxBytes " << c.maxBytes << ", " << c.available << " available";
        EXPECT_EQ(result.bytes, pattern(c.available).substr(0, c.received)) << "maxBytes " << c.maxBytes;
        EXPECT_FALSE(result.failed);
    }
}

TEST(ChunkedReceive, FailedReadIsReportedAfterTheBytesBeforeIt)
{
    FakePeer peer(1500, 5000, true);
    Tavo::net::ChunkedReceiveResult const result = Tavo::net::receiveChunks(-1, peer);
    EXPECT_TRUE(result.failed);
    EXPECT_EQ(result.bytes, pattern(1500));
    EXPECT_EQ(peer.requests, (std::vector<int>{1024, 1024, 1024}));
}

TEST(SocketApi, ReservedInvalidNamesAreRecognised)
{
    struct Case
    {
        char const* host;
        bool reserved;
    };
    Case const cases[] = {
        {"no-such-host.invalid", true}, {"invalid", true},    {"a.b.INVALID", true}, {"x.Invalid.", true},
        {"invalid.", true},             {"notinvalid", false}, {"invalid.test", false}, {"invali", false},
        {"", false},                    {".", false},          {"127.0.0.1", false},
    };
    for (Case const& c : cases)
        EXPECT_EQ(Tavo::platform::isReservedInvalidName(c.host), c.reserved) << '"' << c.host << '"';
}

// --- failures end the process with status 1 ---------------------------------------

class SocketDeathTest : public ::testing::Test
{
protected:
    // The child re-runs the test from the start, so servers made inside the death
    // statement exist only there.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(SocketDeathTest, UnresolvableHost)
{
    EXPECT_EXIT(
        {
            Socket socket;
            socket.connect("no-such-host.invalid", 80);
        },
        ::testing::ExitedWithCode(1), "^ERROR looking up ip of server: .+\n$");
}

TEST_F(SocketDeathTest, RefusedConnection)
{
    EXPECT_EXIT(
        {
            LoopbackListener const closed(false); // holds the port so nobody else listens on it
            Socket socket;
            socket.connect("127.0.0.1", closed.port());
        },
        ::testing::ExitedWithCode(1), "^ERROR connecting socket to host: Connection refused\n$");
}

// Descriptor limits are POSIX's: Windows has no per-process limit to lower that
// makes socket() fail.
#ifndef _WIN32
namespace {
rlimit s_fileLimit;
} // namespace

TEST_F(SocketDeathTest, NoSocketAvailable)
{
    EXPECT_EXIT(
        {
            // No descriptor can be made while the limit is 0. The exit handler puts the
            // limit back before the run time's own handlers, which need descriptors.
            ::getrlimit(RLIMIT_NOFILE, &s_fileLimit);
            std::atexit([] { ::setrlimit(RLIMIT_NOFILE, &s_fileLimit); });
            rlimit none = s_fileLimit;
            none.rlim_cur = 0;
            ::setrlimit(RLIMIT_NOFILE, &none);
            Socket socket;
        },
        ::testing::ExitedWithCode(1), "^ERROR opening socket: Too many open files\n$");
}
#endif

TEST_F(SocketDeathTest, SendingToAClosedPeerFailsWithoutSigpipe)
{
    EXPECT_EXIT(
        {
            std::promise<void> closed;
            LoopbackServer server([&](Connection& connection) {
                connection.close();
                closed.set_value();
            });
            Socket socket;
            connected(socket, server.port());
            closed.get_future().wait();
            // The first send is accepted and answered with a reset; a later one fails.
            for (int attempt = 0; attempt < 500; ++attempt) {
                socket.send("x");
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            std::exit(3); // never failed
        },
        ::testing::ExitedWithCode(1),
        ::testing::AnyOf(::testing::StrEq("ERROR writing to socket: Broken pipe\n"),
                         ::testing::StrEq("ERROR writing to socket: Connection reset by peer\n")));
}

TEST_F(SocketDeathTest, ResetConnectionFailsTheReceive)
{
    EXPECT_EXIT(
        {
            LoopbackServer server([](Connection& connection) {
                connection.send("partial");
                connection.reset();
            });
            Socket socket;
            connected(socket, server.port());
            socket.receiveAll();
            std::exit(3);
        },
        ::testing::ExitedWithCode(1), "^ERROR reading from socket: Connection reset by peer\n$");
}
