#include "foundation/Url.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace Tavo {

Protocol protocolFromName(String const&)
{
    return P_HTTP;
}

Url::Url() : Url(String(c_defaultUrl)) {}

Url::Url(String const& text) : m_url(text)
{
    parse();
}

void Url::parse()
{
    // Scheme, and where the authority and the path start.
    std::size_t authorityStart = 0;
    std::size_t pathStart;
    std::size_t const scheme = m_url.find("://");
    if (scheme != std::string::npos) {
        authorityStart = scheme + 3;
        pathStart = m_url.find('/', authorityStart);
        m_protocol = protocolFromName(String(m_url.substr(0, authorityStart)));
    } else {
        pathStart = m_url.find('/');
        m_protocol = P_HTTP;
    }

    // Authority: up to the path, or to the end.
    std::string const authority = pathStart == std::string::npos
        ? m_url.substr(authorityStart)
        : m_url.substr(authorityStart, pathStart - authorityStart);

    // User information before the first '@', split at its first ':'.
    std::string hostPart = authority;
    std::size_t const at = authority.find('@');
    if (at != std::string::npos) {
        std::string const userInfo = authority.substr(0, at);
        hostPart = authority.substr(at + 1);
        std::size_t const colon = userInfo.find(':');
        m_userName = userInfo.substr(0, colon);
        if (colon != std::string::npos)
            m_password = userInfo.substr(colon + 1);
    }

    // Host name and port, the port read as atoi reads it, except that an empty port
    // is the default one and a number past the range of an int stays past any valid
    // port (it saturates instead of wrapping).
    std::size_t const colon = hostPart.find(':');
    m_hostName = hostPart.substr(0, colon);
    if (colon == std::string::npos || colon + 1 == hostPart.size()) {
        m_port = 80;
    } else {
        long const port = std::strtol(hostPart.c_str() + colon + 1, nullptr, 10);
        m_port = int(std::clamp(port, long(INT_MIN), long(INT_MAX)));
    }

    // Path.
    m_path = pathStart == std::string::npos ? String("/") : String(m_url.substr(pathStart));
}

} // namespace Tavo
