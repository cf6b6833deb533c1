#pragma once
// The receive loop behind Socket::receive, over any recv-like chunk reader, so that
// the sizes it asks for can be checked without a network.

#include <string>

namespace Tavo::net {

// The most one read asks for.
inline constexpr int c_receiveChunkSize = 1024;

// The size of the next read: what is still missing of `maxBytes`, at most one chunk.
// With no limit (negative) or nothing missing (receive(0)) it is one whole chunk.
constexpr int nextReceiveSize(int maxBytes, long long received)
{
    long long const missing = maxBytes - received;
    return missing > 0 && missing < c_receiveChunkSize ? int(missing) : c_receiveChunkSize;
}

struct ChunkedReceiveResult
{
    std::string bytes;
    bool failed = false;
};

// Collects chunks from `readChunk(buffer, size)`, which returns the bytes read, 0 at
// the end of the stream or a negative value on failure:
// 1. read at least once, whatever maxBytes is;
// 2. keep every byte read, zero bytes included;
// 3. go on while the last read gave data and the limit is not reached (a negative
//    maxBytes has none);
// 4. a failed last read marks the result failed, keeping what came before it.
template <typename ReadChunk>
ChunkedReceiveResult receiveChunks(int maxBytes, ReadChunk&& readChunk)
{
    ChunkedReceiveResult result;
    char buffer[c_receiveChunkSize];
    long long received = 0;
    long count;
    do {
        count = readChunk(buffer, nextReceiveSize(maxBytes, received));
        if (count > 0) {
            result.bytes.append(buffer, std::size_t(count));
            received += count;
        }
    } while ((maxBytes < 0 || received < maxBytes) && count > 0);
    result.failed = count < 0;
    return result;
}

} // namespace Tavo::net
