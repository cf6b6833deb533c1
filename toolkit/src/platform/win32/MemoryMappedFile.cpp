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

namespace Tavo {

struct MemoryMappedFile::Record
{
    HANDLE file = INVALID_HANDLE_VALUE;
    std::uint32_t sizeHigh = 0;
    std::uint32_t sizeLow = 0;
    HANDLE mapping = nullptr;
    void* view = nullptr;
};

MemoryMappedFile::MemoryMappedFile(char const* path)
{
    // 1. Open.
    std::u16string const widePath = platform::utf8ToUtf16(path);
    HANDLE const file = widePath.empty()
        ? INVALID_HANDLE_VALUE
        : CreateFileW(reinterpret_cast<wchar_t const*>(widePath.c_str()), GENERIC_READ,
                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        diagErr("Problem openning file %s\n", path);
        return;
    }
    // 2. Both halves of the size.
    DWORD sizeHigh = 0;
    DWORD const sizeLow = GetFileSize(file, &sizeHigh);
    bool const sized = sizeLow != INVALID_FILE_SIZE || GetLastError() == NO_ERROR;
    // 3. A read-only mapping object of the whole file.
    HANDLE const mapping = sized ? CreateFileMappingW(file, nullptr, PAGE_READONLY, sizeHigh, sizeLow, nullptr) : nullptr;
    if (!mapping) {
        diagErr("Problem creating mapping to file %s\n", path);
        CloseHandle(file);
        return;
    }
    // 4. The record and one view of everything.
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
