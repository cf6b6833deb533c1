#pragma once
// The two formats the wave player knows, as waveform format records describe them.

#include <cstdint>

namespace Tavo {

struct WaveFormat
{
    std::uint16_t formatTag = 0; // 1 PCM, 0x55 MPEG Layer-3
    std::uint16_t channels = 0;
    std::uint32_t samplesPerSecond = 0;
    std::uint32_t averageBytesPerSecond = 0;
    std::uint16_t blockAlignment = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint16_t extraSize = 0; // bytes of the MPEG Layer-3 extension below

    // MPEG Layer-3 extension (extraSize 12).
    std::uint16_t mpegIdentifier = 0;
    std::uint32_t mpegFlags = 0;
    std::uint16_t mpegBlockSize = 0;
    std::uint16_t mpegFramesPerBlock = 0;
    std::uint16_t mpegCodecDelay = 0;

    bool isMp3() const { return formatTag == 0x55; }
};

// 16-bit PCM at 44100 Hz. One channel: a block of two bytes and 88200 bytes a second
// are one 16-bit sample per frame.
inline constexpr WaveFormat pcmWaveFormat{1, 1, 44100, 88200, 2, 16, 0};

// MPEG Layer-3 at 44100 Hz, 128 kbit/s, mono.
inline constexpr WaveFormat mp3WaveFormat{0x55, 1, 44100, 16384, 1, 0, 12, 1, 2, 522, 1, 1393};

inline WaveFormat const& waveFormatFor(bool mp3)
{
    return mp3 ? mp3WaveFormat : pcmWaveFormat;
}

} // namespace Tavo
