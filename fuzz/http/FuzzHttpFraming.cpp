// HttpResponseFraming on arbitrary bytes, fed through prepare and commit in pieces of
// the size the first byte gives, with a 1000-byte limit: nothing reads or writes
// outside its buffers, and a complete response is always a prefix of what was fed.
#include <net/HttpResponseFraming.h>

#include <algorithm>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(unsigned char const* data, std::size_t size)
{
    if (size == 0)
        return 0;
    std::size_t const piece = std::size_t(data[0]) * 37 + 1;
    char const* input = reinterpret_cast<char const*>(data + 1);
    std::size_t const length = size - 1;
    using State = Tavo::net::HttpResponseFraming::State;
    Tavo::net::HttpResponseFraming framing(1000);
    State state = State::NeedMore;
    std::size_t fed = 0;
    while (state == State::NeedMore && fed < length) {
        std::size_t const wanted = std::min({piece, framing.nextReadSize(), length - fed});
        std::memcpy(framing.prepare(wanted), input + fed, wanted);
        state = framing.commit(wanted);
        fed += wanted;
    }
    if (state == State::NeedMore)
        state = framing.closed();
    if (state == State::Complete) {
        std::string const& bytes = framing.bytes();
        if (bytes.size() > fed || std::memcmp(bytes.data(), input, bytes.size()) != 0)
            __builtin_trap();
    }
    return 0;
}
