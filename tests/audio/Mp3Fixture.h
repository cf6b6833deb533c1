#pragma once
// MPEG Layer-3 test data made on the spot: a tone encoded by the lame command, and
// the samples libmpg123 itself decodes from the same bytes (the oracle).

#include "AlsaDevice.h"
#include "support/ChildProcess.h"

#include <mpg123.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace test {

// `seconds` of a 440 Hz tone, mono, 44100 Hz, 128 kbit/s; nullopt when lame fails.
inline std::optional<std::string> makeMp3(std::string const& name, double seconds)
{
    std::string const raw = AlsaDevice::scratch(name + ".raw");
    std::string const mp3 = AlsaDevice::scratch(name + ".mp3");
    {
        std::ofstream out(raw, std::ios::binary);
        auto const count = static_cast<std::size_t>(seconds * 44100);
        for (std::size_t i = 0; i < count; ++i) {
            auto const sample = static_cast<std::int16_t>(12000 * std::sin(2 * M_PI * 440 * double(i) / 44100));
            out.put(char(sample & 0xFF)).put(char((sample >> 8) & 0xFF));
        }
    }
    CommandResult const lame = runCommand({"lame", "--quiet", "-r", "-s", "44.1", "--bitwidth", "16", "--signed",
                                              "--little-endian", "-m", "m", "-b", "128", raw, mp3},
        {}, std::chrono::seconds(60));
    std::remove(raw.c_str());
    if (lame.status != 0)
        return std::nullopt;
    std::ifstream in(mp3, std::ios::binary);
    std::string data(std::istreambuf_iterator<char>(in), {});
    std::remove(mp3.c_str());
    return data;
}

// What libmpg123 decodes from `size` bytes at `data`, as signed 16-bit samples.
inline std::string decodeMp3(unsigned char const* data, std::size_t size)
{
    mpg123_init();
    int error = 0;
    mpg123_handle* decoder = mpg123_new(nullptr, &error);
    mpg123_param(decoder, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    mpg123_format_none(decoder);
    long const* rates = nullptr;
    std::size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (std::size_t i = 0; i < rateCount; ++i)
        mpg123_format(decoder, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    mpg123_open_feed(decoder);
    std::string samples;
    unsigned char out[16384];
    std::size_t produced = 0;
    int result = mpg123_decode(decoder, data, size, out, sizeof out, &produced);
    for (;;) {
        samples.append(reinterpret_cast<char const*>(out), produced);
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT)
            break;
        result = mpg123_decode(decoder, nullptr, 0, out, sizeof out, &produced);
    }
    mpg123_delete(decoder);
    return samples;
}

inline std::uint64_t fnv1a(std::string const& bytes)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : bytes)
        hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

} // namespace test
