// POSIX file "mapping": the whole file read into memory of our own.
//
// A real mapping dies with SIGBUS when another program shortens the file while it is
// mapped, and the readers (XML scanner, image decoders, wave player) walk the bytes
// directly, where no check could catch that. A private copy cannot change under its
// reader; a file that shrinks while it is being read gives a short read, which is
// reported as the mapping failing. The file is opened without blocking and must be
// a regular file: a FIFO, a device or a directory is refused before anything waits
// on it.
#include "foundation/MemoryMappedFile.h"
#include "foundation/Diagnostics.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace Tavo {

struct MemoryMappedFile::Record
{
    int file = -1; // closed once the bytes are read
    std::uint32_t sizeHigh = 0;
    std::uint32_t sizeLow = 0;
    void* view = nullptr; // the bytes, ours to free
};

namespace {

// Reads exactly `size` bytes from the start of `file`; false on an error or when the
// file ends sooner (it was shortened after fstat).
bool readAll(int file, unsigned char* to, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        ssize_t const n = ::pread(file, to + done, size - done, off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += std::size_t(n);
    }
    return true;
}

} // namespace

MemoryMappedFile::MemoryMappedFile(char const* path)
{
    // Non-blocking: opening a FIFO with no writer would otherwise wait forever.
    int const file = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (file < 0) {
        diagErr("Problem openning file %s\n", path);
        return;
    }
    struct stat info;
    unsigned char* bytes = nullptr;
    std::uint64_t size = 0;
    if (::fstat(file, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0
        && std::uint64_t(info.st_size) <= std::uint64_t(PTRDIFF_MAX)) {
        size = std::uint64_t(info.st_size);
        bytes = new (std::nothrow) unsigned char[std::size_t(size)];
        if (bytes && !readAll(file, bytes, std::size_t(size))) {
            delete[] bytes;
            bytes = nullptr;
        }
    }
    ::close(file);
    if (!bytes) {
        diagErr("Problem creating mapping to file %s\n", path);
        return;
    }
    m_record = new Record{-1, std::uint32_t(size >> 32), std::uint32_t(size), bytes};
}

MemoryMappedFile::~MemoryMappedFile()
{
    if (!m_record)
        return;
    delete[] static_cast<unsigned char*>(m_record->view);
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
