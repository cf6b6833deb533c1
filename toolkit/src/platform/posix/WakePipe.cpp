/*
 * Turns a wake() from any thread into a byte in a pipe, which drain() reads away again.
 */
#include "platform/posix/WakePipe.h"

#include "foundation/Diagnostics.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Tavo::posix {

WakePipe::WakePipe()
{
    int ends[2] = {-1, -1};
    if (pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) {
        diagErr("no pipe for waking the event loop (%s)\n", std::strerror(errno));
        return;
    }
    m_read = ends[0];
    m_write = ends[1];
}

WakePipe::~WakePipe()
{
    if (m_read >= 0)
        close(m_read);
    if (m_write >= 0)
        close(m_write);
}

void WakePipe::wake()
{
    if (m_write < 0)
        return;
    char const byte = 1;
    // Only an interrupted write is tried again; any other failure ends the loop.
    while (write(m_write, &byte, 1) < 0 && errno == EINTR) {
    }
}

void WakePipe::drain()
{
    char bytes[64];
    // Several wake-ups fold into one: the loop reads until the pipe is empty.
    while (read(m_read, bytes, sizeof bytes) > 0) {
    }
}

} // namespace Tavo::posix
