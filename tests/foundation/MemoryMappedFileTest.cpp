/*
 * Checks Tavo::MemoryMappedFile against real files in the temporary directory, and that
 * startThread and joinThread run an object once and hand back its result. Scratch names carry the
 * process id, so test processes running side by side do not share a file. A failed mapping shows
 * as null data, size 0 and one line on standard error.
 */
#include <Tavo.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {
std::string scratchPath(char const* name)
{
    return ::testing::TempDir() + "tavo_" + std::to_string(::getpid()) + "_" + name;
}
} // namespace

TEST(MemoryMappedFile, MapsTheWholeFile)
{
    std::string const path = scratchPath("mapped.bin");
    // 100000 bytes are 24 pages of 4096 and 1696 bytes more, so a partly filled last page is
    // covered too.
    std::string content(100000, '\0');
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = char(i * 7);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is mapped.
    std::ofstream(path, std::ios::binary) << content;

    Tavo::MemoryMappedFile const file(path.c_str());
    ASSERT_NE(file.data(), nullptr);
    EXPECT_EQ(file.size(), content.size());
    EXPECT_EQ(std::memcmp(file.data(), content.data(), content.size()), 0);
    std::remove(path.c_str());
}

TEST(MemoryMappedFile, MissingAndEmptyFiles)
{
    std::string const missing = scratchPath("does-not-exist");
    ::testing::internal::CaptureStderr();
    Tavo::MemoryMappedFile const none(missing.c_str());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Problem openning file " + missing + "\n");
    EXPECT_EQ(none.data(), nullptr);
    EXPECT_EQ(none.size(), 0u);

    std::string const emptyPath = scratchPath("empty");
    std::ofstream(emptyPath).close();
    ::testing::internal::CaptureStderr();
    Tavo::MemoryMappedFile const empty(emptyPath.c_str());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Problem creating mapping to file " + emptyPath + "\n");
    EXPECT_EQ(empty.data(), nullptr);
    EXPECT_EQ(empty.size(), 0u);
    std::remove(emptyPath.c_str());
}

TEST(Thread, RunsTheObjectAndReturnsItsCode)
{
    struct Job : Tavo::Runnable
    {
        std::atomic<int> runs{0};
        std::uint32_t run() override
        {
            ++runs;
            return 42;
        }
    } job;
    Tavo::ThreadHandle const thread = Tavo::startThread(&job);
    ASSERT_TRUE(thread.valid);
    EXPECT_EQ(Tavo::joinThread(thread), 42u);
    EXPECT_EQ(job.runs, 1);
}
