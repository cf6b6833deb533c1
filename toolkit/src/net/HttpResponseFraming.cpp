#include "net/HttpResponseFraming.h"

#include "platform/SocketApi.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace Tavo::net {

namespace {

char lowered(char c)
{
    // Folds ASCII letters alone, so the result does not depend on the locale.
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    // The sizes are compared first because std::equal takes the length from a and would read past
    // a shorter b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lowered(x) == lowered(y);
           });
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Decimal or hexadecimal digits, all of them, into `value`; false for none, another
// character or a number past size_t.
bool parseNumber(std::string_view text, unsigned base, std::size_t& value)
{
    if (text.empty())
        return false;
    value = 0;
    for (char const c : text) {
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = unsigned(c - '0');
        else if (base == 16 && lowered(c) >= 'a' && lowered(c) <= 'f')
            digit = unsigned(lowered(c) - 'a' + 10);
        else
            return false;
        // Tests before multiplying, since the product could wrap. With a maximum of 255 and base
        // 10, 25 followed by 6 is refused because 25 > (255 - 6) / 10 = 24, while 25 followed by 5
        // passes.
        if (value > (std::size_t(-1) - digit) / base)
            return false;
        value = value * base + digit;
    }
    return true;
}

constexpr char c_tooLarge[] = "response larger than the limit";
constexpr char c_cutShort[] = "response cut short by the peer";
constexpr char c_noResponse[] = "no response from the peer";

// Reads while the framing is not known yet, and the most one read asks for.
constexpr std::size_t c_smallRead = std::size_t(64) << 10;
constexpr std::size_t c_largeRead = std::size_t(1) << 20;

} // namespace

bool HttpResponseFraming::exceededLimit() const
{
    return m_failure == c_tooLarge;
}

HttpResponseFraming::State HttpResponseFraming::fail(char const* reason)
{
    m_failure = reason;
    m_phase = Phase::Done;
    return m_state = State::Failed;
}

HttpResponseFraming::State HttpResponseFraming::add(char const* data, std::size_t size)
{
    if (m_state != State::NeedMore)
        return m_state;
    std::memcpy(prepare(size), data, size);
    return commit(size);
}

char* HttpResponseFraming::prepare(std::size_t size)
{
    // Only the part past what is already there is written (and zeroed by resize):
    // space given out before and not filled is given out again.
    if (m_bytes.size() - m_filled < size)
        m_bytes.resize(m_filled + size);
    return m_bytes.data() + m_filled;
}

HttpResponseFraming::State HttpResponseFraming::commit(std::size_t size)
{
    if (m_state != State::NeedMore)
        return m_state;
    m_filled += std::min(size, m_bytes.size() - m_filled);
    return m_state = advance();
}

std::size_t HttpResponseFraming::nextReadSize() const
{
    // A body of known length is read to its end and no further, in large reads into
    // the space reserved for it.
    if (m_phase == Phase::Length)
        return std::max<std::size_t>(std::min(m_remaining, c_largeRead), 1);
    return m_phase == Phase::Head ? c_smallRead : c_largeRead;
}

std::string& HttpResponseFraming::bytes()
{
    m_bytes.resize(m_filled);
    return m_bytes;
}

void HttpResponseFraming::endAt(std::size_t end)
{
    m_filled = end;
    m_bytes.resize(end);
}

HttpResponseFraming::State HttpResponseFraming::closed()
{
    if (m_state != State::NeedMore)
        return m_state;
    if (m_phase == Phase::UntilClose)
        return m_state = State::Complete;
    // Not a byte: nothing tells this from a failed request, so it is one.
    if (m_phase == Phase::Head && m_filled == 0)
        return fail(c_noResponse);
    return fail(c_cutShort);
}

bool HttpResponseFraming::readLine(std::string& line)
{
    // Bytes already searched are not searched again: a long line stays linear.
    std::size_t const end = std::string_view(m_bytes.data(), m_filled).find('\n', std::max(m_position, m_searched));
    if (end == std::string_view::npos) {
        m_searched = m_filled;
        return false;
    }
    std::size_t const stop = end > m_position && m_bytes[end - 1] == '\r' ? end - 1 : end;
    line.assign(m_bytes, m_position, stop - m_position);
    m_position = end + 1;
    return true;
}

bool HttpResponseFraming::skipRemaining()
{
    std::size_t const step = std::min(m_remaining, m_filled - m_position);
    m_position += step;
    m_remaining -= step;
    return m_remaining == 0;
}

HttpResponseFraming::State HttpResponseFraming::advance()
{
    std::string line;
    for (;;) {
        switch (m_phase) {
        case Phase::Head: {
            // Bytes that do not begin like a status line are no HTTP/1.x response.
            std::size_t const have = std::min<std::size_t>(m_filled - m_headStart, 5);
            if (m_bytes.compare(m_headStart, have, "HTTP/", have) != 0) {
                m_phase = Phase::UntilClose;
                m_bodyStart = m_headStart;
                continue;
            }
            bool ended = false;
            while (!ended && readLine(line))
                ended = line.empty();
            // Interim heads before this one count too: they are held as well. A head
            // that ends in the read that crossed the limit is as large as one that
            // does not.
            if (!ended) {
                if (m_filled > m_maxBody)
                    return fail(c_tooLarge);
                return State::NeedMore;
            }
            if (m_position > m_maxBody)
                return fail(c_tooLarge);
            if (State const state = headComplete(); state != State::NeedMore)
                return state;
            continue;
        }
        case Phase::Length:
            if (!skipRemaining())
                return State::NeedMore;
            endAt(m_position);
            m_phase = Phase::Done;
            return State::Complete;
        case Phase::ChunkSize: {
            if (!readLine(line)) {
                if (m_filled - m_position > 1024) // no size line is that long
                    return fail("malformed chunked body");
                return State::NeedMore;
            }
            std::string_view size = line;
            size = trimmed(size.substr(0, size.find(';')));
            std::size_t value = 0;
            if (!parseNumber(size, 16, value))
                return fail("malformed chunked body");
            if (value > m_maxBody - m_bodyBytes)
                return fail(c_tooLarge);
            m_bodyBytes += value;
            m_remaining = value;
            m_phase = value == 0 ? Phase::Trailer : Phase::ChunkData;
            m_trailerStart = m_position;
            continue;
        }
        case Phase::ChunkData:
            if (!skipRemaining())
                return State::NeedMore;
            m_phase = Phase::ChunkEnd;
            continue;
        case Phase::ChunkEnd:
            if (!readLine(line)) {
                if (m_filled - m_position > 1)
                    return fail("malformed chunked body");
                return State::NeedMore;
            }
            if (!line.empty())
                return fail("malformed chunked body");
            m_phase = Phase::ChunkSize;
            continue;
        case Phase::Trailer:
            if (!readLine(line)) {
                if (m_filled - m_trailerStart > m_maxBody)
                    return fail(c_tooLarge);
                return State::NeedMore;
            }
            if (m_position - m_trailerStart > m_maxBody)
                return fail(c_tooLarge);
            if (line.empty()) {
                endAt(m_position);
                m_phase = Phase::Done;
                return State::Complete;
            }
            continue;
        case Phase::UntilClose:
            if (m_filled - m_bodyStart > m_maxBody)
                return fail(c_tooLarge);
            return State::NeedMore;
        case Phase::Done:
            return m_state;
        }
    }
}

// The head from m_headStart to m_position is complete: choose how its body is framed.
HttpResponseFraming::State HttpResponseFraming::headComplete()
{
    std::string_view const head(m_bytes.data() + m_headStart, m_position - m_headStart);
    std::size_t lineEnd = head.find('\n');
    std::string_view const statusLine = head.substr(0, lineEnd);
    // "HTTP/x.y SSS ...": a status line without three digits is read until close.
    std::size_t const space = statusLine.find(' ');
    int status = -1;
    if (space != std::string_view::npos && statusLine.size() >= space + 4) {
        std::size_t value = 0;
        if (parseNumber(statusLine.substr(space + 1, 3), 10, value)
            && (statusLine.size() == space + 4 || statusLine[space + 4] == ' ' || statusLine[space + 4] == '\r'))
            status = int(value);
    }
    if (status < 0) {
        m_phase = Phase::UntilClose;
        m_bodyStart = m_position;
        return State::NeedMore;
    }

    bool chunked = false, transferEncoding = false, hasLength = false;
    std::size_t length = 0;
    while (lineEnd != std::string_view::npos && lineEnd + 1 < head.size()) {
        std::size_t const next = head.find('\n', lineEnd + 1);
        std::string_view field = head.substr(lineEnd + 1, next - lineEnd - 1);
        lineEnd = next;
        if (!field.empty() && field.back() == '\r')
            field.remove_suffix(1);
        std::size_t const colon = field.find(':');
        if (colon == std::string_view::npos)
            continue;
        std::string_view const name = field.substr(0, colon);
        std::string_view const value = trimmed(field.substr(colon + 1));
        if (equalsIgnoringCase(name, "transfer-encoding")) {
            transferEncoding = true;
            std::size_t const comma = value.rfind(',');
            chunked = equalsIgnoringCase(trimmed(comma == std::string_view::npos ? value : value.substr(comma + 1)),
                                         "chunked");
        } else if (equalsIgnoringCase(name, "content-length")) {
            std::size_t parsed = 0;
            if (!parseNumber(value, 10, parsed) || (hasLength && parsed != length))
                return fail("invalid Content-Length");
            hasLength = true;
            length = parsed;
        }
    }

    m_bodyStart = m_position;
    m_bodyBytes = 0;
    if (status >= 100 && status < 200 && status != 101) {
        // Endless interim heads would otherwise be held without any bound.
        if (m_position > m_maxBody)
            return fail(c_tooLarge);
        m_headStart = m_position; // an interim response: the real one follows
        m_phase = Phase::Head;
        return State::NeedMore;
    }
    if (status == 101) {
        m_phase = Phase::UntilClose; // another protocol takes the connection over
    } else if (status == 204 || status == 304) {
        endAt(m_position);
        m_phase = Phase::Done;
        return State::Complete;
    } else if (transferEncoding) {
        m_phase = chunked ? Phase::ChunkSize : Phase::UntilClose;
    } else if (hasLength) {
        if (length > m_maxBody)
            return fail(c_tooLarge);
        // The whole response in one allocation: no copy as it grows.
        m_bytes.reserve(std::max(m_filled, m_position + length));
        if (m_bytes.capacity() - m_filled >= c_largeRead)
            platform::adviseLargeReceiveBuffer(m_bytes.data() + m_filled, m_bytes.capacity() - m_filled);
        m_remaining = length;
        m_phase = Phase::Length;
    } else {
        m_phase = Phase::UntilClose;
    }
    return State::NeedMore;
}

} // namespace Tavo::net
