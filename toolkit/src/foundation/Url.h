#pragma once
// Url: a URL text split once, positionally, into protocol, user name, password,
// host name, port and path. Nothing is decoded or validated.

#include "foundation/String.h"

namespace Tavo {

enum Protocol {
    P_HTTP = 0,
};

// Every scheme maps to P_HTTP, the only protocol the toolkit speaks.
Protocol protocolFromName(String const& scheme);

class Url
{
public:
    // The local machine over HTTP: c_defaultUrl.
    Url();
    explicit Url(String const& text);

    static constexpr char const* c_defaultUrl = "http://localhost:80/";

    Protocol protocol() const { return m_protocol; }
    String userName() const { return m_userName; }
    String password() const { return m_password; }
    String hostName() const { return m_hostName; }
    String path() const { return m_path; }
    // The number after the host's ':' (80 without one, or when it is empty; 0 when it
    // has no digits; INT_MAX or INT_MIN past an int). Nothing here checks the range of
    // a network port: the socket refuses what lies outside 1 to 65535.
    int port() const { return m_port; }

private:
    void parse();

    String m_url;
    String m_hostName;
    String m_userName;
    String m_password;
    String m_path;
    int m_port = 80;
    Protocol m_protocol = P_HTTP;
};

} // namespace Tavo
