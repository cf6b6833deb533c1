#pragma once
// Socket: an IPv4 TCP client whose every call is bounded by a time-out. A failure
// prints one line ("ERROR ...: <reason>") through the diagnostic sink (standard
// error) and is returned to the caller: connect gives false, send a negative count,
// receive the empty text; the process goes on, and failed() tells a failure from an
// empty answer.

#include "foundation/String.h"
#include "net/Deadline.h"

#include <cstddef>
#include <cstdint>

namespace Tavo {

class Socket
{
public:
    // Every socket's time-out when it is made, unless setDefaultTimeout changed it.
    static constexpr int c_defaultTimeoutMilliseconds = 30000;

    // The time-out new sockets start with (negative: none). Applies to sockets made
    // afterwards, on any thread.
    static void setDefaultTimeout(int milliseconds);
    static int defaultTimeout();

    // Creates an IPv4 stream socket. Fails with "ERROR opening socket"; every later call
    // on such a socket fails without a further message.
    Socket();
    // Closes the socket.
    ~Socket();

    Socket(Socket const&) = delete;
    Socket& operator=(Socket const&) = delete;

    // How long each of connect, send and receive may take at most, from its start
    // (negative: no limit). A call that runs out of time fails with "Connection timed
    // out" as its reason.
    void setTimeout(int milliseconds) { m_timeout = milliseconds; }
    int timeout() const { return m_timeout; }

    // Whether any call on this socket has failed.
    bool failed() const { return m_failed; }

    // Looks `host` up (IPv4 only) and connects to its first address on `port`, which
    // must be 1 to 65535. Fails with "ERROR looking up ip of server" or "ERROR
    // connecting socket to host" and returns false; otherwise returns true. A socket
    // whose connect failed is closed: every later call fails at once, silently.
    bool connect(String const& host, int port);

    // Sends all of `data` and returns its size. Fails with "ERROR writing to socket"
    // (a peer that has closed gives that, never SIGPIPE) and returns -1.
    int send(String const& data);

    // Reads in chunks of at most 1024 bytes until `maxBytes` or more have arrived or
    // the peer closes; a negative `maxBytes` means until the peer closes, and 0 still
    // reads one chunk. Every byte is kept, zero bytes included. Fails with "ERROR
    // reading from socket" and returns the empty text.
    String receive(int maxBytes);

    // receive(-1): everything until the peer closes the connection.
    String receiveAll();

    // One read of at most `size` bytes that waits no longer than `deadline`: the bytes
    // read, 0 once the peer has closed, or -1 after a failure reported as receive
    // reports it. For readers that frame the stream themselves.
    long receiveSome(char* buffer, std::size_t size, net::Deadline const& deadline);

private:
    void fail(char const* message);
    // Closes the socket after a failed connect; returns false.
    bool abandon();

    std::intptr_t m_socket; // platform::SocketHandle, owned
    int m_timeout;
    bool m_failed = false;
};

} // namespace Tavo
