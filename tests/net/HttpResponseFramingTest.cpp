// Where a response ends, without a network: each response fed whole and byte by byte.
#include "net/HttpResponseFraming.h"

#include <gtest/gtest.h>

#include <string>

using Tavo::net::HttpResponseFraming;
using State = HttpResponseFraming::State;

namespace {

// What the framing reports once feeding stops: its last state, the bytes it counts as the
// response, and the reason, which is compared only for failures.
struct Fed
{
    State state;
    std::string bytes;
    std::string failure;
};

// Feeds `input` in pieces of `piece` bytes, then, if still incomplete and `close`, the
// end of the stream.
Fed feed(std::string const& input, std::size_t piece, bool close, std::size_t limit = 1000)
{
    HttpResponseFraming framing(limit);
    State state = State::NeedMore;
    // Stops as soon as the state is no longer NeedMore, so later input is not fed after an end or
    // a failure. The last piece may be shorter: 10 bytes in pieces of 7 go in as 7 and 3. A piece
    // of 0 works only for empty input, where the loop does not run; otherwise the position would
    // not advance.
    for (std::size_t at = 0; at < input.size() && state == State::NeedMore; at += piece)
        state = framing.add(input.data() + at, std::min(piece, input.size() - at));
    // The end of the stream is reported only to a framing that still waits, so an earlier result
    // is not overwritten.
    if (state == State::NeedMore && close)
        state = framing.closed();
    return {state, framing.bytes(), framing.failure()};
}

std::string repeatedText(char const* piece, int n)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text += piece;
    return text;
}

} // namespace

// The stream is not closed in these cases, so Complete has to come from the response's own
// framing, and what follows its end must not appear in the bytes.
TEST(HttpResponseFraming, EndsWhereTheResponseSaysItEnds)
{
    // "Chunked" is matched without regard to case, as the last of two codings. Both chunks are ten
    // bytes, with the hexadecimal size written once as "a" and once as "A" followed by a space and
    // an extension.
    std::string const chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, Chunked\r\n\r\n"
                                "a\r\n0123456789\r\nA ; ext\r\nabcdefghij\r\n0\r\n\r\n";
    struct Case
    {
        char const* name;
        std::string input;    // what the server sends before it would close
        std::string response; // where the response ends
    };
    // Two equal lengths count as one, and chunked coding overrides a length of 100. A 304 ends
    // with its head although it states 50 bytes. An interim 103 does not end the response but
    // stays in its bytes.
    Case const cases[] = {
        {"length", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabcdef", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabc"},
        {"length 0", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\nx", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"},
        {"same length twice", "HTTP/1.1 200 OK\r\nContent-Length: 1\r\nContent-Length: 1\r\n\r\nab",
         "HTTP/1.1 200 OK\r\nContent-Length: 1\r\nContent-Length: 1\r\n\r\na"},
        {"bare line feeds", "HTTP/1.1 200 OK\nContent-Length: 2\n\nabc", "HTTP/1.1 200 OK\nContent-Length: 2\n\nab"},
        {"chunked", chunked + "more", chunked},
        {"chunked with trailers", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nx\r\n0\r\nA: b\r\nC: d\r\n\r\nz",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nx\r\n0\r\nA: b\r\nC: d\r\n\r\n"},
        {"chunked wins over a length", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
         "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n"},
        {"304", "HTTP/1.1 304 Not Modified\r\nContent-Length: 50\r\n\r\n", "HTTP/1.1 304 Not Modified\r\nContent-Length: 50\r\n\r\n"},
        {"interim then final", "HTTP/1.1 103 Early Hints\r\nLink: x\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\nab",
         "HTTP/1.1 103 Early Hints\r\nLink: x\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\na"},
    };
    for (Case const& c : cases) {
        // The whole input at once puts surplus bytes into the same call as the end, single bytes
        // split each line break, and sevens cut at uneven places.
        for (std::size_t piece : {c.input.size(), std::size_t(1), std::size_t(7)}) {
            Fed const fed = feed(c.input, piece, false);
            EXPECT_EQ(fed.state, State::Complete) << c.name << ", pieces of " << piece;
            EXPECT_EQ(fed.bytes, c.response) << c.name << ", pieces of " << piece;
        }
    }
}

// Neither a length nor chunked coding is found here, so the state stays NeedMore until closed()
// makes it Complete. A 101 belongs here, unlike the interim 100 and 103, and so does input that is
// not HTTP.
TEST(HttpResponseFraming, WithoutFramingTheCloseEndsIt)
{
    std::string const cases[] = {
        "HTTP/1.0 200 OK\r\n\r\nbody until close",
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\nnot chunked",
        "HTTP/1.1 101 Switching Protocols\r\nUpgrade: x\r\n\r\nanything",
        "not HTTP at all\r\n\r\n",
        std::string("\0\0\0", 3),
        "HTTP/1.1 abc\r\n\r\nno status code",
    };
    for (std::string const& input : cases) {
        for (std::size_t piece : {std::size_t(1), std::size_t(1000)}) {
            EXPECT_EQ(feed(input, piece, false).state, State::NeedMore) << input;
            Fed const fed = feed(input, piece, true);
            EXPECT_EQ(fed.state, State::Complete) << input;
            // Nothing is cut off or changed, even in input that has no head.
            EXPECT_EQ(fed.bytes, input);
        }
    }
}

// The reason must not depend on how the input was cut: a head that is too long fails the same way
// whether its end has arrived yet or comes in the same piece.
TEST(HttpResponseFraming, FailuresAndTheirReasons)
{
    struct Case
    {
        char const* name;
        std::string input; // then the peer closes
        char const* failure;
    };
    // The limit is 1000. The chunk sizes 1f4 and 1f5 are 500 and 501, together 1001. The size of a
    // one and sixteen zeros is 2 to the 64th, one more than a 64-bit size_t holds. Fifty interim
    // heads of 25 bytes make 1250, so interim heads add up although each is short; trailer lines
    // count as well.
    Case const cases[] = {
        {"length cut short", "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nabc", "response cut short by the peer"},
        {"head cut short", "HTTP/1.1 200 OK\r\nConte", "response cut short by the peer"},
        {"status line cut short", "HTT", "response cut short by the peer"},
        {"chunk cut short", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10\r\nabc", "response cut short by the peer"},
        {"last chunk without its empty line", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n",
         "response cut short by the peer"},
        {"interim response alone", "HTTP/1.1 100 Continue\r\n\r\n", "response cut short by the peer"},
        {"chunk size not hexadecimal", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n-1\r\n", "malformed chunked body"},
        {"chunk size past size_t", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10000000000000000\r\n",
         "malformed chunked body"},
        {"chunk data longer than its size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nab\r\n",
         "malformed chunked body"},
        {"length with a sign", "HTTP/1.1 200 OK\r\nContent-Length: +3\r\n\r\nabc", "invalid Content-Length"},
        {"two lengths", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nContent-Length: 4\r\n\r\nabcd", "invalid Content-Length"},
        {"length past the limit", "HTTP/1.1 200 OK\r\nContent-Length: 1001\r\n\r\n", "response larger than the limit"},
        {"chunks past the limit", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1f4\r\n" + std::string(500, 'a')
             + "\r\n1f5\r\n", "response larger than the limit"},
        {"unframed past the limit", "HTTP/1.0 200 OK\r\n\r\n" + std::string(1001, 'a'), "response larger than the limit"},
        {"head past the limit", "HTTP/1.1 200 OK\r\nX: " + std::string(1000, 'a'), "response larger than the limit"},
        // The head's end comes in the same read that crosses the limit.
        {"whole head past the limit", "HTTP/1.1 200 OK\r\nX: " + std::string(1000, 'a') + "\r\n\r\n",
         "response larger than the limit"},
        {"long head with an empty body", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nX: " + std::string(16000, 'a')
             + "\r\n\r\n", "response larger than the limit"},
        {"final head past the limit after an interim one", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 204 No Content\r\nX: "
             + std::string(1000, 'a') + "\r\n\r\n", "response larger than the limit"},
        {"nothing at all", "", "no response from the peer"},
        {"no HTTP past the limit", std::string(1001, 'a'), "response larger than the limit"},
        {"interim heads past the limit", repeatedText("HTTP/1.1 100 Continue\r\n\r\n", 50)
             + "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", "response larger than the limit"},
        {"trailer lines past the limit", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n"
             + repeatedText("X: aaaaaaaaaaa\r\n", 100) + "\r\n", "response larger than the limit"},
    };
    for (Case const& c : cases) {
        // For the row with no input the last size is 0; feed then goes straight to closed().
        for (std::size_t piece : {std::size_t(1), std::size_t(5000), c.input.size()}) {
            Fed const fed = feed(c.input, piece, true);
            EXPECT_EQ(fed.state, State::Failed) << c.name << ", pieces of " << piece;
            EXPECT_EQ(fed.failure, c.failure) << c.name << ", pieces of " << piece;
        }
    }
    // At the limit exactly a body is whole.
    std::string const atLimit = "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + std::string(1000, 'a');
    // The body alone fills the limit, so the head in front of it is not counted against it.
    EXPECT_EQ(feed(atLimit, 100, false).state, State::Complete);
    std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nX: ";
    // The fixed start is 39 bytes and the closing line breaks are 4, so 957 letters bring the head
    // to exactly 1000.
    head += std::string(1000 - head.size() - 4, 'a') + "\r\n\r\n";
    ASSERT_EQ(head.size(), 1000u);
    EXPECT_EQ(feed(head, head.size(), false).state, State::Complete); // a head of the limit exactly
    // Closed at the end, because a body without framing stays incomplete until then, even at the
    // limit.
    EXPECT_EQ(feed("HTTP/1.0 200 OK\r\n\r\n" + std::string(1000, 'a'), 100, true).state, State::Complete);
}
