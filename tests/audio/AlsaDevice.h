#pragma once
// An ALSA configuration of the test's own: the default device writes every byte it is
// given to a file (or stands for a device that does not exist), so playback is
// checked without a sound card and never reaches the machine's one.

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

namespace test {

class AlsaDevice
{
public:
    enum class Kind
    {
        CapturingFile, // plays into a raw file, as fast as it is written
        Missing,       // "default" names a device that cannot be opened
        FullDisk,      // opens, but every write of its data fails (it goes to /dev/full)
    };

    explicit AlsaDevice(std::string const& name, Kind kind = Kind::CapturingFile)
        : m_config(scratch(name + ".conf")), m_output(scratch(name + ".raw"))
    {
        std::remove(m_output.c_str());
        std::ofstream config(m_config);
        if (kind == Kind::CapturingFile)
            config << "pcm.!default { type file; slave.pcm { type null }; file \"" << m_output
                   << "\"; format \"raw\" }\n";
        else if (kind == Kind::FullDisk)
            config << "pcm.!default { type file; slave.pcm { type null }; file \"/dev/full\"; format \"raw\" }\n";
        else
            config << "pcm.!default { type hw; card 99 }\n";
        config.close();
        ::setenv("ALSA_CONFIG_PATH", m_config.c_str(), 1);
    }
    ~AlsaDevice()
    {
        ::unsetenv("ALSA_CONFIG_PATH");
        std::remove(m_config.c_str());
        std::remove(m_output.c_str());
    }

    AlsaDevice(AlsaDevice const&) = delete;
    AlsaDevice& operator=(AlsaDevice const&) = delete;

    std::string const& configPath() const { return m_config; }
    std::string const& outputPath() const { return m_output; }

    // Every byte the device was given.
    std::string received() const
    {
        std::ifstream in(m_output, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    static std::string scratch(std::string const& name)
    {
        char const* dir = std::getenv("TMPDIR");
        return std::string(dir && *dir ? dir : "/tmp") + "/tavo_audio_" + std::to_string(::getpid()) + "_" + name;
    }

private:
    std::string m_config;
    std::string m_output;
};

} // namespace test
