// Playing a 10-second MP3 to ALSA's null device with the toolkit's wave player, beside
// libmpg123 decoding the same bytes on its own. Both are measured in process CPU time
// (the player decodes on its own thread); the ratio of the two is the player's
// overhead: the device writes, the thread, the feeding in pieces.
#include "audio/AlsaDevice.h"
#include "audio/Mp3Fixture.h"

#include <Tavo.h>

#include <benchmark/benchmark.h>

#include <fstream>
#include <optional>
#include <string>

namespace {

std::optional<std::string> const& tenSeconds()
{
    static std::optional<std::string> const data = test::makeMp3("bench", 10.0);
    return data;
}

void nullDevice()
{
    static std::string const path = [] {
        std::string const config = test::AlsaDevice::scratch("bench-null.conf");
        std::ofstream(config) << "pcm.!default { type null }\n";
        ::setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
        return config;
    }();
}

void BM_PlayerDecodeAndPlay(benchmark::State& state)
{
    std::optional<std::string> const& mp3 = tenSeconds();
    if (!mp3) {
        state.SkipWithError("lame could not make the MP3");
        return;
    }
    nullDevice();
    Tavo::setDiagnosticSink([](Tavo::DiagnosticStream, std::string_view) {});
    for (auto _ : state) {
        Tavo::WavePlayer* player = Tavo::playWaveData(mp3->data(), int(mp3->size()), true);
        Tavo::waitWave(player);
        Tavo::closeWave(player);
    }
    Tavo::setDiagnosticSink(nullptr);
}
BENCHMARK(BM_PlayerDecodeAndPlay)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void BM_Mpg123Decode(benchmark::State& state)
{
    std::optional<std::string> const& mp3 = tenSeconds();
    if (!mp3) {
        state.SkipWithError("lame could not make the MP3");
        return;
    }
    for (auto _ : state) {
        std::string samples =
            test::decodeMp3(reinterpret_cast<unsigned char const*>(mp3->data()) + 4, mp3->size() - 4);
        benchmark::DoNotOptimize(samples.data());
    }
}
BENCHMARK(BM_Mpg123Decode)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// Playing 10 ms of PCM and waiting for its end, in wall time. The null device takes
// the samples at once, so what is measured is how soon waitWave sees the end: beside
// it, the sound's own 10 ms.
void BM_WaitForATenMillisecondSound(benchmark::State& state)
{
    nullDevice();
    std::string const data = "HEAD" + std::string(441 * 2, '\0'); // 441 frames of 16-bit mono
    Tavo::setDiagnosticSink([](Tavo::DiagnosticStream, std::string_view) {});
    for (auto _ : state) {
        Tavo::WavePlayer* player = Tavo::playWaveData(data.data(), int(data.size()), false);
        Tavo::waitWave(player);
        Tavo::closeWave(player);
    }
    Tavo::setDiagnosticSink(nullptr);
    state.counters["sound_ms"] = 10;
}
BENCHMARK(BM_WaitForATenMillisecondSound)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
