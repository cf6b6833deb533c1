// Every reader of files given a FIFO that no program writes to: each must refuse it
// at once, with the mapping's line, and never wait for a writer. FIFOs are a POSIX
// thing, so this file is empty in the Windows build.
#if !defined(_WIN32)

#include "support/DiagnosticCapture.h"

#include <Tavo.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>
#include <unistd.h>

namespace {

class NullConsumer : public Tavo::XmlConsumerInterface
{
public:
    void processToken(Tavo::XmlTokenType, Tavo::XmlToken const&) override { ++m_tokens; }
    int m_tokens = 0;
};

// A FIFO of the test's own, gone at the end.
struct Fifo
{
    explicit Fifo(std::string const& name)
        : path(::testing::TempDir() + "tavo_" + std::to_string(::getpid()) + "_fifo_" + name)
    {
        ::unlink(path.c_str());
        created = ::mkfifo(path.c_str(), 0600) == 0;
    }
    ~Fifo() { ::unlink(path.c_str()); }
    std::string path;
    bool created = false;
};

// Runs `read` on a thread of its own and gives what it reported, or fails the test
// when it has not returned within the guard. A reader blocked in an open of the FIFO
// is then released by opening the other end, so the test ends either way.
std::vector<std::string> readGuarded(Fifo const& fifo, std::function<void()> const& read)
{
    test::DiagnosticCapture capture;
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    std::thread reader([&] {
        read();
        done.set_value();
    });
    bool const returned = finished.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    while (finished.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        int const writer = ::open(fifo.path.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
    }
    reader.join();
    EXPECT_TRUE(returned) << "reading the FIFO " << fifo.path << " waited for a writer";
    return capture.lines();
}

} // namespace

TEST(FifoReaders, EveryReaderRefusesAFifoAtOnce)
{
    struct Case
    {
        char const* name; // also the FIFO's name: the image cache chooses its decoder by it
        std::function<bool(char const* path)> read; // true when the reader refused the file
    };
    Case const cases[] = {
        {"description.xml",
         [](char const* path) {
             NullConsumer consumer;
             Tavo::XmlParser parser;
             bool const read = parser.parseXmlFile(path, consumer);
             EXPECT_EQ(parser.errors().total(), 1u);
             if (!parser.errors().entries().empty()) {
                 EXPECT_EQ(parser.errors().entries()[0].toString(),
                           std::string("Problem creating mapping to file ") + path
                               + ": not a regular file that can be mapped");
             }
             return !read && consumer.m_tokens == 0;
         }},
        {"image.png",
         [](char const* path) {
             Tavo::Image const image(path);
             return image.pixels() == nullptr && image.width() == 0;
         }},
        {"picture.png",
         [](char const* path) {
             Tavo::drawImageFile(nullptr, path, 0, 0, 0, 0, -1, -1);
             return true;
         }},
        {"bitmap.bmp",
         [](char const* path) {
             Tavo::drawImageFile(nullptr, path, 0, 0, 0, 0, -1, -1);
             return true;
         }},
        {"sound.wav",
         [](char const* path) { return Tavo::openWaveFile(path, false) == nullptr; }},
    };
    for (Case const& c : cases) {
        Fifo const fifo(c.name);
        ASSERT_TRUE(fifo.created) << c.name;
        bool refused = false;
        std::vector<std::string> const lines = readGuarded(fifo, [&] { refused = c.read(fifo.path.c_str()); });
        EXPECT_TRUE(refused) << c.name;
        EXPECT_EQ(lines, std::vector<std::string>{"err: Problem creating mapping to file " + fifo.path}) << c.name;
    }
}

#endif // !_WIN32
