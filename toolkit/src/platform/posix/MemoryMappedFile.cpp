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
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tavo {

struct MemoryMappedFile::Record
{
    int file = -1; // closed once the bytes are read
    std::uint32_t sizeHigh = 0;
    std::uint32_t sizeLow = 0;
    void* view = nullptr; // the bytes: anonymous memory of our own
};

namespace {

// Reads bytes [from, to) of `file`; false on an error or when the file ends sooner
// (it was shortened meanwhile).
bool readRange(int file, unsigned char* bytes, off_t from, off_t to)
{
    while (from < to) {
        ssize_t const n = ::pread(file, bytes + from, std::size_t(to - from), from);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        from += off_t(n);
    }
    return true;
}

// Reads the whole file into `bytes` (size bytes of zero-filled memory). Only the
// parts that hold data are read: holes of a sparse file stay untouched zero pages,
// so a large sparse file costs neither time nor memory. The size is checked again
// at the end: a file shortened during the read is a failure, never a copy with
// zeros where its end was.
bool readWhole(int file, unsigned char* bytes, off_t size)
{
    off_t at = 0;
    while (at < size) {
        off_t data = ::lseek(file, at, SEEK_DATA);
        if (data < 0 && errno == ENXIO)
            break; // nothing but a hole from here
        if (data < 0)
            data = at; // no hole support: read it all
        if (data >= size)
            break;
        off_t hole = ::lseek(file, data, SEEK_HOLE);
        if (hole < 0 || hole > size)
            hole = size;
        if (!readRange(file, bytes, data, hole))
            return false;
        at = hole;
    }
    struct stat after;
    return ::fstat(file, &after) == 0 && after.st_size == size;
}

} // namespace

void MemoryMappedFile::fail(Failure failure, char const* reason)
{
    m_failure = failure;
    m_failureReason = reason;
}

MemoryMappedFile::MemoryMappedFile(char const* path)
{
    // Non-blocking: opening a FIFO with no writer would otherwise wait forever.
    int const file = path ? ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY) : -1;
    if (file < 0) {
        fail(Failure::NotOpened, path ? std::strerror(errno) : "no path given");
        diagErr("Problem openning file %s\n", path);
        return;
    }
    struct stat info;
    void* bytes = MAP_FAILED;
    std::size_t size = 0;
    char const* reason = nullptr;
    if (::fstat(file, &info) != 0)
        reason = std::strerror(errno);
    else if (!S_ISREG(info.st_mode))
        reason = "not a regular file that can be mapped";
    else if (info.st_size == 0)
        reason = "the file is empty";
    else if (std::uint64_t(info.st_size) > std::uint64_t(PTRDIFF_MAX))
        reason = "the file is too large to map";
    if (!reason) {
        size = std::size_t(info.st_size);
        // Anonymous memory: zero-filled, and only the pages written are ever backed.
        // Nothing is reserved for the pages that stay zero (the holes of a sparse file).
        bytes = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (bytes == MAP_FAILED) {
            reason = std::strerror(errno);
        } else if (!readWhole(file, static_cast<unsigned char*>(bytes), info.st_size)) {
            reason = "the file could not be read whole";
            ::munmap(bytes, size);
            bytes = MAP_FAILED;
        }
    }
    ::close(file);
    if (bytes == MAP_FAILED) {
        fail(Failure::NotMapped, reason);
        diagErr("Problem creating mapping to file %s\n", path);
        return;
    }
    ::mprotect(bytes, size, PROT_READ); // read-only, as a mapping of the file would be
    m_record = new Record{-1, std::uint32_t(std::uint64_t(size) >> 32), std::uint32_t(size), bytes};
}

MemoryMappedFile::~MemoryMappedFile()
{
    if (!m_record)
        return;
    ::munmap(m_record->view, std::size_t(size()));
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
