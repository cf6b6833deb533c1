#pragma once
// Socket: a blocking IPv4 TCP client. Any failure prints one line in perror's format
// ("ERROR ...: <reason>") through the diagnostic sink (standard error) and ends the process with status 1, so
// a call that returns has succeeded.

#include "foundation/String.h"

#include <cstdint>

namespace Tavo {

class Socket
{
public:
    // Creates an IPv4 stream socket. Fails with "ERROR opening socket".
    Socket();
    // Closes the socket.
    ~Socket();

    Socket(Socket const&) = delete;
    Socket& operator=(Socket const&) = delete;

    // Looks `host` up (IPv4 only) and connects to its first address on `port`.
    // Fails with "ERROR looking up ip of server" or "ERROR connecting socket to
    // host"; otherwise returns true.
    bool connect(String const& host, int port);

    // One send of all of `data`; returns how many bytes were accepted (a short send
    // is not retried). A peer that has closed gives "ERROR writing to socket", never
    // SIGPIPE.
    int send(String const& data);

    // Reads in chunks of at most 1024 bytes until `maxBytes` or more have arrived or
    // the peer closes; a negative `maxBytes` means until the peer closes, and 0 still
    // reads one chunk. Every byte is kept, zero bytes included. Fails with "ERROR
    // reading from socket".
    String receive(int maxBytes);

    // receive(-1): everything until the peer closes the connection.
    String receiveAll();

private:
    std::intptr_t m_socket; // platform::SocketHandle, owned
};

} // namespace Tavo
