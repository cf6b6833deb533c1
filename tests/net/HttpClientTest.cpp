#include "LoopbackServer.h"

#include <Tavo.h>

#include <gtest/gtest.h>

#include <chrono>

using Tavo::HttpRequest;
using Tavo::String;
using Tavo::Url;
using testnet::Connection;
using testnet::LoopbackListener;
using testnet::LoopbackServer;

namespace {

std::string const c_agentLine = std::string("User-Agent: ") + HttpRequest::c_userAgent + "\r\n";

std::string expectedRequest(std::string const& method, std::string const& path, std::string const& host)
{
    return method + " " + path + " HTTP/1.1\r\nHost: " + host + "\r\n" + c_agentLine + "\r\n";
}

// httpGet with standard output captured.
struct GetResult
{
    String response;
    std::string printed;
};

GetResult capturedGet(std::string const& url)
{
    ::testing::internal::CaptureStdout();
    String response = Tavo::httpGet(String(url));
    std::fflush(stdout);
    return {std::move(response), ::testing::internal::GetCapturedStdout()};
}

} // namespace

TEST(HttpRequest, RequestText)
{
    struct Case
    {
        char const* url;
        int method;
        std::string expected;
    };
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

TEST(HttpRequest, HeadersAreEmittedInByteOrderOfTheirNames)
{
    HttpRequest request(Url(String("http://h.test/")), Tavo::HM_GET);
    request.setHeader("accept", "lower case sorts after every capital");
    request.setHeader("Accept", "*/*");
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
        {"/nothing", "/nothing", ""}, // the server closes without an answer
    };
    for (Case const& c : cases) {
        std::string request;
        LoopbackServer server(testnet::answer(request, c.response));
        GetResult const result = capturedGet(server.url(c.path));
        ASSERT_TRUE(server.finish());

        std::string const expected = expectedRequest("GET", c.requestPath, "127.0.0.1");
        EXPECT_EQ(request, expected) << c.path;
        EXPECT_EQ(result.printed, "HTTP request:\n--" + expected + "--\n") << c.path;
        ASSERT_EQ(result.response.size(), c.response.size()) << c.path;
        EXPECT_EQ(result.response, c.response) << c.path;
    }
}

TEST(HttpGet, WaitsUntilTheServerCloses)
{
    using Clock = std::chrono::steady_clock;
    auto const hold = std::chrono::milliseconds(300);
    LoopbackServer server([hold](Connection& connection) {
        connection.readRequestHead();
        connection.send("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
        std::this_thread::sleep_for(hold);
        connection.send("late");
    });
    auto const start = Clock::now();
    GetResult const result = capturedGet(server.url("/"));
    auto const elapsed = Clock::now() - start;
    EXPECT_EQ(result.response, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\noklate");
    EXPECT_GE(elapsed, hold);
}

TEST(HttpGet, RefusesUrlsThatWouldAddHeaderLines)
{
    LoopbackListener const listener;
    std::string const origin = "http://127.0.0.1:" + std::to_string(listener.port());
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

TEST(HttpGet, SafeUrlRule)
{
    struct Case
    {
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
