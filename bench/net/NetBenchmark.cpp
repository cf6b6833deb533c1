// Fetching 1, 10 and 100 MB over loopback from a server in this process that answers
// every request with a Content-Length response: httpGet beside a plain socket reader
// (one recv loop into a buffer of the whole size, the floor for any client) and the
// curl program writing to /dev/null (its start-up included). All in wall time: the
// server's thread does half the work.
#include <Tavo.h>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

// Times three HTTP clients against BodyServer, which answers on its own thread at a loopback port
// the kernel picks. A benchmark that runs builds its server before the timing loop and drops it on
// return, so the loop holds the client's work and the transfer but not the server's start. The
// size argument goes through bodyBytes to the server and again to the byte rate, which keeps the
// three throughputs comparable. environ is declared here because posix_spawn needs it to hand this
// process's environment to the child.
extern char** environ;

namespace {

// Serves every connection in turn: reads the request head, answers with a
// Content-Length response whose body is `bodyBytes` of 'x', and closes.
class BodyServer
{
public:
    explicit BodyServer(std::size_t bodyBytes) : m_body(bodyBytes, 'x')
    {
        m_head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(bodyBytes) + "\r\n\r\n";
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listener, 4);
        socklen_t length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        // The socket was bound with port 0, so the kernel chose a free one; getsockname has
        // written it into address in network byte order.
        m_port = ntohs(address.sin_port);
        // Started last, once m_head and m_body are complete and the socket listens. A client may
        // connect before the first accept: the kernel holds it in the backlog.
        m_thread = std::thread([this] { serve(); });
    }
    // The order matters: the flag is set first, shutdown then wakes a blocked accept, and the
    // descriptor is closed only after the join, so the thread cannot use a number that has been
    // given out again.
    ~BodyServer()
    {
        m_stopping = true;
        ::shutdown(m_listener, SHUT_RDWR);
        m_thread.join();
        ::close(m_listener);
    }

    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/body"; }
    int port() const { return m_port; }

private:
    void serve()
    {
        while (!m_stopping) {
            int const connection = ::accept(m_listener, nullptr, nullptr);
            if (connection < 0)
                return;
            std::string request;
            char buffer[4096];
            // The blank line that ends the head may be split over two recv calls, so the search
            // runs over all the text gathered so far.
            while (request.find("\r\n\r\n") == std::string::npos) {
                ssize_t const n = ::recv(connection, buffer, sizeof buffer, 0);
                if (n <= 0)
                    break;
                request.append(buffer, std::size_t(n));
            }
            // The body goes out only if the head did. The connection is closed in either case, and
            // that close is what ends the plain reader's loop.
            sendAll(connection, m_head) && sendAll(connection, m_body);
            ::close(connection);
        }
    }
    static bool sendAll(int connection, std::string const& bytes)
    {
        for (std::size_t sent = 0; sent < bytes.size();) {
            // send may take only part of the bytes, so the loop goes on from `sent`. MSG_NOSIGNAL
            // turns a client that hung up into an error return instead of a SIGPIPE that would end
            // the process.
            ssize_t const n = ::send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += std::size_t(n);
        }
        return true;
    }

    std::string m_body;
    std::string m_head;
    int m_listener = -1;
    int m_port = 0;
    // Written by the destructor's thread and read by the serving thread, hence atomic.
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

std::size_t bodyBytes(benchmark::State const& state)
{
    // Megabytes to bytes: an argument of 10 gives 10 << 20 = 10,485,760.
    return std::size_t(state.range(0)) << 20;
}

void BM_TavoHttpGet(benchmark::State& state)
{
    BodyServer server(bodyBytes(state));
    Tavo::String const url(server.url());
    Tavo::DiagnosticSink const previous = Tavo::setDiagnosticSink([](Tavo::DiagnosticStream, std::string_view) {});
    std::size_t received = 0;
    for (auto _ : state) {
        Tavo::String const response = Tavo::httpGet(url);
        received = response.size();
        benchmark::DoNotOptimize(response.data());
    }
    Tavo::setDiagnosticSink(previous);
    if (received < bodyBytes(state))
        state.SkipWithError("short response");
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bodyBytes(state)));
}

// The least a client can do: one connection, one request, recv straight into a
// buffer as large as the whole response until the server closes.
void BM_PlainSocketReader(benchmark::State& state)
{
    BodyServer server(bodyBytes(state));
    std::string const request = "GET /body HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    // The extra 1024 bytes hold the response head, 44 bytes for a 1 MB body. The buffer therefore
    // never fills, and a recv result of 0 means that the server closed, not that there was no room
    // left.
    std::string buffer(bodyBytes(state) + 1024, '\0');
    std::size_t received = 0;
    for (auto _ : state) {
        int const client = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(std::uint16_t(server.port()));
        ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::send(client, request.data(), request.size(), MSG_NOSIGNAL);
        received = 0;
        for (;;) {
            ssize_t const n = ::recv(client, buffer.data() + received, buffer.size() - received, 0);
            if (n <= 0)
                break;
            received += std::size_t(n);
        }
        ::close(client);
        benchmark::DoNotOptimize(buffer.data());
    }
    if (received < bodyBytes(state))
        state.SkipWithError("short response");
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bodyBytes(state)));
}

void BM_Curl(benchmark::State& state)
{
#ifdef TAVO_CURL
    BodyServer server(bodyBytes(state));
    std::string const url = server.url();
    for (auto _ : state) {
        // posix_spawn takes the program as a path, without a PATH search, and finds the end of the
        // arguments by the null pointer.
        char const* arguments[] = {TAVO_CURL, "-s", "-o", "/dev/null", url.c_str(), nullptr};
        pid_t child = 0;
        if (::posix_spawn(&child, TAVO_CURL, nullptr, nullptr, const_cast<char**>(arguments), environ) != 0) {
            state.SkipWithError("curl could not be started");
            return;
        }
        // Waiting inside the loop counts curl's whole run and reaps each child before the next one
        // starts.
        int status = 0;
        ::waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("curl failed");
            return;
        }
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bodyBytes(state)));
#else
    state.SkipWithError("curl is not installed");
#endif
}

BENCHMARK(BM_TavoHttpGet)->Arg(1)->Arg(10)->Arg(100)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSocketReader)->Arg(1)->Arg(10)->Arg(100)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Curl)->Arg(1)->Arg(10)->Arg(100)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
