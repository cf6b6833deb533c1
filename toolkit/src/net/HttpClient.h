#pragma once
// A minimal HTTP/1.1 client: a request made of a request line and sorted headers,
// and httpGet, which sends one GET and returns the server's raw response.

#include "foundation/String.h"
#include "foundation/Url.h"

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
    // the port) and "User-Agent". The path is used as it is, query included.
    HttpRequest(Url const& url, int method);

    // Adds the header, or replaces the value of the header of that name. Names keep
    // their case.
    void setHeader(String const& name, String const& value);

    // The request line, then "<name>: <value>\r\n" per header in byte order of the
    // names, then an empty line. There is no body.
    String toString() const;

private:
    String m_requestLine; // includes its "\r\n"
    std::map<String, String> m_headers; // std::string orders its bytes as unsigned char
};

// Whether a request for `url` keeps the shape its caller meant: no control character
// (0x00-0x1F, 0x7F) in the host name or the path, no space in the host name. Text
// that fails could end the request line early and add header lines of its own.
bool isSafeRequestUrl(Url const& url);

// Sends a GET for `url` (port 80 unless the URL names one), prints the request on
// standard output as "HTTP request:\n--<request>--\n", and returns everything the
// server sends until it closes the connection: status line, headers and body,
// uninterpreted. A URL that fails isSafeRequestUrl is refused with one line on
// standard error: nothing is sent and the result is empty. Socket failures end the
// process (see Socket).
String httpGet(String const& url);

} // namespace Tavo
