/*
 * Checks how Tavo::Url takes a text apart into user, password, host, port and path, and what it
 * fills in for parts the text lacks. The tests are tables of inputs with the parts expected from
 * each, read back through the accessors. No input counts as an error here: odd text still gives a
 * Url, and a bad port shows up as a number that later code has to refuse.
 */
#include <Tavo.h>

#include <gtest/gtest.h>

#include <climits>

using Tavo::String;
using Tavo::Url;

TEST(Url, Splitting)
{
    struct Case
    {
        char const* text;
        char const* user;
        char const* password;
        char const* host;
        int port;
        char const* path;
    };
    // An '@' counts as the end of the user part only before the first '/' of the path. Query and
    // fragment stay in the path.
    Case const cases[] = {
        {"http://localhost:80/", "", "", "localhost", 80, "/"},
        {"http://u:p@host.example:8080/a/b/c.html", "u", "p", "host.example", 8080, "/a/b/c.html"},
        {"http://u@host.example/a/b/c.html", "u", "", "host.example", 80, "/a/b/c.html"},
        {"host.example/a/b/c.html", "", "", "host.example", 80, "/a/b/c.html"},
        {"ftp://files.example/pub", "", "", "files.example", 80, "/pub"},
        {"http://u:p:q@h/x", "u", "p:q", "h", 80, "/x"},          // only the first ':' splits
        {"http://h/path@not-user", "", "", "h", 80, "/path@not-user"},
        {"/only/a/path", "", "", "", 80, "/only/a/path"},
        {"", "", "", "", 80, "/"},
        {"http://h:abc/", "", "", "h", 0, "/"},                   // no digits: atoi gives 0
        {"http://h:12ab/", "", "", "h", 12, "/"},
        {"http://h", "", "", "h", 80, "/"},
        {"http://h/q?x=1#frag", "", "", "h", 80, "/q?x=1#frag"},
    };
    for (Case const& c : cases) {
        Url const url{String(c.text)};
        // Expected for the ftp row as well: a scheme that is not recognised falls back to P_HTTP,
        // and with it to port 80.
        EXPECT_EQ(url.protocol(), Tavo::P_HTTP) << c.text;
        EXPECT_EQ(url.userName(), c.user) << c.text;
        EXPECT_EQ(url.password(), c.password) << c.text;
        EXPECT_EQ(url.hostName(), c.host) << c.text;
        EXPECT_EQ(url.port(), c.port) << c.text;
        EXPECT_EQ(url.path(), c.path) << c.text;
    }
}

TEST(Url, DefaultIsTheLocalMachine)
{
    // Differs from a Url made of the empty text, whose host is empty rather than "localhost".
    Url const url;
    EXPECT_EQ(url.hostName(), "localhost");
    EXPECT_EQ(url.port(), 80);
    EXPECT_EQ(url.path(), "/");
    EXPECT_EQ(url.userName(), "");
    EXPECT_EQ(Tavo::protocolFromName(String("gopher://")), Tavo::P_HTTP);
}

// An empty port is the default one; a number past an int saturates instead of wrapping
// into a valid port (the socket then refuses what lies outside 1 to 65535).
TEST(Url, PortTextEdges)
{
    struct Case
    {
        char const* text;
        int port;
    };
    // 4294967376 is 2^32 + 80, so a conversion that wrapped at 32 bits would turn it into port 80.
    Case const cases[] = {
        {"http://h.test:/x", 80},
        {"http://h.test:", 80},
        {"http://h.test:8080", 8080},
        {"http://h.test:-1/", -1},
        {"http://h.test:65536/", 65536},
        {"http://h.test:4294967376/", INT_MAX},
        {"http://h.test:99999999999999999999999/", INT_MAX},
        {"http://h.test:-99999999999/", INT_MIN},
        {"http://h.test:abc/", 0},
        {"http://h.test:81abc/", 81},
    };
    for (Case const& c : cases)
        EXPECT_EQ(Url(String(c.text)).port(), c.port) << c.text;
}
