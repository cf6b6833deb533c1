/*
 * Checks Tavo's HTTP client at two levels: the exact text that HttpRequest builds from a URL, and
 * httpGet calls made over the loopback interface. A LoopbackServer plays a script against its
 * connection, while a LoopbackListener supplies a port on which a test can show that no connection
 * arrived. httpGet prints the request to standard output and its failures to standard error, so
 * the helpers capture those streams around the call and return them with the response. Limits and
 * timeouts are mostly set per call through HttpGetOptions; the one test that changes the
 * process-wide defaults has to put them back.
 */
#include "LoopbackServer.h"

#include <Tavo.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <future>

#include <chrono>

using Tavo::HttpRequest;
using Tavo::String;
using Tavo::Url;
using testnet::Connection;
using testnet::LoopbackListener;
using testnet::LoopbackServer;

namespace {

// Built from the client's own constant, so a new agent string needs no change in the expected
// texts below.
std::string const c_agentLine = std::string("User-Agent: ") + HttpRequest::c_userAgent + "\r\n";

// The tests compare whole requests, so the order counts: Host comes before User-Agent because
// headers are written sorted by name. The last line break adds the empty line that ends the head.
// No port is added to the host, so callers pass the bare name.
std::string expectedRequest(std::string const& method, std::string const& path, std::string const& host)
{
    return method + " " + path + " HTTP/1.1\r\nHost: " + host + "\r\n" + c_agentLine + "\r\n";
}

// httpGet with standard output captured.
struct GetResult
{
    // The raw answer, status line and headers included. It can hold NUL bytes, so compare it by
    // size and content, not as a C string.
    String response;
    std::string printed;
};

// Capturing starts before the call and ends while the result is built. Braced initialisers run
// left to right, so the response is moved out first and the captured text is fetched second.
GetResult capturedGet(std::string const& url)
{
    ::testing::internal::CaptureStdout();
    String response = Tavo::httpGet(String(url));
    // Pushes out what stdio still buffers, so the request text is in the capture when it is read
    // back.
    std::fflush(stdout);
    return {std::move(response), ::testing::internal::GetCapturedStdout()};
}

} // namespace

TEST(HttpRequest, RequestText)
{
    struct Case
    {
        char const* url;
        // A plain int lets the table carry 7 and -1 as well; both are expected to come out as GET.
        int method;
        std::string expected;
    };
    // The rows also fix what is dropped or filled in: "u:p@" before the host leaves no trace in
    // the request, and a URL without a path asks for "/".
    Case const cases[] = {
        // The port goes to the connection, never into the Host header.
        {"http://www.example.test:8080/docs/index.html", Tavo::HM_GET,
            expectedRequest("GET", "/docs/index.html", "www.example.test")},
        {"http://www.example.test", Tavo::HM_GET, expectedRequest("GET", "/", "www.example.test")},
        {"http://u:p@www.example.test:81", Tavo::HM_GET, expectedRequest("GET", "/", "www.example.test")},
        {"http://h.test/q?a=1&b=%20#f", Tavo::HM_GET, expectedRequest("GET", "/q?a=1&b=%20#f", "h.test")},
        {"http://h.test/", Tavo::HM_PUT, expectedRequest("PUT", "/", "h.test")},
        {"http://h.test/", Tavo::HM_POST, expectedRequest("POST", "/", "h.test")},
        {"http://h.test/", 7, expectedRequest("GET", "/", "h.test")},
        {"http://h.test/", -1, expectedRequest("GET", "/", "h.test")},
    };
    for (Case const& c : cases)
        EXPECT_EQ(HttpRequest(Url(String(c.url)), c.method).toString(), c.expected) << c.url;
}

// The names are set out of order, so the expected text can only come from sorting. By first byte
// the order is A (0x41), C (0x43), H (0x48), U (0x55), a (0x61), then 0xC3. "Accept" and "accept"
// differ in case and so stay two separate headers.
TEST(HttpRequest, HeadersAreEmittedInByteOrderOfTheirNames)
{
    HttpRequest request(Url(String("http://h.test/")), Tavo::HM_GET);
    request.setHeader("accept", "lower case sorts after every capital");
    request.setHeader("Accept", "*/*");
    // The literal is split because a hex escape takes as many hex digits as follow it: "\x9Cbe"
    // would be read as one escape. The row also needs bytes compared as unsigned, since 0xC3 as a
    // signed char is negative and would sort first.
    request.setHeader("\xC3\x9C" "ber", "bytes above 0x7F sort last");
    request.setHeader("Connection", "close");
    EXPECT_EQ(request.toString(),
        "GET / HTTP/1.1\r\n"
        "Accept: */*\r\n"
        "Connection: close\r\n"
        "Host: h.test\r\n"
        + c_agentLine
        + "accept: lower case sorts after every capital\r\n"
          "\xC3\x9C" "ber: bytes above 0x7F sort last\r\n"
          "\r\n");
}

// Host is set by the constructor but is an ordinary entry afterwards: setting it again replaces
// the value and adds no second line.
TEST(HttpRequest, SetHeaderReplacesTheValueOfTheSameName)
{
    HttpRequest request(Url(String("http://h.test/")), Tavo::HM_GET);
    request.setHeader("Host", "other.test");
    request.setHeader("X-Count", "1");
    request.setHeader("X-Count", "2");
    EXPECT_EQ(request.toString(),
        "GET / HTTP/1.1\r\nHost: other.test\r\n" + c_agentLine + "X-Count: 2\r\n\r\n");
}

TEST(HttpGet, SendsTheRequestAndReturnsTheRawResponse)
{
    using namespace std::string_literals;
    // The first body is seven bytes with NULs inside and at its end, matching its Content-Length
    // of 7; the s suffix keeps them, where a plain literal would stop at the first. The row of
    // 20000 NUL bytes has no HTTP head, so its end is the close of the connection.
    struct Case
    {
        std::string path; // what follows host and port in the URL
        std::string requestPath;
        std::string response;
    };
    Case const cases[] = {
        {"/index.html", "/index.html", "HTTP/1.1 200 OK\r\nContent-Length: 7\r\n\r\na\0b\0\0c\0"s},
        {"", "/", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"},
        {"/search?q=tavo", "/search?q=tavo", std::string(20000, '\0')},
        // Larger than one read, with and without a length.
        {"/large", "/large", "HTTP/1.1 200 OK\r\nContent-Length: 3000000\r\n\r\n" + std::string(3000000, 'b')},
        {"/unframed", "/unframed", "HTTP/1.0 200 OK\r\n\r\n" + std::string(2500000, 'c')},
    };
    for (Case const& c : cases) {
        // The server's script fills this string through a reference, so it is declared before the
        // server and outlives it.
        std::string request;
        LoopbackServer server(testnet::answer(request, c.response));
        GetResult const result = capturedGet(server.url(c.path));
        // Comes before the comparison of request, which the script writes while the server runs.
        ASSERT_TRUE(server.finish());

        std::string const expected = expectedRequest("GET", c.requestPath, "127.0.0.1");
        EXPECT_EQ(request, expected) << c.path;
        EXPECT_EQ(result.printed, "HTTP request:\n--" + expected + "--\n") << c.path;
        // An assertion, so a wrong length ends the test here and does not go on to print up to
        // three million differing bytes.
        ASSERT_EQ(result.response.size(), c.response.size()) << c.path;
        EXPECT_EQ(result.response, c.response) << c.path;
    }
}

namespace {

// A server that answers with `response` and then holds the connection open until the
// client closes it (or the wait runs out).
LoopbackServer::Script answerAndHold(std::string response)
{
    // The script runs after this function has returned, so it owns its copy of the response.
    return [response = std::move(response)](Connection& connection) {
        connection.readRequestHead();
        connection.send(response);
        connection.readRequestHead(); // returns when the client closes
    };
}

// Result of a call through the httpGet form that returns success as a bool and hands the response
// back through a parameter. Successful calls use it too, when a test wants to see that nothing was
// printed as an error.
struct FailedGet
{
    String response;
    std::string error;
    bool ok; // what the form that tells a failure from an empty answer said
};

// Standard output is captured only to keep the request text out of the test log and is then thrown
// away; standard error is what the callers compare.
FailedGet erroredGet(std::string const& url, Tavo::HttpGetOptions const& options = {})
{
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    String response;
    bool const ok = Tavo::httpGet(String(url), options, response);
    std::fflush(stdout);
    ::testing::internal::GetCapturedStdout();
    return {std::move(response), ::testing::internal::GetCapturedStderr(), ok};
}

} // namespace

// Client and server would wait for each other here if httpGet read until the close, because the
// server holds the connection until the client leaves. The response's own framing has to end the
// read.
TEST(HttpGet, StopsAtTheResponsesOwnFramingWhileTheServerHoldsOn)
{
    using Clock = std::chrono::steady_clock;
    struct Case
    {
        std::string sent;
        std::string response;
    };
    // Two chunks of 5 and 7 bytes ("hello" and ", world"), the second with an extension after its
    // size, then the zero chunk and a trailer. The expected response is this same text, since
    // httpGet returns the bytes as received and does not decode the chunks.
    std::string const chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                                "5\r\nhello\r\n7;name=value\r\n, world\r\n0\r\nX-Trailer: 1\r\n\r\n";
    // Beyond plain lengths, the rows cover a header name in lower case with spaces around its
    // value, a 204 that ends with its head though it gives no length, and a 100 response that
    // stays in the result in front of the final one.
    Case const cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"},
        // Bytes past the framing are not part of the response.
        {"HTTP/1.1 200 OK\r\ncontent-length:  2 \r\n\r\noklate", "HTTP/1.1 200 OK\r\ncontent-length:  2 \r\n\r\nok"},
        {"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"},
        {chunked + "extra", chunked},
        {"HTTP/1.1 204 No Content\r\n\r\n", "HTTP/1.1 204 No Content\r\n\r\n"},
        {"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\nContent-Length: 3\n\nabc",
         "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\nContent-Length: 3\n\nabc"},
    };
    for (Case const& c : cases) {
        LoopbackServer server(answerAndHold(c.sent));
        Tavo::HttpGetOptions options;
        // Well above the two seconds allowed below, so a read that ended only by timeout would
        // also fail the time check.
        options.timeoutMilliseconds = 5000;
        auto const start = Clock::now();
        ::testing::internal::CaptureStdout();
        String const response = Tavo::httpGet(String(server.url("/")), options);
        ::testing::internal::GetCapturedStdout();
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(2)) << c.sent;
        EXPECT_EQ(response, c.response);
    }
}

// The opposite of the test above: with no length and no chunks only the close marks the end. A
// pause between two sends must not be taken for it, so "late", sent 300 ms after "ok", belongs to
// the response.
TEST(HttpGet, WithoutFramingReadsUntilTheServerCloses)
{
    using Clock = std::chrono::steady_clock;
    auto const hold = std::chrono::milliseconds(300);
    LoopbackServer server([hold](Connection& connection) {
        connection.readRequestHead();
        connection.send("HTTP/1.0 200 OK\r\n\r\nok");
        std::this_thread::sleep_for(hold);
        connection.send("late");
    });
    // Taken before the request goes out, so the measured time includes the server's whole pause.
    auto const start = Clock::now();
    GetResult const result = capturedGet(server.url("/"));
    EXPECT_EQ(result.response, "HTTP/1.0 200 OK\r\n\r\noklate");
    EXPECT_GE(Clock::now() - start, hold);
}

// Each row closes the connection after its bytes and must give the empty text, false, and exactly
// one error line. Data that had already arrived, such as "abc" of 90 bytes, is not handed out.
TEST(HttpGet, FailuresPrintTheirLineAndGiveTheEmptyText)
{
    std::string const limitLine = "ERROR reading from socket: response larger than the limit of 100 bytes\n";
    struct Case
    {
        char const* name;
        std::string sent; // then the server closes
        std::string error;
    };
    // The limit is 100 bytes. In the chunked row each size is hexadecimal 40, that is 64: the
    // first chunk fits, and the second size line brings the total to 128, so it fails before any
    // of that chunk's data. A Content-Length of 101 likewise fails from the header alone. Heads
    // longer than the limit fail even when the body is empty.
    Case const cases[] = {
        {"body cut short", "HTTP/1.1 200 OK\r\nContent-Length: 90\r\n\r\nabc",
         "ERROR reading from socket: response cut short by the peer\n"},
        {"chunks cut short", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhel",
         "ERROR reading from socket: response cut short by the peer\n"},
        {"head cut short", "HTTP/1.1 200 OK\r\nContent-Le", "ERROR reading from socket: response cut short by the peer\n"},
        {"bad chunk size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n",
         "ERROR reading from socket: malformed chunked body\n"},
        {"bad Content-Length", "HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\n",
         "ERROR reading from socket: invalid Content-Length\n"},
        {"Content-Length over the limit", "HTTP/1.1 200 OK\r\nContent-Length: 101\r\n\r\n", limitLine},
        {"huge Content-Length", "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999999\r\n\r\n",
         "ERROR reading from socket: invalid Content-Length\n"},
        {"chunks over the limit", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n40\r\n" + std::string(64, 'a')
             + "\r\n40\r\n", limitLine},
        {"unframed body over the limit", "HTTP/1.0 200 OK\r\n\r\n" + std::string(101, 'a'), limitLine},
        // The whole head in one read that crosses the limit, body or none.
        {"head over the limit", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nX: " + std::string(200, 'a') + "\r\n\r\n",
         limitLine},
        {"long head over the limit", "HTTP/1.1 200 OK\r\nX: " + std::string(16000, 'a') + "\r\n\r\nbody", limitLine},
        {"no byte at all", "", "ERROR reading from socket: no response from the peer\n"},
    };
    for (Case const& c : cases) {
        LoopbackServer server([&c](Connection& connection) {
            connection.readRequestHead();
            connection.send(c.sent);
        });
        Tavo::HttpGetOptions options;
        options.maxBodyBytes = 100;
        FailedGet const result = erroredGet(server.url("/"), options);
        EXPECT_EQ(result.response, "") << c.name;
        EXPECT_EQ(result.error, c.error) << c.name;
        EXPECT_FALSE(result.ok) << c.name;
    }
    // At the limit exactly the body is whole.
    std::string request;
    // Head and body together are 19 + 100 = 119 bytes, yet this passes: the head does not use up
    // the body's allowance.
    LoopbackServer server(testnet::answer(request, "HTTP/1.0 200 OK\r\n\r\n" + std::string(100, 'a')));
    Tavo::HttpGetOptions options;
    options.maxBodyBytes = 100;
    FailedGet const whole = erroredGet(server.url("/"), options);
    EXPECT_EQ(whole.response, "HTTP/1.0 200 OK\r\n\r\n" + std::string(100, 'a'));
    EXPECT_EQ(whole.error, "");
    EXPECT_TRUE(whole.ok);
}

// A reset is reported with the system's own error text, unlike an orderly close in mid-body, which
// reads "cut short by the peer". The four bytes that came before it are not returned.
TEST(HttpGet, ResetConnectionFailsTheRequest)
{
    LoopbackServer server([](Connection& connection) {
        connection.readRequestHead();
        connection.send("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\npart");
        connection.reset();
    });
    FailedGet const result = erroredGet(server.url("/"));
    EXPECT_EQ(result.response, "");
    EXPECT_EQ(result.error, "ERROR reading from socket: Connection reset by peer\n");
}

TEST(HttpGet, MisbehavingServersDoNotEndTheProcess)
{
    {
        LoopbackServer server([](Connection& connection) {
            connection.readRequestHead();
            connection.send("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nabc");
        });
        FailedGet const result = erroredGet(server.url("/"));
        EXPECT_EQ(result.response, "");
        EXPECT_EQ(result.error, "ERROR reading from socket: response cut short by the peer\n");
    }
    {
        // Gives a port number at which the connection is refused, without guessing at an unused
        // one.
        LoopbackListener const closed(false);
        FailedGet const result = erroredGet("http://127.0.0.1:" + std::to_string(closed.port()) + "/");
        EXPECT_EQ(result.response, "");
        EXPECT_EQ(result.error, "ERROR connecting socket to host: Connection refused\n");
    }
}

// The dripping server keeps sending header lines, so a timeout that restarted with every read
// would never run out. The silent one sends nothing, and that must read as a timeout, not as a
// missing response.
TEST(HttpGet, SilentAndDrippingServersEndAtTheDeadline)
{
    using Clock = std::chrono::steady_clock;
    for (bool drip : {false, true}) {
        std::promise<void> done;
        // Shared, so the script can watch it from the server's side while the test keeps the
        // promise.
        auto finished = done.get_future().share();
        LoopbackServer server([&, drip](Connection& connection) {
            connection.readRequestHead();
            if (drip)
                connection.send("HTTP/1.1 200 OK\r\n");
            testnet::dripUntil(connection, finished, drip ? "X: y\r\n" : "", 30);
        });
        Tavo::HttpGetOptions options;
        options.timeoutMilliseconds = 250;
        auto const start = Clock::now();
        FailedGet const result = erroredGet(server.url("/"), options);
        auto const elapsed = Clock::now() - start;
        // Lets the script stop dripping before the server goes out of scope at the end of this
        // pass.
        done.set_value();
        EXPECT_EQ(result.response, "") << "drip " << drip;
        EXPECT_EQ(result.error, "ERROR reading from socket: Connection timed out\n") << "drip " << drip;
        // A little under the 250 ms timeout, to allow for rounding in the clocks.
        EXPECT_GE(elapsed, std::chrono::milliseconds(240)) << "drip " << drip;
        EXPECT_LT(elapsed, std::chrono::seconds(3)) << "one deadline for the whole response, drip " << drip;
    }
}

// An HttpGetOptions takes the defaults in force when it is constructed, so the object made after
// the two setters shows the new values.
TEST(HttpGet, DefaultsAreThirtySecondsAnd256MiBAndSettable)
{
    Tavo::HttpGetOptions const defaults;
    EXPECT_EQ(defaults.timeoutMilliseconds, 30000);
    // 256 shifted left by 20 is 268435456 bytes.
    EXPECT_EQ(defaults.maxBodyBytes, std::size_t(256) << 20);
    Tavo::Socket::setDefaultTimeout(500);
    Tavo::setDefaultMaxBodyBytes(1000);
    Tavo::HttpGetOptions const changed;
    EXPECT_EQ(changed.timeoutMilliseconds, 500);
    EXPECT_EQ(changed.maxBodyBytes, 1000u);
    // The defaults are shared by the whole process. Left at 500 ms and 1000 bytes they would make
    // later tests fail, for instance those that fetch megabytes with default options.
    Tavo::Socket::setDefaultTimeout(Tavo::Socket::c_defaultTimeoutMilliseconds);
    Tavo::setDefaultMaxBodyBytes(Tavo::c_defaultMaxBodyBytes);
}

TEST(HttpGet, PortsOutsideTheRangeAreRefused)
{
    LoopbackListener const listener;
    // A number that becomes the listener's real port if it is cut to 16 bits: port 40000 gives
    // 105536, and 105536 - 65536 is 40000 again. The listener would then see a connection.
    std::string const wrapped = std::to_string(listener.port() + 65536);
    for (std::string const& port : {std::string("0"), std::string("-1"), std::string("65536"), wrapped,
                                   std::string("99999999999999999999"), std::string("x")}) {
        FailedGet const result = erroredGet("http://127.0.0.1:" + port + "/");
        EXPECT_EQ(result.response, "") << port;
        EXPECT_EQ(result.error, "ERROR refusing URL with a port outside 1 to 65535\n") << port;
        // A wait of 0 only asks whether a connection is already pending; -1 means there is none.
        EXPECT_EQ(listener.acceptOne(0), -1) << "no connection for port " << port;
    }
}

// A CR or LF would end the header's line early and turn the rest into lines of their own.
// setHeader answers false, prints one error line and leaves the request as it was, which the
// comparison with the earlier text shows.
TEST(HttpRequest, HeadersThatWouldBreakTheirLineAreRefused)
{
    HttpRequest request(Url(String("http://h.test/")), Tavo::HM_GET);
    std::string const before = request.toString();
    for (auto const& [name, value] : std::vector<std::pair<std::string, std::string>>{
             {"X-A", "1\r\n\r\nGET /smuggled HTTP/1.1"}, {"X-B\r\nX-C", "1"}, {"X-D", "a\nb"}, {"X-E", "a\rb"},
             {"X-F", std::string("a\0b", 3)}, {std::string("X\0G", 3), "1"}}) {
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(request.setHeader(name, value));
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "ERROR refusing header with CR, LF or NUL in its name or value\n");
    }
    EXPECT_EQ(request.toString(), before);
    // A tab is a control character too, but it does not end a line and is accepted in a value.
    EXPECT_TRUE(request.setHeader("X-Tab", "a\tb"));
}

// The refusal happens in the constructor, which prints the error. The object stays usable but
// invalid: its text is empty, and even a well-formed header is turned down.
TEST(HttpRequest, RequestsFromUnsafeUrlsAreRefused)
{
    for (std::string const& url : {std::string("http://h.test/a HTTP/1.1\r\nX-Injected: 1\r\n\r\nGET /b"),
                                  std::string("http://h\r\nX: 1/"), std::string("http://h.test:70000/")}) {
        ::testing::internal::CaptureStderr();
        HttpRequest request(Url(String(url)), Tavo::HM_GET);
        std::string const error = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(request.isValid()) << url;
        EXPECT_EQ(request.toString(), "") << url;
        // Only the start is compared, because the reason differs: the first two URLs hold line
        // breaks, the third has port 70000.
        EXPECT_THAT(error, ::testing::StartsWith("ERROR refusing URL with ")) << url;
        EXPECT_FALSE(request.setHeader("X-Ok", "1"));
        EXPECT_EQ(request.toString(), "");
    }
}

TEST(HttpGet, RefusesUrlsThatWouldAddHeaderLines)
{
    // The URLs below carry this port, so a request that got through could really connect and would
    // show up in acceptOne.
    LoopbackListener const listener;
    std::string const origin = "http://127.0.0.1:" + std::to_string(listener.port());
    // Line breaks, a NUL, a tab, a DEL and a space in the host share one message. The row with a
    // NUL gives its length, 9, because the literal would otherwise end after "/nul".
    std::string const cases[] = {
        origin + "/a HTTP/1.1\r\nX-Injected: 1\r\n\r\nGET /b",
        origin + "/line\nfeed",
        origin + std::string("/nul\0byte", 9),
        "http://127.0.0.1\r\nX-Injected: 1\r\n:" + std::to_string(listener.port()) + "/",
        "http://127.0.0.1 X:" + std::to_string(listener.port()) + "/",
        "http://127.0.0.1\t:" + std::to_string(listener.port()) + "/",
        origin + "/del\x7F",
    };
    for (std::string const& url : cases) {
        ::testing::internal::CaptureStderr();
        GetResult const result = capturedGet(url);
        std::string const error = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(result.response, "");
        EXPECT_EQ(result.printed, "") << "nothing was sent, so nothing is shown";
        EXPECT_EQ(error,
            "ERROR refusing URL with a control character in its host or path, or a space in its host\n");
        EXPECT_EQ(listener.acceptOne(0), -1) << "no connection was made";
    }
}

// Asks the rule directly, without a connection. 0x1F and 0x7F are refused as control characters,
// while bytes above 0x7F pass in both host and path. A space is refused only in the host.
TEST(HttpGet, SafeUrlRule)
{
    struct Case
    {
        // A std::string, since the last row has a NUL inside its ten bytes.
        std::string url;
        bool safe;
    };
    Case const cases[] = {
        {"http://h.test/a b", true}, // a space ends the path early but adds no header line
        {"http://h.test/\xC3\xA9t\xC3\xA9", true},
        {"http://h\xC3\xA9.test/", true},
        {"http://h.test:80/~x?y=z", true},
        {"http://h.test/\r", false},
        {"http://h.test/\x1F", false},
        {"http://h.test/\x7F", false},
        {"http://h test/", false},
        {"http://h\r\n/", false},
        {std::string("http://h\0/", 10), false},
    };
    for (Case const& c : cases)
        EXPECT_EQ(Tavo::isSafeRequestUrl(Url(String(c.url))), c.safe) << c.url;
}
