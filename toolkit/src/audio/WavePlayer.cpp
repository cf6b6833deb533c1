#include "audio/Audio.h"

#include "foundation/Diagnostics.h"
#include "foundation/MemoryMappedFile.h"
#include "platform/WaveOutput.h"

#include <cstdint>
#include <limits>

namespace Tavo {

void reportWaveFinished()
{
    diagOut("finished\n");
}

void reportWaveUnprepareFailed(char const* reason)
{
    diagOut("Failed to unprepare: %s\n", reason);
}

void reportWavePlayFailed(char const* reason)
{
    diagOut("Failed to write: %s\n", reason);
}

WavePlayer* openWaveFile(char const* path, bool mp3)
{
    auto* file = new MemoryMappedFile(path);
    if (!file->data()) {
        delete file; // the mapping has said why
        return nullptr;
    }
    // The data's length is an int: a larger size cut to fit would play some other
    // part of the file, or be refused as too short.
    if (file->size() > std::uint64_t(std::numeric_limits<int>::max())) {
        diagErr("Wave file too large: %llu bytes, at most %d can be played\n",
                static_cast<unsigned long long>(file->size()), std::numeric_limits<int>::max());
        delete file;
        return nullptr;
    }
    WavePlayer* const player = playWaveData(static_cast<char const*>(file->data()), static_cast<int>(file->size()), mp3);
    if (!player) {
        delete file;
        return nullptr;
    }
    player->m_file = file;
    return player;
}

WavePlayer* playWaveData(char const* data, int size, bool mp3)
{
    // The first four bytes are skipped; fewer than four would leave a negative length.
    if (!data || size < 4) {
        diagErr("Wave data too short: %d bytes, at least 4 needed\n", data ? size : 0);
        return nullptr;
    }

    std::unique_ptr<WaveOutput> output = WaveOutput::create();
    if (!output || !output->open(waveFormatFor(mp3))) {
        diagErr("Failed to open Wave!\n");
        return nullptr;
    }
    diagErr("open Wave!\n");

    // A size of exactly 4 passes the check above and prepares 0 bytes; 1004 prepares 1000.
    if (!output->prepare(data + 4, static_cast<std::uint32_t>(size - 4))) {
        diagOut("Failed to prepare header!\n");
        return nullptr;
    }
    diagErr("prepared header!\n");

    String reason;
    if (!output->write(reason)) {
        diagOut("Failed to write: %s\n", reason.c_str());
        return nullptr;
    }
    diagErr("wrote Wave!\n");
    output->writeReported();

    auto* player = new WavePlayer;
    player->m_device = output.release();
    return player;
}

void waitWave(WavePlayer* player)
{
    if (!player)
        return;
    player->m_device->waitUntilDone();
}

void closeWave(WavePlayer* player)
{
    if (!player)
        return;
    String reason;
    if (!player->m_device->close(reason)) {
        // Still playing: stop the buffer first, so that the audio system is done with
        // it before the line and before anything is freed.
        player->m_device->stop();
        diagOut("Failed to close: %s\n", reason.c_str());
    }
    // The device goes before the mapping, because the buffer it was given points into the mapped
    // bytes.
    delete player->m_device;
    delete player->m_file;
    delete player;
}

} // namespace Tavo
