// tavo-play FILE [--mp3]: plays a sound file once on the default output device with
// the toolkit's wave player, and waits for the end. FILE holds 16-bit PCM at 44100 Hz
// (mono), or MPEG Layer-3 data with --mp3; its first four bytes are skipped.
// Exit status 0 when it played, 1 when any step failed, 2 for a wrong command line.
#include <Tavo.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

std::atomic<bool> g_failed{false};

// The player's lines go where they always go; a failure line also sets the status.
void watchLine(Tavo::DiagnosticStream stream, std::string_view text)
{
    if (text.substr(0, 6) == "Failed" || text.substr(0, 15) == "Wave data too s" || text.substr(0, 7) == "Problem")
        g_failed = true;
    std::FILE* file = stream == Tavo::DiagnosticStream::Error ? stderr : stdout;
    std::fwrite(text.data(), 1, text.size(), file);
    std::fflush(file);
}

} // namespace

namespace {

int usage()
{
    std::fputs("usage: tavo-play FILE [--mp3]\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    char const* path = nullptr;
    bool mp3 = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--mp3") == 0)
            mp3 = true;
        else if (!path && argv[i][0] != '-')
            path = argv[i];
        else
            return usage();
    }
    if (!path)
        return usage();

    Tavo::setDiagnosticSink(watchLine);
    Tavo::WavePlayer* player = Tavo::openWaveFile(path, mp3);
    if (!player)
        return 1;
    Tavo::waitWave(player);
    Tavo::closeWave(player);
    return g_failed ? 1 : 0;
}
