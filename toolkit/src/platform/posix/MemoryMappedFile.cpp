// POSIX file mapping: open + fstat + mmap of the whole file, read-only.
#include "foundation/MemoryMappedFile.h"
#include "foundation/Diagnostics.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tavo {

struct MemoryMappedFile::Record
{
    int file = -1;
    std::uint32_t sizeHigh = 0;
    std::uint32_t sizeLow = 0;
    void* view = nullptr; // POSIX has no separate mapping object: the view is the mapping
};

MemoryMappedFile::MemoryMappedFile(char const* path)
{
    int const file = ::open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        diagErr("Problem openning file %s\n", path);
        return;
    }
    struct stat info;
    void* view = MAP_FAILED;
    if (::fstat(file, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
        view = ::mmap(nullptr, std::size_t(info.st_size), PROT_READ, MAP_PRIVATE, file, 0);
    if (view == MAP_FAILED) {
        diagErr("Problem creating mapping to file %s\n", path);
        ::close(file);
        return;
    }
    auto const size = std::uint64_t(info.st_size);
    m_record = new Record{file, std::uint32_t(size >> 32), std::uint32_t(size), view};
}

MemoryMappedFile::~MemoryMappedFile()
{
    if (!m_record)
        return;
    ::munmap(m_record->view, std::size_t(size()));
    ::close(m_record->file);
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
