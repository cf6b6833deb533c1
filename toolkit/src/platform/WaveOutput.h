#pragma once
// Platform seam: one buffer played once on the default output device. The wave
// player (audio/WavePlayer.cpp) drives the steps and prints their lines; a platform
// layer implements them (WINMM on Windows, ALSA with an MP3 decoder elsewhere).

#include "audio/WaveFormat.h"
#include "foundation/String.h"

#include <cstdint>
#include <memory>

namespace Tavo {

class WaveOutput
{
public:
    // Stops the buffer if it still plays, waits until the audio system has let go of
    // it, and releases the device.
    virtual ~WaveOutput() = default;

    // Opens the default output device for `format`.
    virtual bool open(WaveFormat const& format) = 0;
    // Makes `length` bytes at `data` the buffer to play; they stay valid until the
    // output is destroyed.
    virtual bool prepare(char const* data, std::uint32_t length) = 0;
    // Queues the buffer: playback runs in the background from here. On failure
    // `reason` holds the platform's text; that includes a first write to the device
    // that fails, where the device takes the data only as it plays.
    virtual bool write(String& reason) = 0;
    // Called once "wrote Wave!" is out. An output that can hold its completion notice
    // until then does, so that "finished" never comes before it; the waveform-audio
    // interface cannot (it may finish a tiny buffer inside write).
    virtual void writeReported() {}
    // The buffer has been played to its end.
    virtual bool isDone() const = 0;
    // Blocks until isDone(), woken by the completion itself.
    virtual void waitUntilDone() const = 0;
    // Closes the device. Fails with the platform's text while the buffer still plays.
    virtual bool close(String& reason) = 0;
    // Stops the buffer at once; it then counts as played, without "finished".
    virtual void stop() = 0;

    // The platform's output.
    static std::unique_ptr<WaveOutput> create();
};

// For the platform layers: the lines of the audio system's completion notice.
void reportWaveFinished();
void reportWaveUnprepareFailed(char const* reason);
// The device failed while playing (after "wrote Wave!"): "Failed to write: <reason>".
void reportWavePlayFailed(char const* reason);

} // namespace Tavo
