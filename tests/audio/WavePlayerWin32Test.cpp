// The wave player on the waveform-audio interface, run under Wine with a null ALSA
// device behind Wine's driver (the test's own ALSA configuration).
#include "support/DiagnosticCapture.h"

#include <Tavo.h>

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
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

Lines playToEnd(std::string const& data)
{
    DiagnosticCapture capture;
    Tavo::WavePlayer* player = Tavo::playWaveData(data.data(), int(data.size()), false);
    EXPECT_NE(player, nullptr);
    Tavo::waitWave(player);
    Tavo::closeWave(player);
    return capture.lines();
}

TEST(WavePlayerWin32, PlaysPcmDataAndReportsEachStepInOrder)
{
    EXPECT_EQ(playToEnd(pcmData(20000)),
        (Lines{"err: open Wave!", "err: prepared header!", "err: wrote Wave!", "out: finished"}));
}

TEST(WavePlayerWin32, FourBytesQueueAnEmptyBuffer)
{
    // The audio system may finish an empty buffer before waveOutWrite returns, so
    // "finished" can come before "wrote Wave!".
    Lines lines = playToEnd("ABCD");
    ASSERT_EQ(lines.size(), 4u) << ::testing::PrintToString(lines);
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 2), (Lines{"err: open Wave!", "err: prepared header!"}));
    std::sort(lines.begin() + 2, lines.end());
    EXPECT_EQ(Lines(lines.begin() + 2, lines.end()), (Lines{"err: wrote Wave!", "out: finished"}));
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

TEST(WavePlayerWin32, ClosingEarlyLeavesTheBufferAlone)
{
    // Wine's null device takes a buffer faster than real time, so whether the close
    // finds it still playing depends on the moment. Either way the buffer may be
    // reused as soon as closeWave returns, and no line follows the close.
    std::string data = pcmData(441000);
    DiagnosticCapture capture;
    Tavo::WavePlayer* player = Tavo::playWaveData(data.data(), int(data.size()), false);
    ASSERT_NE(player, nullptr);
    Tavo::closeWave(player);
    data.assign(data.size(), '\0');
    Lines const atClose = capture.lines();
    Sleep(300);
    EXPECT_EQ(capture.lines(), atClose);
    ASSERT_GE(atClose.size(), 3u);
    EXPECT_EQ(atClose[2], "err: wrote Wave!");
    for (std::size_t i = 3; i < atClose.size(); ++i)
        EXPECT_TRUE(atClose[i] == "out: finished" || atClose[i].rfind("out: Failed to close: ", 0) == 0) << atClose[i];
}
