#pragma once
// A window's back buffer as an XImage: in MIT-SHM shared memory when the server
// offers it (the server reads the pixels in place), else in ordinary memory copied
// into the request. The layout is the toolkit's back buffer convention: one pixel
// larger than the client area, a power-of-two stride and number of rows.

#include "paint/TargetBuffer.h"
#include "platform/x11/Connection.h"
#include "widgets/BackBuffer.h"
#include "widgets/Rectangle.h"

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

namespace Tavo::x11 {

class FrameBuffer
{
public:
    explicit FrameBuffer(Connection& connection) : m_connection(connection) {}
    ~FrameBuffer() { release(); }

    FrameBuffer(FrameBuffer const&) = delete;
    FrameBuffer& operator=(FrameBuffer const&) = delete;

    // A new zero-filled buffer of `layout` (backBufferLayout). False when no memory
    // could be had: the buffer is then empty (0 x 0, no pixels).
    bool allocate(BackBufferLayout const& layout);
    void release();

    TargetBuffer const& target() const { return m_target; }
    bool isShared() const { return m_shared; }
    // The segment a completion event names, 0 for a plain image.
    ShmSeg segment() const { return m_shared ? m_shmInfo.shmseg : 0; }

    // Copies a rectangle of the buffer to the same place in `drawable`. With shared
    // memory the server reads the pixels later: the caller must not draw into the
    // buffer before the completion event for this segment has arrived.
    void present(Drawable drawable, GC gc, Rectangle const& rect);

private:
    bool allocateShared(BackBufferLayout const& layout);
    bool allocatePlain(BackBufferLayout const& layout);

    Connection& m_connection;
    XImage* m_image = nullptr;
    XShmSegmentInfo m_shmInfo{};
    bool m_shared = false;
    BackBuffer m_plain;
    TargetBuffer m_target{nullptr, 0, 0, 0, 32};
};

} // namespace Tavo::x11
