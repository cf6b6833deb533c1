#pragma once
// Audio: one-shot wave playback. A block of sound data (16-bit PCM at 44100 Hz, or
// MPEG Layer-3 at 44100 Hz) is played once on the default output device, in the
// background; the caller may wait for the end and then closes the player. Each step
// reports itself as one line through the diagnostic sink:
//
//   device opened        "open Wave!"                      error stream
//   device not opened    "Failed to open Wave!"            error stream
//   buffer prepared      "prepared header!"                error stream
//   not prepared         "Failed to prepare header!"       output stream
//   buffer queued        "wrote Wave!"                     error stream
//   not queued           "Failed to write: <reason>"       output stream
//   buffer played        "finished"                        output stream
//   not unprepared       "Failed to unprepare: <reason>"   output stream
//   not closed           "Failed to close: <reason>"       output stream
//
// The first four bytes of the data are skipped: the buffer played is data + 4 with
// size - 4 bytes.

#include "audio/WaveFormat.h"

namespace Tavo {

class MemoryMappedFile;
class WaveOutput;

// One playback.
struct WavePlayer
{
    MemoryMappedFile* m_file = nullptr; // owned; null when the data is the caller's
    WaveOutput* m_device = nullptr;     // owned; the platform's output and its buffer
};

// Maps `path` and plays its content. Null after the mapping's message when the file
// cannot be mapped, or when playWaveData fails (the mapping is then released). A file
// larger than an int can count is refused with "Wave file too large: <size> bytes, at
// most 2147483647 can be played" on the error stream and null. On success the player
// owns the mapping.
WavePlayer* openWaveFile(char const* path, bool mp3);

// Starts playing `size` bytes at `data`, which must stay valid until closeWave.
// Data shorter than four bytes is refused with "Wave data too short: <size> bytes,
// at least 4 needed" on the error stream and null. Every failure releases what was
// acquired and returns null.
WavePlayer* playWaveData(char const* data, int size, bool mp3);

// Blocks until the buffer has been played: it wakes when the audio system reports
// the end, not on a poll. Returns at once when it already has, and for a null player.
void waitWave(WavePlayer* player);

// Closes the device, releases the mapping and frees the player. A buffer still
// playing makes the close fail ("Failed to close: ..."); the buffer is stopped before
// that line and nothing of the player is touched by the audio system afterwards.
void closeWave(WavePlayer* player);

} // namespace Tavo
