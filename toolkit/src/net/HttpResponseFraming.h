#pragma once
// Where an HTTP/1.1 response ends (RFC 9112, 6.3), found while its bytes arrive, so
// that a client stops reading once the response is complete even if the server keeps
// the connection open:
//   1. The head ends at the first empty line (CRLF or a bare LF). An interim response
//      (1xx other than 101) is followed by another head.
//   2. 204, 304 and 1xx responses have no body; neither does the rest of a 101.
//   3. A Transfer-Encoding whose last coding is "chunked": the body ends after the
//      last chunk and the trailer lines. Another Transfer-Encoding: read until close.
//   4. Otherwise a Content-Length: exactly that many bytes.
//   5. Otherwise (no framing, or bytes that are not an HTTP/1.x response at all) the
//      response is everything until the peer closes.
// A body or head (interim heads included) or trailer larger than the limit, a
// malformed chunk or Content-Length, a framed response whose peer closes before its
// end, and a peer that closes without sending a byte are failures.
//
// The bytes are received straight into the response: prepare() gives the space for
// the next read, commit() takes what the read put there. A body of known length is
// reserved whole once its head is in, and read in large pieces up to its end.

#include <cstddef>
#include <string>

namespace Tavo::net {

class HttpResponseFraming
{
public:
    enum class State { NeedMore, Complete, Failed };

    explicit HttpResponseFraming(std::size_t maxBodyBytes) : m_maxBody(maxBodyBytes) {}

    // Appends received bytes and says whether the response is complete (then bytes()
    // ends exactly where it does), failed, or needs more.
    State add(char const* data, std::size_t size);
    // Space for `size` bytes at the end of the response, valid until the next call;
    // then commit(n) with the n bytes (at most `size`) written there, which does what
    // add does.
    char* prepare(std::size_t size);
    State commit(std::size_t size);
    // How much the next read should ask for: never past a body of known length.
    std::size_t nextReadSize() const;
    // The peer closed the connection: complete for a response read until close (or an
    // empty one), failed for one cut short.
    State closed();

    std::string& bytes();
    // Why it failed: the reason that follows "ERROR reading from socket: ".
    char const* failure() const { return m_failure; }
    // Whether it failed for the limit.
    bool exceededLimit() const;

private:
    enum class Phase { Head, Length, ChunkSize, ChunkData, ChunkEnd, Trailer, UntilClose, Done };

    State advance();
    State fail(char const* reason);
    bool readLine(std::string& line); // the next line from m_position, without its end
    bool skipRemaining();             // passes over m_remaining bytes; false while some are missing
    State headComplete();
    void endAt(std::size_t end); // the response ends there

    std::size_t m_maxBody;
    std::string m_bytes;        // the bytes, and space beyond m_filled for the next read
    std::size_t m_filled = 0;   // how many bytes have arrived
    Phase m_phase = Phase::Head;
    std::size_t m_position = 0;  // how far the bytes have been parsed
    std::size_t m_searched = 0;  // how far a line end has been looked for
    std::size_t m_headStart = 0; // where the current head began
    std::size_t m_bodyStart = 0;
    std::size_t m_trailerStart = 0; // where the trailer lines began
    std::size_t m_bodyBytes = 0;  // the body's size so far (chunk data only, for chunked)
    std::size_t m_remaining = 0;  // of the Content-Length or the current chunk
    char const* m_failure = "";
    State m_state = State::NeedMore;
};

} // namespace Tavo::net
