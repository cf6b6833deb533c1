#include "net/HttpClient.h"
#include "foundation/Diagnostics.h"

#include "net/Socket.h"

#include <algorithm>
#include <cstdio>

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
    auto const byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

} // namespace

HttpRequest::HttpRequest(Url const& url, int method)
    : m_requestLine(String(methodName(method)) + " " + url.path() + " HTTP/1.1\r\n")
{
    setHeader("Host", url.hostName());
    setHeader("User-Agent", c_userAgent);
}

void HttpRequest::setHeader(String const& name, String const& value)
{
    m_headers[name] = value;
}

String HttpRequest::toString() const
{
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

String httpGet(String const& url)
{
    Url const parsed(url);
    if (!isSafeRequestUrl(parsed)) {
        // The URL itself is not echoed: its control characters would break the line.
        diagErr("ERROR refusing URL with a control character in its host or path, or a space in its host\n");
        return String();
    }

    Socket socket;
    HttpRequest const request(parsed, HM_GET);
    socket.connect(parsed.hostName(), parsed.port());
    String const text = request.toString();
    diagOut("HTTP request:\n--%s--\n", text.c_str());
    socket.send(text);
    return socket.receiveAll();
}

} // namespace Tavo
