/*
 * Plays generated sound data through the wave player and compares two things with what is
 * expected: the diagnostic lines, in order, and the bytes that reached the device. In most tests
 * an AlsaDevice comes first, because it points ALSA at a file, a pipe or a failing device before
 * the player opens "default"; a diagnostic capture follows, then play, wait and close. The
 * received bytes are read after the close, when the output is complete. Later tests use WaveOutput
 * directly, take libmpg123 as the reference for MP3 data, and run the command-line player as a
 * child process.
 */
#include "AlsaDevice.h"
#include "Mp3Fixture.h"
#include "support/DiagnosticCapture.h"

#include <Tavo.h>
#include "platform/WaveOutput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <stdexcept>
#include <future>
#include <memory>
#include <thread>
#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using test::AlsaDevice;
using test::DiagnosticCapture;
using Lines = std::vector<std::string>;

namespace {

// The prefix names the stream: the three steps go to the error stream, the end of playback to
// standard output. Tests compare the whole list, so an extra, missing or reordered line fails
// them.
Lines const s_playedLines{"err: open Wave!", "err: prepared header!", "err: wrote Wave!", "out: finished"};

// Four bytes that are skipped, then 16-bit samples of a ramp.
std::string pcmData(std::size_t sampleCount)
{
    std::string data = "HEAD";
    for (std::size_t i = 0; i < sampleCount; ++i) {
        // The ramp wraps at 16 bits: sample 1771 is 65527, sample 1772 is 65564 - 65536 = 28.
        // Neighbouring samples differ, so lost or shifted bytes show up in a comparison.
        auto const sample = static_cast<std::uint16_t>(i * 37);
        // Low byte first: sample 7 is 259 (0x0103) and is stored as 03 01.
        data.push_back(char(sample & 0xFF));
        data.push_back(char(sample >> 8));
    }
    return data;
}

// The caller's data has to live until closeWave returns; a string literal argument does, as its
// temporary lasts to the end of the calling expression. EXPECT is used because gtest's ASSERT
// macros cannot be used in a function that returns a value.
Lines playToEnd(std::string const& data, bool mp3)
{
    // Installed before the player starts, otherwise "open Wave!" would be missed.
    DiagnosticCapture capture;
    Tavo::WavePlayer* player = Tavo::playWaveData(data.data(), int(data.size()), mp3);
    EXPECT_NE(player, nullptr);
    Tavo::waitWave(player);
    Tavo::closeWave(player);
    return capture.lines();
}

} // namespace

TEST(WavePlayer, PlaysEveryByteAfterTheFirstFourAndReportsEachStepInOrder)
{
    AlsaDevice device("pcm");
    // 50000 samples make 100004 bytes, of which the device must receive the last 100000.
    std::string const data = pcmData(50000);
    EXPECT_EQ(playToEnd(data, false), s_playedLines);
    EXPECT_EQ(device.received(), data.substr(4));
}

TEST(WavePlayer, FourBytesQueueAnEmptyBuffer)
{
    AlsaDevice device("empty");
    // Four is the smallest accepted size: all of it is skipped, and every step is still reported
    // for the zero bytes that remain.
    EXPECT_EQ(playToEnd("ABCD", false), s_playedLines);
    EXPECT_EQ(device.received(), "");
}

TEST(WavePlayer, DataShorterThanFourBytesIsRefusedBeforeAnyDeviceIsOpened)
{
    AlsaDevice device("short");
    struct Case
    {
        char const* data;
        int size;
        char const* line;
    };
    // The third case has enough text but a negative size, so the size alone decides. The fourth
    // has a large size but no data, and is reported as 0 bytes.
    for (Case const& c : {Case{"abc", 3, "err: Wave data too short: 3 bytes, at least 4 needed"},
             Case{"", 0, "err: Wave data too short: 0 bytes, at least 4 needed"},
             Case{"abcdef", -5, "err: Wave data too short: -5 bytes, at least 4 needed"},
             Case{nullptr, 100, "err: Wave data too short: 0 bytes, at least 4 needed"}}) {
        DiagnosticCapture capture;
        EXPECT_EQ(Tavo::playWaveData(c.data, c.size, false), nullptr);
        EXPECT_EQ(capture.lines(), Lines{c.line});
    }
}

TEST(WavePlayer, ADeviceThatCannotBeOpenedGivesItsLineAndNull)
{
    AlsaDevice device("missing", AlsaDevice::Kind::Missing);
    std::string const data = pcmData(100);
    DiagnosticCapture capture;
    EXPECT_EQ(Tavo::playWaveData(data.data(), int(data.size()), false), nullptr);
    EXPECT_EQ(capture.lines(), Lines{"err: Failed to open Wave!"});
}

TEST(WavePlayer, ADeviceThatRefusesTheFirstWriteGivesTheWriteFailureInsteadOfWroteWave)
{
    AlsaDevice device("full", AlsaDevice::Kind::FullDisk);
    std::string const data = pcmData(100000);
    DiagnosticCapture capture;
    // The device opens, yet the result is null, so there is no player to wait on or close.
    EXPECT_EQ(Tavo::playWaveData(data.data(), int(data.size()), false), nullptr);
    EXPECT_EQ(capture.lines(),
              (Lines{"err: open Wave!", "err: prepared header!", "out: Failed to write: Input/output error"}));
}

TEST(WavePlayer, ADeviceThatFailsLaterInPlaybackReportsTheFailureAfterWroteWave)
{
    // The device writes into a pipe whose reader goes away after the first part: the
    // writes after that fail. The test must not die of the broken pipe itself.
    AlsaDevice device("broken");
    // The device's constructor has removed any old output, so the path is free for the pipe.
    // Opening either end of a pipe waits for the other, which is why the reader runs on its own
    // thread, started before playback.
    ASSERT_EQ(::mkfifo(device.outputPath().c_str(), 0600), 0);
    auto const previousHandler = std::signal(SIGPIPE, SIG_IGN);
    std::thread reader([&] {
        int const fd = ::open(device.outputPath().c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        char buffer[65536];
        std::size_t drained = 0;
        ssize_t n;
        // Stops at 100000 bytes or up to 65535 beyond, since one read can overshoot by almost a
        // whole buffer.
        while (drained < 100000 && (n = ::read(fd, buffer, sizeof buffer)) > 0)
            drained += std::size_t(n);
        ::close(fd);
    });
    // 4000004 bytes, far more than the reader takes, so writes remain to fail once it has closed
    // its end.
    std::string const data = pcmData(2'000'000);
    DiagnosticCapture capture;
    Tavo::WavePlayer* player = Tavo::playWaveData(data.data(), int(data.size()), false);
    // Not an ASSERT: returning here would destroy the reader thread while it is still joinable,
    // which terminates the process.
    EXPECT_NE(player, nullptr);
    Tavo::waitWave(player);
    Tavo::closeWave(player);
    reader.join();
    // Restored only after the player is closed, as until then a write to the broken pipe could
    // still raise the signal.
    std::signal(SIGPIPE, previousHandler);
    EXPECT_EQ(capture.lines(), (Lines{"err: open Wave!", "err: prepared header!", "err: wrote Wave!",
                                   "out: Failed to write: Input/output error"}));
}

TEST(WavePlayer, ASinkThatThrowsOnTheAudioThreadsFinishedLineDoesNotEndTheProcess)
{
    AlsaDevice device("throwing");
    std::string const data = pcmData(1000);
    ::testing::internal::CaptureStdout();
    // The sink receives the text with its newline, unlike the captured lines. It swallows
    // everything else and throws on the one line that ends playback.
    Tavo::DiagnosticSink const previous = Tavo::setDiagnosticSink([](Tavo::DiagnosticStream, std::string_view text) {
        if (text == "finished\n")
            throw std::runtime_error("no room for it");
    });
    Tavo::WavePlayer* player = Tavo::playWaveData(data.data(), int(data.size()), false);
    ASSERT_NE(player, nullptr);
    Tavo::waitWave(player);
    Tavo::closeWave(player);
    // Put back after closeWave, so that the throwing sink is in place for the whole life of the
    // player.
    Tavo::setDiagnosticSink(previous);
    // The line that the sink failed to take still arrives on standard output.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "finished\n");
}

TEST(WavePlayer, WaitingOnAFinishedPlayerReturnsAtOnce)
{
    AlsaDevice device("wait");
    std::string const data = pcmData(1000);
    DiagnosticCapture capture;
    Tavo::WavePlayer* player = Tavo::playWaveData(data.data(), int(data.size()), false);
    ASSERT_NE(player, nullptr);
    Tavo::waitWave(player);
    auto const start = std::chrono::steady_clock::now();
    Tavo::waitWave(player);
    // Less than one 100 ms poll: the finished player was not slept on.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(90));
    Tavo::closeWave(player);
}

TEST(WavePlayer, OpensAFileAndOwnsItsMappingOrGivesTheMappingsMessage)
{
    AlsaDevice device("file");
    std::string const data = pcmData(3000);
    std::string const path = AlsaDevice::scratch("file.pcm");
    std::FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(data.data(), 1, data.size(), out);
    std::fclose(out);

    {
        DiagnosticCapture capture;
        Tavo::WavePlayer* player = Tavo::openWaveFile(path.c_str(), false);
        ASSERT_NE(player, nullptr);
        EXPECT_NE(player->m_file, nullptr);
        Tavo::waitWave(player);
        Tavo::closeWave(player);
        EXPECT_EQ(capture.lines(), s_playedLines);
        EXPECT_EQ(device.received(), data.substr(4));
    }
    // With the file gone, the same path now serves as the missing file.
    std::remove(path.c_str());

    DiagnosticCapture capture;
    EXPECT_EQ(Tavo::openWaveFile(path.c_str(), false), nullptr);
    // The spelling has to match the printed message exactly.
    EXPECT_EQ(capture.lines(), Lines{"err: Problem openning file " + path});
}

TEST(WavePlayer, AFileLargerThanAnIntCanCountIsRefused)
{
    // Sparse files: only the last bytes are written, so they cost neither disk nor
    // memory. Cut to 32 bits, the first would be negative, the second 104 bytes (100
    // of them played), the third 0.
    AlsaDevice device("large");
    for (std::uint64_t const size : {(std::uint64_t(1) << 31) + 8, (std::uint64_t(1) << 32) + 104, std::uint64_t(1) << 33}) {
        std::string const path = AlsaDevice::scratch("large.pcm");
        int const fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        std::string const tail = pcmData(50);
        // The tail is 104 bytes, and writing it at size - 104 makes the file exactly `size` long.
        // For the second size it starts at 2^32.
        ASSERT_EQ(::pwrite(fd, tail.data(), tail.size(), off_t(size - tail.size())), ssize_t(tail.size()));
        ::close(fd);
        DiagnosticCapture capture;
        EXPECT_EQ(Tavo::openWaveFile(path.c_str(), false), nullptr) << size;
        EXPECT_EQ(capture.lines(), Lines{"err: Wave file too large: " + std::to_string(size)
                                         + " bytes, at most 2147483647 can be played"});
        std::remove(path.c_str());
    }
    // received() also gives an empty string when the output file was never created.
    EXPECT_EQ(device.received(), "");
}

TEST(WavePlayer, ClosingWhilePlayingStopsTheBufferBeforeReportingAndFreeing)
{
    // The device writes into a pipe that the test drains slowly, so the buffer is
    // certainly still playing when the player is closed.
    AlsaDevice device("fifo");
    ASSERT_EQ(::mkfifo(device.outputPath().c_str(), 0600), 0);
    // Written by the reader thread without a lock, so it may be read only after the join.
    std::size_t drained = 0;
    std::thread reader([&] {
        int const fd = ::open(device.outputPath().c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        char buffer[65536];
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        drained += n > 0 ? std::size_t(n) : 0;
        // During this pause the pipe fills up and playback stalls, which keeps the buffer
        // unfinished while the player is closed.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
            drained += std::size_t(n);
        ::close(fd);
    });

    // Held by pointer so that the test can free the samples at a chosen moment, straight after the
    // close.
    auto data = std::make_unique<std::string>(pcmData(5'000'000));
    DiagnosticCapture capture;
    Tavo::WavePlayer* player = Tavo::playWaveData(data->data(), int(data->size()), false);
    ASSERT_NE(player, nullptr);
    Tavo::closeWave(player);
    // Freed at once: under the address sanitizer any later access by the audio thread
    // would be reported.
    std::size_t const total = data->size() - 4;
    data.reset();
    reader.join();
    EXPECT_EQ(capture.lines(), (Lines{"err: open Wave!", "err: prepared header!", "err: wrote Wave!",
                                   "out: Failed to close: the buffer is still playing"}));
    // Fewer bytes than the 10000000 queued show that playback was cut short, not played out before
    // the close returned.
    EXPECT_LT(drained, total);
}

TEST(WaveOutput, OneDestroyedBeforeItsWriteIsReportedStopsWithoutHangingOrFinishing)
{
    // The buffer plays to its end at once; its output is then destroyed without
    // "wrote Wave!" ever being reported, as when the caller gives up right after the
    // write. The destruction must stop the playback thread, not wait on it for ever.
    AlsaDevice device("unreported");
    std::string const data = pcmData(100);
    DiagnosticCapture capture;
    std::unique_ptr<Tavo::WaveOutput> output = Tavo::WaveOutput::create();
    ASSERT_TRUE(output->open(Tavo::pcmWaveFormat));
    ASSERT_TRUE(output->prepare(data.data(), std::uint32_t(data.size())));
    Tavo::String reason;
    ASSERT_TRUE(output->write(reason));
    // Time for the 204 bytes to play out, so that the destruction meets a finished buffer.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Shared with the detached thread, which may outlive this test if the deletion hangs.
    auto const destroyed = std::make_shared<std::promise<void>>();
    std::future<void> done = destroyed->get_future();
    // Detached: should it hang, the test fails instead of never ending.
    std::thread([out = output.release(), destroyed] {
        delete out;
        destroyed->set_value();
    }).detach();
    ASSERT_EQ(done.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    // Not even "finished" may appear, although the buffer has played out.
    EXPECT_EQ(capture.lines(), Lines{});
}

TEST(WavePlayer, Mp3DataIsDecodedFromMemoryToTheSamplesTheDecoderItselfGives)
{
    std::optional<std::string> const mp3 = test::makeMp3("tone", 1.5);
    ASSERT_TRUE(mp3) << "the lame encoder is needed to make the MP3 fixture (scripts/install-deps.sh)";
    // 1.5 s at 128 kbit/s is about 24000 bytes, so this only rules out an almost empty encoding.
    ASSERT_GT(mp3->size(), 4000u);

    AlsaDevice device("mp3");
    EXPECT_EQ(playToEnd(*mp3, true), s_playedLines);
    // The reference starts four bytes in, as the player does; both therefore lose the same first
    // frame.
    std::string const expected =
        test::decodeMp3(reinterpret_cast<unsigned char const*>(mp3->data()) + 4, mp3->size() - 4);
    std::string const received = device.received();
    // About 1.5 s of mono samples (the decoder drops the partial first frame).
    EXPECT_GT(expected.size(), 2u * 44100);
    EXPECT_EQ(received.size(), expected.size());
    // Hashes keep a failure message short where the strings would print over 88200 bytes each.
    EXPECT_EQ(test::fnv1a(received), test::fnv1a(expected));
}

TEST(WavePlayer, Mp3DataWithoutAFramePlaysAsAnEmptyBuffer)
{
    AlsaDevice device("noframe");
    EXPECT_EQ(playToEnd(pcmData(2000), true), s_playedLines);
    EXPECT_EQ(device.received(), "");
}

TEST(TavoPlay, PlaysAFileAndItsStatusSaysWhetherEveryStepWorked)
{
    AlsaDevice device("tool");
    std::string const path = AlsaDevice::scratch("tool.pcm");
    std::string const data = pcmData(4000);
    std::FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(data.data(), 1, data.size(), out);
    std::fclose(out);
    // Handed to each child explicitly, so the second AlsaDevice below, which changes this
    // process's own variable, does not redirect runs that use it.
    test::Environment const alsa{{"ALSA_CONFIG_PATH", device.configPath()}};

    test::CommandResult played = test::runCommand({TAVO_PLAY, path}, alsa);
    EXPECT_EQ(played.status, 0);
    EXPECT_EQ(played.err, "open Wave!\nprepared header!\nwrote Wave!\n");
    EXPECT_EQ(played.out, "finished\n");
    EXPECT_EQ(device.received(), data.substr(4));

    std::string const empty = AlsaDevice::scratch("tool-empty.pcm");
    // The file exists but has no bytes to map, which gives a different message from a missing
    // file.
    std::fclose(std::fopen(empty.c_str(), "wb"));
    test::CommandResult const unmappable = test::runCommand({TAVO_PLAY, empty}, alsa);
    EXPECT_EQ(unmappable.status, 1);
    EXPECT_EQ(unmappable.err, "Problem creating mapping to file " + empty + "\n");
    std::remove(empty.c_str());

    AlsaDevice missing("tool-missing", AlsaDevice::Kind::Missing);
    test::CommandResult const noDevice =
        test::runCommand({TAVO_PLAY, path, "--mp3"}, {{"ALSA_CONFIG_PATH", missing.configPath()}});
    EXPECT_EQ(noDevice.status, 1);
    EXPECT_EQ(noDevice.err, "Failed to open Wave!\n");

    // Without a file argument the status is 2, which sets wrong usage apart from a failed step, 1.
    EXPECT_EQ(test::runCommand({TAVO_PLAY}).status, 2);
    std::remove(path.c_str());
}
