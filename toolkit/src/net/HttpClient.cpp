#include "net/HttpClient.h"
#include "foundation/Diagnostics.h"

#include "net/HttpResponseFraming.h"
#include "net/Socket.h"

#include <algorithm>
#include <atomic>
#include <new>

namespace Tavo {

namespace {

char const* methodName(int method)
{
    switch (method) {
    case HM_PUT:
        return "PUT";
    case HM_POST:
        return "POST";
    default:
        return "GET";
    }
}

bool isControlCharacter(char c)
{
    // Where char is signed, bytes from 0x80 up are negative and would count as below 0x20, so
    // UTF-8 text would be refused.
    auto const byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

bool breaksHeaderLine(String const& text)
{
    // The length 3 is needed: without it the literal would end at its NUL, and that byte would not
    // be searched for.
    return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

// Atomic because one thread may set it while others create their options.
std::atomic<std::size_t> s_defaultMaxBodyBytes{c_defaultMaxBodyBytes};

} // namespace

HttpRequest::HttpRequest(Url const& url, int method)
{
    // Nothing of a refused URL gets into m_requestLine, and with m_valid false a later setHeader
    // stores nothing.
    if (char const* refusal = checkRequestUrl(url)) {
        diagErr(refusal);
        m_valid = false;
        return;
    }
    m_requestLine = String(methodName(method)) + " " + url.path() + " HTTP/1.1\r\n";
    setHeader("Host", url.hostName());
    setHeader("User-Agent", c_userAgent);
}

bool HttpRequest::setHeader(String const& name, String const& value)
{
    if (breaksHeaderLine(name) || breaksHeaderLine(value)) {
        // Neither is echoed: its line ends would break this line too.
        diagErr("ERROR refusing header with CR, LF or NUL in its name or value\n");
        return false;
    }
    if (m_valid)
        m_headers[name] = value;
    return m_valid;
}

String HttpRequest::toString() const
{
    if (!m_valid)
        return String();
    String text = m_requestLine;
    for (auto const& [name, value] : m_headers)
        text += name + ": " + value + "\r\n";
    text += "\r\n";
    return text;
}

bool isSafeRequestUrl(Url const& url)
{
    String const host = url.hostName();
    String const path = url.path();
    return std::none_of(host.begin(), host.end(), [](char c) { return isControlCharacter(c) || c == ' '; })
        && std::none_of(path.begin(), path.end(), isControlCharacter);
}

char const* checkRequestUrl(Url const& url)
{
    // The URL itself is not echoed: its control characters would break the line.
    if (!isSafeRequestUrl(url))
        return "ERROR refusing URL with a control character in its host or path, or a space in its host\n";
    if (url.port() < 1 || url.port() > 65535)
        return "ERROR refusing URL with a port outside 1 to 65535\n";
    return nullptr;
}

void setDefaultMaxBodyBytes(std::size_t bytes)
{
    s_defaultMaxBodyBytes = bytes;
}

std::size_t defaultMaxBodyBytes()
{
    return s_defaultMaxBodyBytes;
}

// Both defaults are read once here, so changing them later leaves existing options as they are.
HttpGetOptions::HttpGetOptions() : timeoutMilliseconds(Socket::defaultTimeout()), maxBodyBytes(defaultMaxBodyBytes())
{
}

String httpGet(String const& url)
{
    return httpGet(url, HttpGetOptions());
}

String httpGet(String const& url, HttpGetOptions const& options)
{
    String response;
    (void)httpGet(url, options, response);
    return response;
}

bool httpGet(String const& url, HttpGetOptions const& options, String& response)
{
    response.clear();
    Url const parsed(url);
    HttpRequest const request(parsed, HM_GET);
    if (!request.isValid())
        return false;

    Socket socket;
    socket.setTimeout(options.timeoutMilliseconds);
    if (socket.failed() || !socket.connect(parsed.hostName(), parsed.port()))
        return false;
    String const text = request.toString();
    diagOut("HTTP request:\n--%s--\n", text.c_str());
    if (socket.send(text) < 0)
        return false;

    // One deadline for the whole response, so that a server dripping bytes cannot
    // stretch it.
    net::Deadline const deadline = net::Deadline::after(options.timeoutMilliseconds);
    net::HttpResponseFraming framing(options.maxBodyBytes);
    net::HttpResponseFraming::State state = net::HttpResponseFraming::State::NeedMore;
    try {
        // Each read lands in the response itself.
        while (state == net::HttpResponseFraming::State::NeedMore) {
            std::size_t const size = framing.nextReadSize();
            long const count = socket.receiveSome(framing.prepare(size), size, deadline);
            if (count < 0)
                return false;
            state = count == 0 ? framing.closed() : framing.commit(std::size_t(count));
        }
    } catch (std::bad_alloc const&) {
        // A limit the machine cannot hold: the failure is the caller's, not the process's.
        diagErr("ERROR reading from socket: out of memory for the response\n");
        return false;
    }
    if (state == net::HttpResponseFraming::State::Failed) {
        if (framing.exceededLimit())
            diagErr("ERROR reading from socket: %s of %zu bytes\n", framing.failure(), options.maxBodyBytes);
        else
            diagErr("ERROR reading from socket: %s\n", framing.failure());
        return false;
    }
    response = String(std::move(framing.bytes()));
    return true;
}

} // namespace Tavo
