// The wave player on the waveform-audio interface, run under Wine with a null ALSA
// device behind Wine's driver (the test's own ALSA configuration).
#include "support/DiagnosticCapture.h"

#include <Tavo.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using Lines = std::vector<std::string>;
using test::DiagnosticCapture;

namespace {

std::string pcmData(std::size_t sampleCount)
{
    std::string data = "HEAD";
    for (std::size_t i = 0; i < sampleCount; ++i)
        data.append({char(i & 0xFF), char((i >> 8) & 0xFF)});
    return data;
}

} // namespace

TEST(WavePlayerWin32, PlaysPcmDataAndReportsEachStepInOrder)
{
    for (std::size_t samples : {std::size_t(20000), std::size_t(0)}) { // 0: four bytes, an empty buffer
        std::string const data = pcmData(samples);
        DiagnosticCapture capture;
        Tavo::WavePlayer* player = Tavo::playWaveData(data.data(), int(data.size()), false);
        ASSERT_NE(player, nullptr);
        Tavo::waitWave(player);
        Tavo::closeWave(player);
        EXPECT_EQ(capture.lines(),
            (Lines{"err: open Wave!", "err: prepared header!", "err: wrote Wave!", "out: finished"}))
            << samples << " samples";
    }
}

TEST(WavePlayerWin32, RefusesAMissingFileAndATooShortBuffer)
{
    {
        DiagnosticCapture capture;
        EXPECT_EQ(Tavo::openWaveFile("C:\\no-such-folder\\sound.pcm", false), nullptr);
        EXPECT_EQ(capture.lines(), Lines{"err: Problem openning file C:\\no-such-folder\\sound.pcm"});
    }
    DiagnosticCapture capture;
    EXPECT_EQ(Tavo::playWaveData("ab", 2, false), nullptr);
    EXPECT_EQ(capture.lines(), Lines{"err: Wave data too short: 2 bytes, at least 4 needed"});
}

TEST(WavePlayerWin32, ClosingWhilePlayingStopsTheBufferFirst)
{
    // Ten seconds of sound: certainly still playing when it is closed.
    std::string data = pcmData(441000);
    DiagnosticCapture capture;
    Tavo::WavePlayer* player = Tavo::playWaveData(data.data(), int(data.size()), false);
    ASSERT_NE(player, nullptr);
    Tavo::closeWave(player);
    data.assign(data.size(), '\0'); // the audio system must be done with the buffer
    Lines const lines = capture.lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], "err: wrote Wave!");
    EXPECT_EQ(lines[3].rfind("out: Failed to close: ", 0), 0u) << lines[3];
}
