#pragma once
// WakePipe: a pipe whose read end a backend's poll() watches beside its connection, so
// that another thread can wake the loop (WindowBackend::wake). Non-blocking both ways:
// a full pipe has a wake-up in it already, and draining stops when it is empty.

namespace Tavo::posix {

class WakePipe
{
public:
    // Opens the pipe; without one (an error on standard error) wake() does nothing
    // and readEnd() is -1.
    WakePipe();
    ~WakePipe();
    WakePipe(WakePipe const&) = delete;
    WakePipe& operator=(WakePipe const&) = delete;

    int readEnd() const { return m_read; }
    // From any thread.
    void wake();
    // After poll() found the read end readable.
    void drain();

private:
    int m_read = -1;
    int m_write = -1;
};

} // namespace Tavo::posix
