// Wave output on ALSA's default device. PCM data is written as it stands; MPEG
// Layer-3 data is decoded from memory by libmpg123 in feed mode, a piece at a time,
// on the playback thread.
#include "platform/WaveOutput.h"

#include <alsa/asoundlib.h>
#include <mpg123.h>

#include <atomic>
#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <system_error>
#include <mutex>
#include <thread>
#include <vector>

namespace Tavo {

namespace {

// Frames written to the device at a time: short enough that a stop takes effect
// within about 50 ms on a real device.
constexpr snd_pcm_uframes_t s_chunkFrames = 2048;
// Input handed to the decoder at a time.
constexpr std::size_t s_feedBytes = 16384;
// How much the device buffers ahead, in microseconds.
constexpr unsigned s_latency = 200000;

void quietAlsa(char const*, int, char const*, int, char const*, ...) {}

void initialiseLibraries()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // ALSA's own complaints (no card, unknown device) would land on standard
        // error between the player's lines; the player reports failures itself.
        snd_lib_error_set_handler(quietAlsa);
        mpg123_init();
    });
}

class AlsaWaveOutput final : public WaveOutput
{
public:
    AlsaWaveOutput() { initialiseLibraries(); }

    ~AlsaWaveOutput() override
    {
        stop();
        if (m_pcm)
            snd_pcm_close(m_pcm);
        if (m_decoder)
            mpg123_delete(m_decoder);
    }

    bool open(WaveFormat const& format) override
    {
        m_format = format;
        return snd_pcm_open(&m_pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) == 0;
    }

    bool prepare(char const* data, std::uint32_t length) override
    {
        m_data = reinterpret_cast<unsigned char const*>(data);
        m_length = length;
        unsigned channels = m_format.channels;
        unsigned rate = m_format.samplesPerSecond;
        if (m_format.isMp3()) {
            if (!openDecoder())
                return false;
            // The device is set up for what the stream holds. Data with no frame in it
            // plays as an empty buffer, as it would on any device.
            long streamRate = 0;
            int streamChannels = 0;
            if (decodeUntilFormat(streamRate, streamChannels)) {
                rate = unsigned(streamRate);
                channels = unsigned(streamChannels);
            }
        }
        m_channels = channels;
        return snd_pcm_set_params(m_pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, channels, rate, 1,
                   s_latency) == 0;
    }

    bool write(String& reason) override
    {
        // The first piece goes to the device here, so that a device that refuses data
        // fails the write itself; the rest plays on the thread.
        if (!writeFirst()) {
            reason = m_failure;
            return false;
        }
        try {
            m_thread = std::thread([this] { play(); });
        } catch (std::system_error const& error) {
            reason = error.what();
            return false;
        }
        return true;
    }

    void writeReported() override
    {
        m_reported.store(true, std::memory_order_release);
        m_reported.notify_one();
    }

    bool isDone() const override { return m_done.load(std::memory_order_acquire); }

    void waitUntilDone() const override
    {
        while (!isDone())
            m_done.wait(false, std::memory_order_acquire);
    }

    bool close(String& reason) override
    {
        if (m_thread.joinable() && !isDone()) {
            reason = "the buffer is still playing";
            return false;
        }
        if (m_thread.joinable())
            m_thread.join();
        int const result = snd_pcm_close(m_pcm);
        m_pcm = nullptr;
        if (result < 0) {
            reason = snd_strerror(result);
            return false;
        }
        return true;
    }

    void stop() override
    {
        m_stop.store(true, std::memory_order_release);
        // A playback thread waiting for "wrote Wave!" must not keep the join waiting.
        m_reported.store(true, std::memory_order_release);
        m_reported.notify_one();
        if (m_thread.joinable())
            m_thread.join();
        markDone();
    }

private:
    void markDone()
    {
        m_done.store(true, std::memory_order_release);
        m_done.notify_all();
    }

    // Writes the first piece of the data to the device on the caller's thread: as
    // much PCM as the device takes without waiting, up to its buffer and one period
    // more (what makes a device that passes data on at once, such as a file, take it
    // in), or what the decoder gives for the first pieces of MPEG input. False when
    // the device refuses it (m_failure then says why).
    bool writeFirst()
    {
        if (!m_decoder) {
            std::size_t const frameBytes = 2 * std::size_t(m_channels);
            snd_pcm_uframes_t const frames = std::min<snd_pcm_uframes_t>(m_length / frameBytes, firstFrames());
            if (frames == 0)
                return true;
            snd_pcm_nonblock(m_pcm, 1);
            snd_pcm_sframes_t written = snd_pcm_writei(m_pcm, m_data, frames);
            snd_pcm_nonblock(m_pcm, 0);
            if (written == -EAGAIN)
                written = 0; // a full device: the thread goes on from the start
            else if (written < 0 && snd_pcm_recover(m_pcm, int(written), 1) == 0)
                written = 0;
            if (written < 0) {
                m_failure = snd_strerror(int(written));
                return false;
            }
            m_written = std::size_t(written) * frameBytes;
            return true;
        }
        for (;;) {
            std::size_t produced = 0;
            int const result = decodeNext(m_pending.data(), m_pending.size(), produced);
            m_lastResult = result;
            if (produced)
                return writeFrames(m_pending.data(), produced);
            // Nothing decoded yet: more input, unless there is no more or it cannot be
            // decoded (the thread then ends the playback as the rest would).
            if (result != MPG123_NEED_MORE || m_fed == m_length)
                return true;
        }
    }

    // The device's buffer and one period.
    snd_pcm_uframes_t firstFrames() const
    {
        snd_pcm_uframes_t buffer = 0, period = 0;
        if (snd_pcm_get_params(m_pcm, &buffer, &period) < 0 || buffer == 0)
            return s_chunkFrames;
        return buffer + period;
    }

    bool openDecoder()
    {
        int error = MPG123_OK;
        m_decoder = mpg123_new(nullptr, &error);
        if (!m_decoder)
            return false;
        mpg123_param(m_decoder, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
        // Signed 16-bit output at whatever rate and channel count the stream has.
        mpg123_format_none(m_decoder);
        long const* rates = nullptr;
        std::size_t rateCount = 0;
        mpg123_rates(&rates, &rateCount);
        for (std::size_t i = 0; i < rateCount; ++i)
            mpg123_format(m_decoder, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
        return mpg123_open_feed(m_decoder) == MPG123_OK;
    }

    // Feeds the decoder until it knows the stream's format; false when the data ends
    // (or cannot be decoded) first.
    bool decodeUntilFormat(long& rate, int& channels)
    {
        for (;;) {
            std::size_t produced = 0;
            int const result = decodeNext(nullptr, 0, produced);
            if (result == MPG123_NEW_FORMAT) {
                int encoding = 0;
                return mpg123_getformat(m_decoder, &rate, &channels, &encoding) == MPG123_OK;
            }
            if (result != MPG123_NEED_MORE || m_fed == m_length)
                return false;
        }
    }

    // One decoder call: feeds the next piece of input when the decoder asked for
    // more, and decodes into `out`.
    int decodeNext(unsigned char* out, std::size_t outSize, std::size_t& produced)
    {
        unsigned char const* input = nullptr;
        std::size_t inputSize = 0;
        if (m_needInput && m_fed < m_length) {
            input = m_data + m_fed;
            inputSize = std::min<std::size_t>(s_feedBytes, m_length - m_fed);
            m_fed += inputSize;
        }
        int const result = mpg123_decode(m_decoder, input, inputSize, out, outSize, &produced);
        m_needInput = result == MPG123_NEED_MORE;
        return result;
    }

    // Writes whole frames to the device; false when it fails or playback stops.
    bool writeFrames(unsigned char const* bytes, std::size_t byteCount)
    {
        std::size_t const frameBytes = 2 * std::size_t(m_channels);
        snd_pcm_uframes_t frames = byteCount / frameBytes;
        while (frames > 0) {
            if (m_stop.load(std::memory_order_acquire))
                return false;
            snd_pcm_uframes_t const count = std::min(frames, s_chunkFrames);
            snd_pcm_sframes_t written = snd_pcm_writei(m_pcm, bytes, count);
            if (written < 0)
                written = snd_pcm_recover(m_pcm, int(written), 1);
            if (written < 0) {
                m_failure = snd_strerror(int(written));
                return false;
            }
            bytes += std::size_t(written) * frameBytes;
            frames -= snd_pcm_uframes_t(written);
        }
        return true;
    }

    bool playDecoded()
    {
        // Where the first piece left the decoder: at the end of the input already, or
        // with more to decode.
        if (m_lastResult == MPG123_NEED_MORE && m_fed == m_length)
            return true;
        if (m_lastResult == MPG123_ERR || m_lastResult == MPG123_DONE) {
            if (m_lastResult == MPG123_ERR)
                m_failure = mpg123_strerror(m_decoder);
            return m_lastResult == MPG123_DONE;
        }
        std::vector<unsigned char>& out = m_pending;
        for (;;) {
            std::size_t produced = 0;
            int const result = decodeNext(out.data(), out.size(), produced);
            if (produced && !writeFrames(out.data(), produced))
                return false;
            if (result == MPG123_NEED_MORE && m_fed == m_length)
                return true; // all input decoded
            if (result == MPG123_ERR || result == MPG123_DONE) {
                if (result == MPG123_ERR)
                    m_failure = mpg123_strerror(m_decoder);
                return result == MPG123_DONE;
            }
        }
    }

    void play()
    {
        bool played = m_decoder ? playDecoded() : writeFrames(m_data + m_written, m_length - m_written);
        bool stopped = m_stop.load(std::memory_order_acquire);
        if (played && !stopped) {
            int const drained = snd_pcm_drain(m_pcm);
            if (drained < 0) {
                played = false;
                m_failure = snd_strerror(drained);
            }
            // A stop that came while the device drained: no "finished" after it.
            stopped = m_stop.load(std::memory_order_acquire);
        }
        if (!stopped) {
            // The end is told after the player's "wrote Wave!", never before it.
            m_reported.wait(false, std::memory_order_acquire);
            stopped = m_stop.load(std::memory_order_acquire);
        }
        if (stopped) {
            snd_pcm_drop(m_pcm);
        } else {
            if (played)
                reportWaveFinished();
            else
                reportWavePlayFailed(m_failure.c_str());
        }
        markDone();
    }

    WaveFormat m_format;
    snd_pcm_t* m_pcm = nullptr;
    mpg123_handle* m_decoder = nullptr;
    unsigned char const* m_data = nullptr;
    std::size_t m_length = 0;
    std::size_t m_fed = 0;
    std::size_t m_written = 0; // PCM bytes written before the thread started
    std::vector<unsigned char> m_pending = std::vector<unsigned char>(s_chunkFrames * 2 * 2); // decoded samples
    int m_lastResult = MPG123_OK; // the decoder's last answer before the thread started
    bool m_needInput = true;
    unsigned m_channels = 1;
    String m_failure;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_reported{false};
};

} // namespace

std::unique_ptr<WaveOutput> WaveOutput::create()
{
    return std::make_unique<AlsaWaveOutput>();
}

} // namespace Tavo
