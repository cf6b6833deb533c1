#pragma once
// MemoryMappedFile: read-only access to a whole file as one block of memory.
// The bytes are not zero-terminated; pass size() along with data().

#include <cstdint>
#include <string>

namespace Tavo {

class MemoryMappedFile
{
public:
    // Opens and maps `path`. On failure prints "Problem openning file <path>" (cannot
    // open) or "Problem creating mapping to file <path>" (cannot map; an empty file is
    // such a case) on standard error, and stays unopened. Anything but a regular file
    // (a FIFO, a device, a directory) is refused with the second message, without
    // waiting for it; so is a file that ends before its size while it is read. The
    // bytes handed out never change or vanish, whatever happens to the file later.
    explicit MemoryMappedFile(char const* path);
    ~MemoryMappedFile();

    MemoryMappedFile(MemoryMappedFile const&) = delete;
    MemoryMappedFile& operator=(MemoryMappedFile const&) = delete;

    // The mapped bytes, or null when the file is not open.
    void const* data() const;
    // The file size, or 0 when the file is not open.
    std::uint64_t size() const;

    // Why a file is not open, for a caller that says more than the printed line:
    // which of the two lines was printed, and the reason in words ("No such file or
    // directory", "the file is empty", "not a regular file that can be mapped", ...).
    enum class Failure { None, NotOpened, NotMapped };
    Failure failure() const { return m_failure; }
    std::string const& failureReason() const { return m_failureReason; }

    struct Record; // the platform's handles, size and view

private:
    void fail(Failure failure, char const* reason);

    Record* m_record = nullptr;
    Failure m_failure = Failure::None;
    std::string m_failureReason;
};

} // namespace Tavo
