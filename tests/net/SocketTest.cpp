/*
 * Checks the socket class from the client's side, mostly against a LoopbackServer whose script
 * plays the peer on a second thread. The receive loop is also run without a network, with FakePeer
 * recording the size of every read. Failure tests capture standard error and compare the printed
 * line as well as the returned value. Whatever a script captures by reference is declared before
 * its server, because the server's destructor joins the thread and so must run first. Promises and
 * blank lines sent by the client tell the two sides when to go on.
 */
#include "LoopbackServer.h"

#include <Tavo.h>

#include "net/ChunkedReceive.h"
#include "platform/SocketApi.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>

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
    // The period of 251 does not divide the chunk size of 1024: byte 1024 has the value 20, since
    // 1024 is 4 times 251 plus 20. A lost, repeated or swapped chunk therefore changes the text,
    // which a period of 256 would hide.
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
    // The count is 4 letters plus the 4 bytes of the blank line. That blank line also ends
    // readRequestHead(), so the reply follows without waiting for a timeout.
    EXPECT_EQ(socket.send("PING\r\n\r\n"), 8);
    String const received = socket.receiveAll();
    // Joining the server's thread comes before `request` is read, because that thread writes it.
    EXPECT_TRUE(server.finish());
    EXPECT_EQ(request, "PING\r\n\r\n");
    // Stops the test on a wrong size, before the contents are compared.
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
    // This shows only that the server has handed over its bytes. Without the pause after it, the
    // single read could find fewer than 1024 of them and the exact comparison would fail.
    sent.get_future().wait();
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // let loopback deliver it all

    EXPECT_EQ(socket.receive(0), data.substr(0, 1024));
    // The blank line releases the script from readRequestHead(), which closes the connection.
    // receiveAll() then returns the remaining 1976 bytes instead of waiting for more.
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
                // substr() shortens the last piece: 6000 bytes in pieces of 700 are eight full
                // ones and one of 400.
                connection.send(std::string_view(data).substr(at, piece));
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            connection.readRequestHead();
        });

        Socket socket;
        connected(socket, server.port());
        // The peer still holds the connection open here, so the call has to return on its count
        // alone. The other 1000 bytes must stay unread for the receiveAll() below.
        EXPECT_EQ(socket.receive(5000), data.substr(0, 5000)) << "pieces of " << piece;
        socket.send("\r\n\r\n");
        EXPECT_EQ(socket.receiveAll(), data.substr(5000)) << "pieces of " << piece;
    }
}

TEST(Socket, PeerThatClosesAtOnceGivesEmptyText)
{
    // The values stand for no limit, a single read, less than one chunk and more than one chunk.
    // An orderly close is the end of the stream in each case, not a failure.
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
    // The tests look at this after the receive loop has run, so the loop has to call this very
    // object and not a copy of it.
    std::vector<int> requests;

    long operator()(char* buffer, int size)
    {
        requests.push_back(size);
        // The smallest of what is asked for, what one read may give and what is left. With 1500
        // available and 1024 already taken, a request for 976 gets 476.
        std::size_t const count = std::min({std::size_t(size), piece, available - position});
        // Only an exhausted peer gets here, as the tests ask for at least 1 byte and use pieces
        // above 0. So the failure comes after the last byte has been handed out.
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
    // A positive limit asks for the smaller of 1024 and what is missing: for 5000 in full reads,
    // four times 1024 make 4096 and leave 904. In pieces of 700, six reads bring 4200, so 800 is
    // asked for, 700 arrive and 100 remain. Zero means one read whatever it brings, and a negative
    // limit reads on until a read returns nothing, which is why 2500 bytes take a fourth request.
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
    // The reads bring 1024 and 476 bytes, and the third one fails. The loop keeps those 1500 bytes
    // beside its failed flag, whereas Socket::receiveAll() gives empty text after a failure.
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
    // The last label decides, in any case and with or without a closing dot. "notinvalid" merely
    // ends in the same letters, and in "invalid.test" the label is not the last.
    Case const cases[] = {
        {"no-such-host.invalid", true}, {"invalid", true},    {"a.b.INVALID", true}, {"x.Invalid.", true},
        {"invalid.", true},             {"notinvalid", false}, {"invalid.test", false}, {"invali", false},
        {"", false},                    {".", false},          {"127.0.0.1", false},
    };
    for (Case const& c : cases)
        EXPECT_EQ(Tavo::platform::isReservedInvalidName(c.host), c.reserved) << '"' << c.host << '"';
}

// --- failures print their line and return; the process goes on --------------------

namespace {

// Runs `action` with standard error captured; returns what it printed.
template <typename Action>
std::string stderrOf(Action&& action)
{
    ::testing::internal::CaptureStderr();
    // Results of the action leave through variables it captures by reference, since only the
    // printed text is returned.
    action();
    return ::testing::internal::GetCapturedStderr();
}

} // namespace

TEST(SocketFailure, UnresolvableHost)
{
    Socket socket;
    // Starts as true so that the false expected below can only come from connect().
    bool connected = true;
    std::string const error = stderrOf([&] { connected = socket.connect("no-such-host.invalid", 80); });
    EXPECT_FALSE(connected);
    EXPECT_TRUE(socket.failed());
    // Only the start is fixed, because the reason after it is the resolver's own text.
    EXPECT_THAT(error, ::testing::MatchesRegex("ERROR looking up ip of server: .+\n"));
}

TEST(SocketFailure, RefusedConnection)
{
    LoopbackListener const closed(false); // holds the port so nobody else listens on it
    Socket socket;
    bool connected = true;
    std::string const error = stderrOf([&] { connected = socket.connect("127.0.0.1", closed.port()); });
    EXPECT_FALSE(connected);
    EXPECT_EQ(error, "ERROR connecting socket to host: Connection refused\n");
    // Later calls on the failed socket fail too, and nothing ends the process.
    EXPECT_EQ(socket.send("x"), -1);
}

TEST(SocketFailure, PortsOutsideTheRangeAreRefusedNotWrapped)
{
    LoopbackListener const listener;
    // 65536 plus the listener's port is the telling value: cut to 16 bits it becomes that very
    // port, for example 105536 becomes 40000, and the connection would succeed.
    for (int port : {0, -1, 65536, 65536 + listener.port(), INT_MAX, INT_MIN}) {
        Socket socket;
        bool connected = true;
        std::string const error = stderrOf([&] { connected = socket.connect("127.0.0.1", port); });
        EXPECT_FALSE(connected) << port;
        EXPECT_EQ(error, "ERROR connecting socket to host: port " + std::to_string(port) + " is outside 1 to 65535\n");
        // A wait of 0 only looks whether a connection is pending, so the loop is not slowed down.
        EXPECT_EQ(listener.acceptOne(0), -1) << "no connection for port " << port;
    }
}

// Descriptor limits are POSIX's: Windows has no per-process limit to lower that
// makes socket() fail.
#ifndef _WIN32
TEST(SocketFailure, NoSocketAvailable)
{
    // No descriptor can be made while the limit is 0; the capture's file comes first.
    ::testing::internal::CaptureStderr();
    rlimit saved;
    ::getrlimit(RLIMIT_NOFILE, &saved);
    rlimit none = saved;
    // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again afterwards.
    none.rlim_cur = 0;
    ::setrlimit(RLIMIT_NOFILE, &none);
    bool failed, connected;
    {
        // The inner block destroys the socket while the limit is still 0. The limit is restored
        // before the capture is read, because reading it back opens a file.
        Socket socket;
        failed = socket.failed();
        connected = socket.connect("127.0.0.1", 80);
    }
    ::setrlimit(RLIMIT_NOFILE, &saved);
    std::string const error = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(failed);
    EXPECT_FALSE(connected);
    EXPECT_EQ(error, "ERROR opening socket: Too many open files\n") << "one line, none for the connect";
}
#endif

TEST(SocketFailure, SendingToAClosedPeerFailsWithoutSigpipe)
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
    int sent = 0;
    std::string const error = stderrOf([&] {
        // Ends at the first failed send. The pauses give the reset time to arrive, and 500
        // attempts of at least 2 ms each keep the loop finite if no send ever fails.
        for (int attempt = 0; attempt < 500 && sent >= 0; ++attempt) {
            sent = socket.send("x");
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    EXPECT_EQ(sent, -1);
    // Which of the two errors appears depends on whether the send meets a connection already shut
    // down or the reset itself.
    EXPECT_THAT(error, ::testing::AnyOf(::testing::StrEq("ERROR writing to socket: Broken pipe\n"),
                                        ::testing::StrEq("ERROR writing to socket: Connection reset by peer\n")));
}

TEST(SocketFailure, ResetConnectionFailsTheReceive)
{
    LoopbackServer server([](Connection& connection) {
        connection.send("partial");
        connection.reset();
    });
    Socket socket;
    // Starts as something other than empty, so the check below shows that receiveAll() really gave
    // empty text and dropped "partial".
    String received = "x";
    std::string const error = stderrOf([&] {
        connected(socket, server.port());
        received = socket.receiveAll();
    });
    EXPECT_EQ(received, "") << "a failed receive gives the empty text";
    EXPECT_TRUE(socket.failed());
    // The reset may come before the connect is seen to complete: then the connect
    // reports it, and nothing of the connection is read.
    EXPECT_THAT(error, ::testing::AnyOf("ERROR reading from socket: Connection reset by peer\n",
                           "ERROR connecting socket to host: Connection reset by peer\n"));
}

// --- deadlines ----------------------------------------------------------------------

TEST(SocketDeadline, SilentAndDrippingPeersEndInTheFailure)
{
    using Clock = std::chrono::steady_clock;
    // The dripping peer shows that the limit covers the whole call: a byte every 40 ms would keep
    // restarting a 200 ms limit on single reads, and receiveAll() would not end.
    for (bool drip : {false, true}) {
        std::promise<void> done;
        auto finished = done.get_future().share();
        LoopbackServer server([&, drip](Connection& connection) {
            // A byte every 40 ms, or nothing at all, until the client is done.
            testnet::dripUntil(connection, finished, drip ? "x" : "", 40);
        });
        Socket socket;
        socket.setTimeout(200);
        EXPECT_EQ(socket.timeout(), 200);
        connected(socket, server.port());
        auto const start = Clock::now();
        String received = "x";
        std::string const error = stderrOf([&] { received = socket.receiveAll(); });
        auto const elapsed = Clock::now() - start;
        // Set only after the time is taken. It ends dripUntil(), which otherwise would keep the
        // script running and the server's destructor waiting for it.
        done.set_value();
        EXPECT_EQ(received, "") << "drip " << drip;
        EXPECT_EQ(error, "ERROR reading from socket: Connection timed out\n") << "drip " << drip;
        // The lower bound shows that the call really waited, with 10 ms of leeway; the upper one
        // is wide enough for a slow machine.
        EXPECT_GE(elapsed, std::chrono::milliseconds(190)) << "drip " << drip;
        EXPECT_LT(elapsed, std::chrono::seconds(3)) << "drip " << drip;
    }
}

TEST(SocketDeadline, DefaultIsThirtySecondsAndSettable)
{
    EXPECT_EQ(Socket::defaultTimeout(), 30000);
    EXPECT_EQ(Socket().timeout(), 30000);
    // The default belongs to the class, so it reaches sockets made afterwards. The last line puts
    // it back, or later tests in the same process would run with 1234 ms.
    Socket::setDefaultTimeout(1234);
    EXPECT_EQ(Socket().timeout(), 1234);
    Socket::setDefaultTimeout(Socket::c_defaultTimeoutMilliseconds);
}
