// How the POSIX file reader copes with files that change, end early or would block:
// FIFOs, kernel attribute files and truncate() are POSIX things, so this file is
// empty in the Windows build (whose mapping has its own tests).
#if !defined(_WIN32)

#include <Tavo.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <future>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {
std::string scratchPath(char const* name)
{
    return ::testing::TempDir() + "tavo_" + std::to_string(::getpid()) + "_posix_" + name;
}
} // namespace

// Another program shortening the file after it was opened: the bytes already handed
// out stay readable and unchanged (a real mapping would die with SIGBUS here).
TEST(MemoryMappedFile, FileTruncatedWhileOpenKeepsItsBytes)
{
    std::string const path = scratchPath("truncated.bin");
    std::string const content(1 << 20, 'x');
    std::ofstream(path, std::ios::binary) << content;
    Tavo::MemoryMappedFile const file(path.c_str());
    ASSERT_NE(file.data(), nullptr);
    ASSERT_EQ(::truncate(path.c_str(), 0), 0);
    EXPECT_EQ(std::memcmp(file.data(), content.data(), content.size()), 0);
    std::remove(path.c_str());
}

// A file that ends before the size it had when opened (shortened while it is being
// read) is a failure to map, with the mapping's message. A kernel attribute file
// reports a size of a page and delivers a few bytes: such a file, every time.
TEST(MemoryMappedFile, FileEndingBeforeItsSizeIsAMappingFailure)
{
    char const* const path = "/sys/devices/system/cpu/online";
    struct stat info;
    if (::stat(path, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size != 4096)
        GTEST_SKIP() << path << " is not a page-sized attribute file here";
    ::testing::internal::CaptureStderr();
    Tavo::MemoryMappedFile const file(path);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), std::string("Problem creating mapping to file ") + path + "\n");
    EXPECT_EQ(file.data(), nullptr);
    EXPECT_EQ(file.size(), 0u);
}

// Shortened and rewritten over and over while being opened and read: every open
// either fails with the mapping's message or holds a prefix of the content.
TEST(MemoryMappedFile, FileRewrittenDuringReadsNeverCrashes)
{
    std::string const path = scratchPath("rewritten.bin");
    std::string content(4 << 20, '\0');
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = char(i * 13);
    std::ofstream(path, std::ios::binary) << content;
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        while (!stop) {
            int const fd = ::open(path.c_str(), O_WRONLY | O_TRUNC);
            if (fd < 0)
                break;
            for (std::size_t at = 0; at < content.size();) {
                ssize_t const n = ::write(fd, content.data() + at, content.size() - at);
                if (n <= 0)
                    break;
                at += std::size_t(n);
            }
            ::close(fd);
        }
    });
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < 200; ++i) {
        Tavo::MemoryMappedFile const file(path.c_str());
        if (!file.data())
            continue;
        ASSERT_LE(file.size(), content.size());
        auto const* bytes = static_cast<unsigned char const*>(file.data());
        std::uint64_t sum = 0;
        for (std::uint64_t k = 0; k < file.size(); ++k)
            sum += bytes[k]; // every byte is read, as a parser would
        EXPECT_EQ(std::memcmp(bytes, content.data(), std::size_t(file.size())), 0) << sum;
    }
    std::string const printed = ::testing::internal::GetCapturedStderr();
    stop = true;
    writer.join();
    std::string const message = "Problem creating mapping to file " + path + "\n";
    for (std::size_t at = 0; at < printed.size(); at += message.size())
        ASSERT_EQ(printed.compare(at, message.size(), message), 0) << printed;
    std::remove(path.c_str());
}

// Opening a FIFO with no writer, or anything else that is not a regular file, must
// not wait: it is refused with the mapping's message. A guard ends the test (by
// opening the FIFO's other end, which releases a blocked open) if it hangs.
TEST(MemoryMappedFile, FifoAndDirectoryAreRefusedWithoutBlocking)
{
    std::string const fifo = scratchPath("fifo");
    ::unlink(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::promise<std::string> printed;
    std::future<std::string> result = printed.get_future();
    std::thread opener([&] {
        ::testing::internal::CaptureStderr();
        bool opened = false;
        {
            Tavo::MemoryMappedFile const file(fifo.c_str());
            opened = file.data() != nullptr;
        }
        std::string const text = ::testing::internal::GetCapturedStderr();
        printed.set_value(opened ? "opened" : text);
    });
    bool const finished = result.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!finished) {
        int const fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    }
    opener.join();
    EXPECT_TRUE(finished) << "opening a FIFO blocked";
    EXPECT_EQ(result.get(), "Problem creating mapping to file " + fifo + "\n");
    ::unlink(fifo.c_str());

    std::string const directory = ::testing::TempDir();
    ::testing::internal::CaptureStderr();
    Tavo::MemoryMappedFile const folder(directory.c_str());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Problem creating mapping to file " + directory + "\n");
    EXPECT_EQ(folder.data(), nullptr);
}

#endif // !_WIN32
