// File mapping on Windows (KERNEL32): open the file, read both halves of its size,
// create a read-only mapping object of the full size and map one view of all of it.
//
// The file is opened with CreateFileW on the UTF-16 form of the UTF-8 path, so that
// names outside the ANSI code page and paths longer than the old 128-character limit
// open. Other programs may still read and write the file; Windows refuses to shorten
// a file while a view of it exists, so the mapped bytes stay readable.
//
// An empty file cannot be mapped (CreateFileMappingW fails with ERROR_FILE_INVALID)
// and is reported like any other mapping failure. A view that cannot be made is not
// reported: data() is then null.
#include "foundation/MemoryMappedFile.h"
#include "foundation/Diagnostics.h"
#include "platform/TextCodec.h"

#include <windows.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace Tavo {

struct MemoryMappedFile::Record
{
    HANDLE file = INVALID_HANDLE_VALUE;
    std::uint32_t sizeHigh = 0;
    std::uint32_t sizeLow = 0;
    HANDLE mapping = nullptr;
    void* view = nullptr;
};

namespace {

// The reason for a failed call in the C library's words where there is one (so that
// the texts are those of the other builds), otherwise the system's own text.
std::string reasonFor(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
        return std::strerror(ENOENT);
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        return std::strerror(EACCES);
    default:
        break;
    }
    char* text = nullptr;
    DWORD const length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                            | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string reason = length && text ? std::string(text, length) : "error " + std::to_string(error);
    if (text)
        LocalFree(text);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.'))
        reason.pop_back();
    return reason;
}

} // namespace

void MemoryMappedFile::fail(Failure failure, char const* reason)
{
    m_failure = failure;
    m_failureReason = reason;
}

MemoryMappedFile::MemoryMappedFile(char const* path)
{
    // Open.
    std::u16string const widePath = platform::utf8ToUtf16(path);
    HANDLE const file = widePath.empty()
        ? INVALID_HANDLE_VALUE
        : CreateFileW(reinterpret_cast<wchar_t const*>(widePath.c_str()), GENERIC_READ,
                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        fail(Failure::NotOpened, path ? reasonFor(GetLastError()).c_str() : "no path given");
        diagErr("Problem openning file %s\n", path);
        return;
    }
    // Both halves of the size.
    DWORD sizeHigh = 0;
    DWORD const sizeLow = GetFileSize(file, &sizeHigh);
    bool const sized = sizeLow != INVALID_FILE_SIZE || GetLastError() == NO_ERROR;
    // A read-only mapping object of the whole file.
    HANDLE const mapping = sized ? CreateFileMappingW(file, nullptr, PAGE_READONLY, sizeHigh, sizeLow, nullptr) : nullptr;
    if (!mapping) {
        DWORD const error = GetLastError();
        if (sized && sizeLow == 0 && sizeHigh == 0)
            fail(Failure::NotMapped, "the file is empty");
        else if (GetFileType(file) != FILE_TYPE_DISK)
            fail(Failure::NotMapped, "not a regular file that can be mapped");
        else
            fail(Failure::NotMapped, reasonFor(error).c_str());
        diagErr("Problem creating mapping to file %s\n", path);
        CloseHandle(file);
        return;
    }
    // The record and one view of everything.
    m_record = new Record{file, sizeHigh, sizeLow, mapping, MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0)};
}

MemoryMappedFile::~MemoryMappedFile()
{
    if (!m_record)
        return;
    if (m_record->view)
        UnmapViewOfFile(m_record->view);
    CloseHandle(m_record->mapping);
    CloseHandle(m_record->file);
    delete m_record;
}

void const* MemoryMappedFile::data() const
{
    return m_record ? m_record->view : nullptr;
}

std::uint64_t MemoryMappedFile::size() const
{
    return m_record ? (std::uint64_t(m_record->sizeHigh) << 32) | m_record->sizeLow : 0;
}

} // namespace Tavo
