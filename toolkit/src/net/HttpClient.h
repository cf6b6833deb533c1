#pragma once
// A minimal HTTP/1.1 client: a request made of a request line and sorted headers,
// and httpGet, which sends one GET and returns the server's raw response.

#include "foundation/String.h"
#include "foundation/Url.h"

#include <cstddef>
#include <map>

namespace Tavo {

// Request methods; any other value means HM_GET.
enum HttpMethod {
    HM_GET = 0,
    HM_PUT = 1,
    HM_POST = 2,
};

class HttpRequest
{
public:
    static constexpr char const* c_userAgent = "Mozilla/5.0 (Windows NT 6.2; WOW64) AppleWebKit/537.36 "
                                               "(KHTML, like Gecko) Chrome/39.0.2171.65 Safari/537.36";

    // "<METHOD> <path> HTTP/1.1", with the headers "Host" (the host name alone, never
    // the port) and "User-Agent". The path is used as it is, query included. A URL that
    // fails checkRequestUrl is refused with its line on standard error: the request is
    // then not valid and its text is empty.
    HttpRequest(Url const& url, int method);

    // Adds the header, or replaces the value of the header of that name. Names keep
    // their case. A name or value holding CR, LF or NUL would end the header line early
    // and could add lines of its own: it is refused with one line on standard error,
    // the request stays as it was, and the result is false.
    bool setHeader(String const& name, String const& value);

    // The request line, then "<name>: <value>\r\n" per header in byte order of the
    // names, then an empty line. There is no body. Empty for a request that is not
    // valid.
    String toString() const;

    bool isValid() const { return m_valid; }

private:
    String m_requestLine; // includes its "\r\n"
    std::map<String, String> m_headers; // std::string orders its bytes as unsigned char
    bool m_valid = true;
};

// Whether a request for `url` keeps the shape its caller meant: no control character
// (0x00-0x1F, 0x7F) in the host name or the path, no space in the host name. Text
// that fails could end the request line early and add header lines of its own.
bool isSafeRequestUrl(Url const& url);

// The checks every request makes of its URL: null when it may be used, otherwise the
// line (with its newline) that refuses it. Besides isSafeRequestUrl, the port must lie
// within 1 to 65535.
char const* checkRequestUrl(Url const& url);

// The largest response body httpGet accepts unless told otherwise: 256 MiB.
inline constexpr std::size_t c_defaultMaxBodyBytes = std::size_t(256) << 20;

// The limit new HttpGetOptions start with. Applies to later requests, on any thread.
void setDefaultMaxBodyBytes(std::size_t bytes);
std::size_t defaultMaxBodyBytes();

struct HttpGetOptions
{
    // The longest each step may take (connecting, sending the request, reading the
    // whole response), in milliseconds; negative: no limit. Starts as the sockets'
    // default (Socket::setDefaultTimeout, 30 s unless changed).
    int timeoutMilliseconds;
    // A response whose body (or whose head) is longer fails.
    std::size_t maxBodyBytes;

    HttpGetOptions();
};

// Sends a GET for `url` (port 80 unless the URL names one), prints the request on
// standard output as "HTTP request:\n--<request>--\n", and returns the server's
// response: status line, headers and body, uninterpreted. Reading stops where the
// response ends by its own framing (Content-Length, the last chunk of a chunked body),
// even if the server keeps the connection open; without framing it goes on until the
// server closes.
//
// Every failure prints one line on standard error and gives the empty text; the
// process goes on. A URL that checkRequestUrl refuses sends nothing. Socket failures
// print the socket's messages (a time-out as "...: Connection timed out"); a response
// cut short, over the body limit or malformed prints "ERROR reading from socket:
// <reason>", and so does a server that closes without sending a byte ("no response
// from the peer").
String httpGet(String const& url);
String httpGet(String const& url, HttpGetOptions const& options);

// The same, for a caller that must tell an empty answer from a failure: true when a
// whole response arrived (it is then in `response`), false after a failure's line
// (`response` is then empty).
[[nodiscard]] bool httpGet(String const& url, HttpGetOptions const& options, String& response);

} // namespace Tavo
