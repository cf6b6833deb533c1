// Wave output through the waveform-audio interface (WINMM): one buffer header,
// prepared and queued on the default device, with a callback function that hears
// when the buffer is done.
#include "platform/WaveOutput.h"

#include <windows.h>
// mmreg.h after windows.h: it needs the base types.
#include <mmreg.h>
#include <mmsystem.h>

#include <atomic>
#include <cstddef>

namespace Tavo {

namespace {

String errorText(MMRESULT result)
{
    char text[256] = {};
    if (waveOutGetErrorTextA(result, text, sizeof text) != MMSYSERR_NOERROR)
        return String("error %u", unsigned(result));
    return String(text);
}

// What the completion callback gets: the header first, so that the header pointer
// the audio system hands back is the buffer's address.
struct Buffer
{
    WAVEHDR header{};
    // Set before the output stops the buffer itself: the "done" notice that follows
    // is no "finished".
    std::atomic<bool> stopping{false};
    // Set when the callback has finished with the buffer. The done flag alone comes
    // too early: the audio system sets it before it calls the callback, and a player
    // closed and freed in between would have the callback touch freed memory.
    std::atomic<bool> handled{false};
    // Signalled when the buffer is done with, by the callback or by a stop: what
    // waitUntilDone sleeps on.
    HANDLE doneEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);

    Buffer() = default;
    Buffer(Buffer const&) = delete;
    Buffer& operator=(Buffer const&) = delete;
    ~Buffer()
    {
        if (doneEvent)
            CloseHandle(doneEvent);
    }
};
static_assert(offsetof(Buffer, header) == 0);

void CALLBACK waveDone(HWAVEOUT device, UINT message, DWORD_PTR, DWORD_PTR param1, DWORD_PTR)
{
    if (message != WOM_DONE)
        return;
    auto* buffer = reinterpret_cast<Buffer*>(param1);
    if (buffer->stopping.load(std::memory_order_acquire))
        return;
    reportWaveFinished();
    MMRESULT const result = waveOutUnprepareHeader(device, &buffer->header, sizeof(WAVEHDR));
    if (result != MMSYSERR_NOERROR)
        reportWaveUnprepareFailed(errorText(result).c_str());
    // The event first: once `handled` is seen, the buffer and its event may be freed.
    // A wait woken just before that sees the flag a moment later.
    if (buffer->doneEvent)
        SetEvent(buffer->doneEvent);
    buffer->handled.store(true, std::memory_order_release);
}

class WinmmWaveOutput final : public WaveOutput
{
public:
    // The device is closed before the buffer's memory goes: no callback comes after a
    // successful close.
    ~WinmmWaveOutput() override
    {
        if (!m_device)
            return;
        if (m_queued && !isDone())
            stop();
        if (m_buffer.header.dwFlags & WHDR_PREPARED)
            waveOutUnprepareHeader(m_device, &m_buffer.header, sizeof(WAVEHDR));
        waveOutClose(m_device);
    }

    bool open(WaveFormat const& format) override
    {
        MPEGLAYER3WAVEFORMAT record{};
        record.wfx.wFormatTag = format.formatTag;
        record.wfx.nChannels = format.channels;
        record.wfx.nSamplesPerSec = format.samplesPerSecond;
        record.wfx.nAvgBytesPerSec = format.averageBytesPerSecond;
        record.wfx.nBlockAlign = format.blockAlignment;
        record.wfx.wBitsPerSample = format.bitsPerSample;
        record.wfx.cbSize = format.extraSize;
        record.wID = format.mpegIdentifier;
        record.fdwFlags = format.mpegFlags;
        record.nBlockSize = format.mpegBlockSize;
        record.nFramesPerBlock = format.mpegFramesPerBlock;
        record.nCodecDelay = format.mpegCodecDelay;
        MMRESULT const result = waveOutOpen(&m_device, WAVE_MAPPER, &record.wfx, DWORD_PTR(&waveDone), 0,
            CALLBACK_FUNCTION);
        if (result != MMSYSERR_NOERROR)
            m_device = nullptr;
        return m_device != nullptr;
    }

    bool prepare(char const* data, std::uint32_t length) override
    {
        WAVEHDR& header = m_buffer.header;
        header.lpData = const_cast<LPSTR>(data);
        header.dwBufferLength = length;
        header.dwBytesRecorded = length;
        header.dwLoops = 1;
        header.dwFlags = WHDR_BEGINLOOP | WHDR_ENDLOOP;
        // The header's size as this build lays it out (32 bytes in 32-bit programs,
        // 48 in 64-bit ones).
        return waveOutPrepareHeader(m_device, &header, sizeof(WAVEHDR)) == MMSYSERR_NOERROR;
    }

    bool write(String& reason) override
    {
        MMRESULT const result = waveOutWrite(m_device, &m_buffer.header, sizeof(WAVEHDR));
        if (result != MMSYSERR_NOERROR) {
            reason = errorText(result);
            return false;
        }
        m_queued = true;
        return true;
    }

    bool isDone() const override
    {
        auto const flags = static_cast<DWORD const volatile&>(m_buffer.header.dwFlags);
        return (flags & WHDR_DONE) != 0 &&
               (m_buffer.handled.load(std::memory_order_acquire) || m_buffer.stopping.load(std::memory_order_acquire));
    }

    void waitUntilDone() const override
    {
        // The event wakes the wait at the completion; the time-out only guards
        // against an event that could not be made.
        while (!isDone()) {
            if (m_buffer.doneEvent)
                WaitForSingleObject(m_buffer.doneEvent, 1000);
            else
                Sleep(10);
        }
    }

    bool close(String& reason) override
    {
        MMRESULT const result = waveOutClose(m_device);
        if (result != MMSYSERR_NOERROR) {
            reason = errorText(result);
            return false;
        }
        m_device = nullptr;
        awaitCallback();
        return true;
    }

    void stop() override
    {
        if (!m_device)
            return;
        m_buffer.stopping.store(true, std::memory_order_release);
        // Returns the buffer to us marked done; the audio system no longer touches it.
        waveOutReset(m_device);
        if (m_buffer.header.dwFlags & WHDR_PREPARED)
            waveOutUnprepareHeader(m_device, &m_buffer.header, sizeof(WAVEHDR));
        m_queued = false;
        if (m_buffer.doneEvent)
            SetEvent(m_buffer.doneEvent);
    }

private:
    // The system marks the buffer done before it calls the callback, so a close in
    // between succeeds while the callback still runs on the buffer: wait for it to be
    // finished with it before anything is freed. A buffer not done when the device
    // closed gets no callback any more.
    void awaitCallback() const
    {
        if (!m_queued || m_buffer.stopping.load(std::memory_order_acquire))
            return;
        auto const flags = static_cast<DWORD const volatile&>(m_buffer.header.dwFlags);
        if (!(flags & WHDR_DONE))
            return;
        for (int waited = 0; waited < 2000 && !m_buffer.handled.load(std::memory_order_acquire); waited += 5)
            Sleep(5);
    }

    HWAVEOUT m_device = nullptr;
    Buffer m_buffer;
    bool m_queued = false;
};

} // namespace

std::unique_ptr<WaveOutput> WaveOutput::create()
{
    return std::make_unique<WinmmWaveOutput>();
}

} // namespace Tavo
