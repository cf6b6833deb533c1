// File mapping and threads through KERNEL32.
#include <Tavo.h>

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string scratchPath(std::string const& name)
{
    return ::testing::TempDir() + "tavo_win32_" + std::to_string(GetCurrentProcessId()) + "_" + name;
}

void writeFile(std::filesystem::path const& path, std::string const& content)
{
    std::ofstream(path, std::ios::binary) << content;
}

TEST(Win32MemoryMappedFile, NamesOutsideTheCodePageAndLongPathsOpen)
{
    // A UTF-8 name with characters no ANSI code page has, and a path well past the
    // 128 characters of the old file-opening call.
    std::string const unicodeName = scratchPath("\xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80.txt");
    std::string const longName = scratchPath(std::string(150, 'l') + ".txt");
    for (std::string const& name : {unicodeName, longName}) {
        std::filesystem::path const path = std::filesystem::u8path(name);
        writeFile(path, "mapped bytes");
        {
            Tavo::MemoryMappedFile const file(name.c_str());
            ASSERT_NE(file.data(), nullptr) << name;
            EXPECT_EQ(file.size(), 12u);
            EXPECT_EQ(std::memcmp(file.data(), "mapped bytes", 12), 0);
        }
        std::filesystem::remove(path);
    }
}

TEST(Win32MemoryMappedFile, AMappedFileCannotBeCutShort)
{
    // Windows refuses to shorten a file while a view of it exists: the mapped bytes
    // stay readable however another writer treats the file.
    std::string const name = scratchPath("kept.bin");
    writeFile(name, std::string(70000, 'k'));
    {
        Tavo::MemoryMappedFile const file(name.c_str());
        ASSERT_NE(file.data(), nullptr);
        std::error_code error;
        std::filesystem::resize_file(name, 10, error);
        EXPECT_TRUE(error) << "the file was shortened while mapped";
        EXPECT_EQ(static_cast<char const*>(file.data())[69999], 'k');
        // Readers may still open it.
        Tavo::MemoryMappedFile const second(name.c_str());
        EXPECT_EQ(second.size(), 70000u);
    }
    std::remove(name.c_str());
}

TEST(Win32MemoryMappedFile, AnEmptyFileIsAMappingFailure)
{
    std::string const name = scratchPath("empty.bin");
    writeFile(name, "");
    // The mapping call itself refuses it, with ERROR_FILE_INVALID.
    HANDLE const handle = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    EXPECT_EQ(CreateFileMappingW(handle, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_INVALID));
    CloseHandle(handle);

    ::testing::internal::CaptureStderr();
    Tavo::MemoryMappedFile const file(name.c_str());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Problem creating mapping to file " + name + "\n");
    EXPECT_EQ(file.data(), nullptr);
    EXPECT_EQ(file.size(), 0u);
    // The file was closed again: it can be deleted at once.
    EXPECT_EQ(std::remove(name.c_str()), 0);
}

TEST(Win32MemoryMappedFile, AFolderIsNotAFile)
{
    std::string const folder = ::testing::TempDir();
    ::testing::internal::CaptureStderr();
    Tavo::MemoryMappedFile const file(folder.c_str());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Problem openning file " + folder + "\n");
    EXPECT_EQ(file.data(), nullptr);
}

struct ThreadRecorder : Tavo::Runnable
{
    std::uint32_t code = 0;
    std::atomic<DWORD> threadId{0};
    std::uint32_t run() override
    {
        threadId = GetCurrentThreadId();
        return code;
    }
};

TEST(Win32Thread, RunsOnAThreadOfItsOwnAndEndsWithRunsCode)
{
    ThreadRecorder jobs[3];
    std::uint32_t const codes[3] = {0, 7, 0xFFFFFFFFu}; // all 32 bits of the exit code
    Tavo::ThreadHandle threads[3];
    for (int i = 0; i < 3; ++i) {
        jobs[i].code = codes[i];
        threads[i] = Tavo::startThread(&jobs[i]);
        ASSERT_TRUE(threads[i].valid);
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Tavo::joinThread(threads[i]), codes[i]);
        EXPECT_NE(jobs[i].threadId.load(), 0u);
        EXPECT_NE(jobs[i].threadId.load(), GetCurrentThreadId());
    }
    EXPECT_NE(jobs[0].threadId.load(), jobs[1].threadId.load());
    EXPECT_EQ(Tavo::joinThread(Tavo::ThreadHandle{}), 0u);
}

} // namespace
