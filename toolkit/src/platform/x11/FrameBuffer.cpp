#include "platform/x11/FrameBuffer.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <bit>
#include <cstdint>

namespace Tavo::x11 {

namespace {

// Catches the error a request may cause while it is installed (requests are
// synchronised before it is removed). For XShmAttach, which fails when the server
// cannot reach our memory.
class ErrorTrap
{
public:
    explicit ErrorTrap(Display* display) : m_display(display)
    {
        s_failed = false;
        m_previous = XSetErrorHandler(&ErrorTrap::handler);
    }
    ~ErrorTrap() { XSetErrorHandler(m_previous); }
    bool failed()
    {
        XSync(m_display, False);
        return s_failed;
    }

private:
    static int handler(Display*, XErrorEvent*)
    {
        s_failed = true;
        return 0;
    }
    static inline bool s_failed = false;
    Display* m_display;
    int (*m_previous)(Display*, XErrorEvent*) = nullptr;
};

int const c_hostByteOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;

} // namespace

bool FrameBuffer::allocate(BackBufferLayout const& layout)
{
    release();
    if (layout.bytes() == 0)
        return false; // too large to describe: the empty buffer release() left
    if (m_connection.shm && allocateShared(layout))
        return true;
    return allocatePlain(layout);
}

bool FrameBuffer::allocateShared(BackBufferLayout const& layout)
{
    Display* const display = m_connection.display;
    // The server reads the pixels as they are: only for a server of our byte order.
    if (ImageByteOrder(display) != c_hostByteOrder)
        return false;

    // The image header, as wide as the stride and as high as the rows.
    XImage* const image = XShmCreateImage(display, m_connection.visual, unsigned(m_connection.depth), ZPixmap,
        nullptr, &m_shmInfo, unsigned(layout.stride / 4), unsigned(layout.rows));
    if (!image)
        return false;
    if (image->bytes_per_line != layout.stride || image->bits_per_pixel != 32) {
        XDestroyImage(image);
        return false;
    }

    // The segment (the kernel fills it with zeros), mapped here.
    m_shmInfo.shmid = shmget(IPC_PRIVATE, layout.bytes(), IPC_CREAT | 0600);
    if (m_shmInfo.shmid < 0) {
        XDestroyImage(image);
        return false;
    }
    void* const address = shmat(m_shmInfo.shmid, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) {
        shmctl(m_shmInfo.shmid, IPC_RMID, nullptr);
        XDestroyImage(image);
        return false;
    }
    m_shmInfo.shmaddr = image->data = static_cast<char*>(address);
    m_shmInfo.readOnly = True;

    // The server attaches it too. A server that cannot (another machine, other
    // permissions) will not manage later: plain images from then on.
    bool attached = false;
    {
        ErrorTrap trap(display);
        attached = XShmAttach(display, &m_shmInfo) && !trap.failed();
    }
    // Marked for removal now, so the segment goes when both sides have detached,
    // however the process ends.
    shmctl(m_shmInfo.shmid, IPC_RMID, nullptr);
    if (!attached) {
        m_connection.shm = false;
        shmdt(address);
        image->data = nullptr;
        XDestroyImage(image);
        m_shmInfo = {};
        return false;
    }

    m_image = image;
    m_shared = true;
    m_target = {static_cast<std::uint32_t*>(address), layout.stride, layout.width, layout.height, 32};
    return true;
}

bool FrameBuffer::allocatePlain(BackBufferLayout const& layout)
{
    if (m_plain.allocate(layout)) {
        TargetBuffer const& pixels = m_plain.target();
        m_image = XCreateImage(m_connection.display, m_connection.visual, unsigned(m_connection.depth), ZPixmap, 0,
            reinterpret_cast<char*>(pixels.pixels), unsigned(layout.stride / 4), unsigned(layout.rows), 32,
            layout.stride);
        if (m_image) {
            // Our pixels are host-order words; Xlib converts for a server that differs.
            m_image->byte_order = c_hostByteOrder;
            m_target = pixels;
            return true;
        }
    }
    m_plain = BackBuffer();
    m_target = {nullptr, 0, 0, 0, 32};
    return false;
}

void FrameBuffer::release()
{
    if (m_image) {
        // The pixels are ours (shared segment or BackBuffer), not Xlib's to free.
        m_image->data = nullptr;
        XDestroyImage(m_image);
        m_image = nullptr;
    }
    if (m_shared) {
        // Requests are handled in order: a put still queued is done before the detach.
        XShmDetach(m_connection.display, &m_shmInfo);
        shmdt(m_shmInfo.shmaddr);
        m_shmInfo = {};
        m_shared = false;
    }
    m_plain = BackBuffer();
    m_target = {nullptr, 0, 0, 0, 32};
}

void FrameBuffer::present(Drawable drawable, GC gc, Rectangle const& rect)
{
    if (!m_image || rect.width <= 0 || rect.height <= 0)
        return;
    if (m_shared)
        XShmPutImage(m_connection.display, drawable, gc, m_image, rect.x, rect.y, rect.x, rect.y,
            unsigned(rect.width), unsigned(rect.height), True);
    else
        XPutImage(m_connection.display, drawable, gc, m_image, rect.x, rect.y, rect.x, rect.y, unsigned(rect.width),
            unsigned(rect.height));
}

} // namespace Tavo::x11
