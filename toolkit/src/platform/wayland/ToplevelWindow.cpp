/*
 * Runs a Wayland toplevel from creation to teardown. The constructor sets up the protocol objects,
 * show() makes a first commit without a buffer, and nothing is presented until surfaceConfigure()
 * has answered the compositor. After that present() copies changed pixels from the back buffer
 * into a free shared-memory buffer and commits it, while an OpenGL window goes through
 * swapBuffers(). Title bar and resize border are subsurfaces, so what is drawn there appears with
 * the main surface's next commit. Sizes from the compositor and pointer positions are logical; the
 * core's size and the buffers are in device pixels.
 */
#include "platform/wayland/ToplevelWindow.h"

#include "platform/wayland/DataClipboard.h"
#include "paint/Painter.h"
#include "widgets/Event.h"

#include "xdg-decoration-unstable-v1-client.h"
#include "xdg-shell-client.h"

#include <linux/input-event-codes.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Tavo::wayland {

namespace {

// The title bar drawn when the compositor draws none, in logical units.
constexpr int TitleBarHeight = 24;
constexpr int CloseBoxSize = 16;
// The border around it all that resizes the window, and how far from a corner a
// press still takes the corner.
constexpr int BorderWidth = 6;
constexpr int CornerReach = 20;
constexpr unsigned TitleBarColour = 0xFFD4D0C8;
constexpr unsigned TitleBarEdge = 0xFF808080;
constexpr unsigned TitleTextColour = 0xFF000000;

xdg_surface_listener const surfaceListener = {
    [](void* data, xdg_surface*, std::uint32_t serial) { static_cast<ToplevelWindow*>(data)->surfaceConfigure(serial); },
};

void toplevelConfigured(void* data, xdg_toplevel*, std::int32_t width, std::int32_t height, wl_array* states)
{
    bool fullscreen = false, maximized = false;
    auto const* state = static_cast<std::uint32_t const*>(states->data);
    // The array's size is in bytes, so dividing by the element size gives the number of states: 8
    // bytes hold two.
    for (std::size_t i = 0; i < states->size / sizeof(std::uint32_t); ++i) {
        fullscreen = fullscreen || state[i] == XDG_TOPLEVEL_STATE_FULLSCREEN;
        maximized = maximized || state[i] == XDG_TOPLEVEL_STATE_MAXIMIZED;
    }
    static_cast<ToplevelWindow*>(data)->toplevelConfigure(width, height, fullscreen, maximized);
}

xdg_toplevel_listener const toplevelListener = {
    &toplevelConfigured,
    [](void* data, xdg_toplevel*) {
        // The core is asked first and may refuse; only its consent closes the window.
        WindowCore& core = static_cast<ToplevelWindow*>(data)->core();
        if (core.closeRequested())
            core.close();
    },
    nullptr,
    nullptr,
};

wl_callback_listener const frameListener = {
    [](void* data, wl_callback*, std::uint32_t) { static_cast<ToplevelWindow*>(data)->frameDone(); },
};

zxdg_toplevel_decoration_v1_listener const decorationListener = {
    [](void* data, zxdg_toplevel_decoration_v1*, std::uint32_t mode) {
        static_cast<ToplevelWindow*>(data)->decorationMode(mode == ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
    },
};

// Pixels for a Painter.
class BufferTarget final : public PaintTargetInterface
{
public:
    BufferTarget(TargetBuffer buffer, float scale) : m_buffer(buffer), m_scale(scale) {}
    // Hands out a pointer to its own member, so the target must outlive the Painter using it.
    TargetBuffer* targetBuffer() override { return &m_buffer; }
    float targetScale() override { return m_scale; }

private:
    TargetBuffer m_buffer;
    float m_scale;
};

// A buffer of width x height among `buffers` that the compositor is not reading, made
// when there is none (at most `most` are kept); buffers of another size go once free.
ShmBuffer* pickBuffer(std::vector<std::unique_ptr<ShmBuffer>>& buffers, wl_shm* shm, int width, int height,
    std::size_t most, bool alpha = false)
{
    // Busy buffers of an old size survive this and still count towards `most`, so right after a
    // resize the limit can be reached with no buffer of the new size. A pointer kept to an idle
    // buffer of another size dangles after this call.
    buffers.erase(std::remove_if(buffers.begin(), buffers.end(),
                      [&](auto const& b) { return !b->isBusy() && (b->width() != width || b->height() != height); }),
        buffers.end());
    for (auto const& b : buffers) {
        if (!b->isBusy() && b->width() == width && b->height() == height)
            return b.get();
    }
    if (buffers.size() >= most)
        return nullptr;
    auto made = std::make_unique<ShmBuffer>(shm, width, height, alpha);
    if (!made->isValid())
        return nullptr;
    buffers.push_back(std::move(made));
    // The vector holds unique_ptrs, so this pointer stays good when later buffers make the vector
    // grow.
    return buffers.back().get();
}

} // namespace

// Builds the objects in the order the protocol asks for: surface, xdg_surface, toplevel, then
// decoration. Nothing is committed here, so the listeners are in place before the first configure
// can be asked for by show(). If the surface cannot be made the rest stays null, and isFailed()
// tells.
ToplevelWindow::ToplevelWindow(Connection& connection, WindowCore& core, SurfaceRequest const& request)
    : m_connection(connection), m_core(core), m_title(request.title ? request.title : "")
{
    m_surface = wl_compositor_create_surface(connection.compositor);
    if (!m_surface)
        return;
    wl_surface_set_user_data(m_surface, this);
    if (connection.scale > 1)
        wl_surface_set_buffer_scale(m_surface, connection.scale);
    m_xdgSurface = xdg_wm_base_get_xdg_surface(connection.wmBase, m_surface);
    xdg_surface_add_listener(m_xdgSurface, &surfaceListener, this);
    m_toplevel = xdg_surface_get_toplevel(m_xdgSurface);
    xdg_toplevel_add_listener(m_toplevel, &toplevelListener, this);
    xdg_toplevel_set_app_id(m_toplevel, "tavo");
    xdg_toplevel_set_title(m_toplevel, m_title.c_str());
    // A dialog is its owner's child toplevel: the compositor keeps it above the owner
    // and may centre it there. A client cannot place its own window under Wayland, so
    // that is as far as "over its parent" goes here.
    if (auto const* const owner = dynamic_cast<ToplevelWindow const*>(request.owner); owner && owner->m_toplevel)
        xdg_toplevel_set_parent(m_toplevel, owner->m_toplevel);
    if (connection.decorations) {
        m_decoration = zxdg_decoration_manager_v1_get_toplevel_decoration(connection.decorations, m_toplevel);
        zxdg_toplevel_decoration_v1_add_listener(m_decoration, &decorationListener, this);
        zxdg_toplevel_decoration_v1_set_mode(m_decoration, ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
    }
    // The context is current before the widget's first size event, which is where a
    // scene sets its OpenGL state up.
    if (request.openGl) {
        m_gl = connection.egl ? EglContext::create(*connection.egl, m_surface, request.width, request.height) : nullptr;
        // An OpenGL window without an EGL display or context counts as failed; there is no
        // fallback to shared memory.
        m_failed = !m_gl;
    }
}

ToplevelWindow::~ToplevelWindow()
{
    destroy();
}

int ToplevelWindow::titleHeight() const
{
    // Zero until surfaceConfigure() has made the title surface, and zero again in fullscreen or
    // once the compositor decorates. Callers use it both as a height and as the test for whether
    // our own frame is visible.
    return m_titleSurface && !m_serverDecorations && !m_fullscreen ? TitleBarHeight : 0;
}

void ToplevelWindow::setTitle(char const* utf8)
{
    m_title = utf8 ? utf8 : "";
    if (m_toplevel)
        xdg_toplevel_set_title(m_toplevel, m_title.c_str());
    // Our title bar shows the new title with the window's next commit, made now.
    if (m_configured && !m_destroyed && titleHeight()) {
        drawTitleBar();
        // The title bar is a synchronized subsurface: its own commit is held back until this
        // commit of the parent.
        wl_surface_commit(m_surface);
    }
}

void ToplevelWindow::setLimits(WindowLimits const& limits)
{
    // Kept because the limits sent depend on the title height, which can change later;
    // surfaceConfigure() then sends them again.
    m_limits = limits;
    applyLimits();
}

void ToplevelWindow::applyLimits()
{
    if (!m_toplevel)
        return;
    WindowLimits const& limits = m_limits;
    int const scale = m_connection.scale;
    int const title = titleHeight();
    // Logical units, rounded so that the device-pixel limits hold.
    xdg_toplevel_set_min_size(m_toplevel, (limits.minWidth + scale - 1) / scale, (limits.minHeight + scale - 1) / scale + title);
    // Maximums round down and minimums round up. At scale 2 a minimum width of 401 becomes 201
    // (402 pixels) and a maximum of 801 becomes 400 (800 pixels). Zero means no limit and must
    // stay zero, so the title height is added only to a real maximum.
    xdg_toplevel_set_max_size(m_toplevel, limits.maxWidth > 0 ? limits.maxWidth / scale : 0,
        limits.maxHeight > 0 ? limits.maxHeight / scale + title : 0);
}

void ToplevelWindow::setClientSize(int, int)
{
    // The client decides its size on Wayland: the next frame shows the new one.
    if (m_configured)
        updateGeometry();
}

void ToplevelWindow::show()
{
    // Only the first call does anything.
    if (!m_surface || m_shownOnce)
        return;
    m_shownOnce = true;
    // The first commit has no buffer: the compositor answers with a configure.
    wl_surface_commit(m_surface);
    wl_display_flush(m_connection.display);
}

std::uint32_t* ToplevelWindow::allocateBuffer(BackBufferLayout const& layout)
{
    // The trailing () zeroes the pixels, and nothrow turns a failed allocation into null, which is
    // returned to the caller. The layout is zeroed along with it so that the two agree.
    m_pixels.reset(new (std::nothrow) std::uint32_t[layout.bytes() / 4]());
    m_layout = m_pixels ? layout : BackBufferLayout{0, 0, 0, 0};
    return m_pixels.get();
}

void ToplevelWindow::releaseBuffer()
{
    m_pixels.reset();
    m_layout = {0, 0, 0, 0};
}

// --- configure ----------------------------------------------------------------------

void ToplevelWindow::toplevelConfigure(int width, int height, bool fullscreen, bool maximized)
{
    // Only stored: the xdg_surface configure that follows ends the sequence, and
    // surfaceConfigure() applies the values together.
    m_pendingWidth = width;
    m_pendingHeight = height;
    m_pendingFullscreen = fullscreen;
    m_pendingMaximized = maximized;
}

void ToplevelWindow::decorationMode(bool serverSide)
{
    m_serverDecorations = serverSide;
}

void ToplevelWindow::surfaceConfigure(std::uint32_t serial)
{
    if (m_destroyed)
        return;
    // The acknowledgement must precede the commit that answers this configure, so it comes before
    // anything below that may commit.
    xdg_surface_ack_configure(m_xdgSurface, serial);
    // Set before titleHeight() is used below, which depends on it.
    m_fullscreen = m_pendingFullscreen;
    // The compositor draws no title bar: ours, in a subsurface.
    if (!m_serverDecorations && !m_titleSurface && m_connection.subcompositor) {
        // Made once and kept until destroy(). If the compositor later decorates, or the window
        // goes fullscreen, the surfaces are hidden by attaching no buffer rather than destroyed.
        m_titleSurface = wl_compositor_create_surface(m_connection.compositor);
        wl_surface_set_user_data(m_titleSurface, this);
        if (m_connection.scale > 1)
            wl_surface_set_buffer_scale(m_titleSurface, m_connection.scale);
        m_titleSubsurface = wl_subcompositor_get_subsurface(m_connection.subcompositor, m_titleSurface, m_surface);
        m_borderSurface = wl_compositor_create_surface(m_connection.compositor);
        wl_surface_set_user_data(m_borderSurface, this);
        if (m_connection.scale > 1)
            wl_surface_set_buffer_scale(m_borderSurface, m_connection.scale);
        m_borderSubsurface = wl_subcompositor_get_subsurface(m_connection.subcompositor, m_borderSurface, m_surface);
        // Below the window's own surface, so the border gets the pointer only where it sticks out
        // from under the client area and the title bar.
        wl_subsurface_place_below(m_borderSubsurface, m_surface);
    }
    int const scale = m_connection.scale;
    // A zero width or height leaves the size to the client, so the core keeps the one it has.
    if (m_pendingWidth > 0 && m_pendingHeight > 0) {
        // A fullscreen or maximized window takes the size it is given (it must not be
        // larger); otherwise the compositor proposes, and the size limits hold
        // whatever it proposes (not every compositor keeps to the limits it was
        // given).
        bool const exact = m_pendingFullscreen || m_pendingMaximized;
        // With a minimum of 300 and no maximum, a proposed 200 becomes 300, but stays 200 when
        // maximized. The minimum is applied last and wins over a smaller maximum.
        auto const within = [exact](int size, int least, int most) {
            return exact ? size : std::max(least, most > 0 ? std::min(size, most) : size);
        };
        int const width = within(m_pendingWidth * scale, m_limits.minWidth, m_limits.maxWidth);
        // The compositor's height includes our title bar, which is taken off before scaling: 424
        // logical at scale 2 gives (424 - 24) * 2 = 800 pixels. The floor of 1 covers a height no
        // larger than the title bar.
        int const height
            = within(std::max(1, m_pendingHeight - titleHeight()) * scale, m_limits.minHeight, m_limits.maxHeight);
        if (width != m_core.deviceWidth() || height != m_core.deviceHeight())
            m_core.resized(width, height);
    }
    bool const first = !m_configured;
    m_configured = true;
    // The core's resize handling may have destroyed the window, and the protocol objects used
    // below would be gone.
    if (m_destroyed)
        return;
    // The limits count our title bar in, known from now on (they apply with the
    // next commit).
    if (first || titleHeight() != m_limitsTitle) {
        m_limitsTitle = titleHeight();
        applyLimits();
    }
    updateGeometry();
    drawTitleBar();
    // The first configure exposes the whole window so that a first frame gets drawn. Later, a
    // dirty core is left to commit with its own frame; otherwise the commit is made here, since
    // the acknowledged state, geometry and subsurface changes take effect only with one.
    if (first)
        m_core.expose({0, 0, m_core.deviceWidth(), m_core.deviceHeight()});
    else if (!m_core.isDirty())
        wl_surface_commit(m_surface);
}

void ToplevelWindow::updateGeometry()
{
    int const scale = m_connection.scale;
    int const title = titleHeight();
    // The origin is the client area's top left corner, so the title bar lies at negative y. An 800
    // x 600 pixel client at scale 2 with a 24-unit title gives (0, -24, 400, 324). The resize
    // border is left out, so the compositor does not count it as part of the window.
    xdg_surface_set_window_geometry(m_xdgSurface, 0, -title, m_core.deviceWidth() / scale,
        m_core.deviceHeight() / scale + title);
}

void ToplevelWindow::drawBorder()
{
    if (!m_borderSurface)
        return;
    if (!titleHeight()) {
        // Attaching a null buffer and committing unmaps the subsurface.
        wl_surface_attach(m_borderSurface, nullptr, 0, 0);
        wl_surface_commit(m_borderSurface);
        return;
    }
    int const scale = m_connection.scale;
    // The border surrounds client area and title bar together: 800 x 600 pixels at scale 1 need
    // 812 x 636, placed at (-6, -30).
    int const width = std::max(1, m_core.deviceWidth()) + 2 * BorderWidth * scale;
    int const height = std::max(1, m_core.deviceHeight()) + (TitleBarHeight + 2 * BorderWidth) * scale;
    // Nothing is ever painted into these buffers: new memory is zero, which is transparent in the
    // alpha format asked for here. With both in use the border keeps its previous buffer.
    ShmBuffer* const buffer = pickBuffer(m_borderBuffers, m_connection.shm, width, height, 2, true);
    if (!buffer)
        return;
    // Transparent: it only takes the pointer.
    wl_subsurface_set_position(m_borderSubsurface, -BorderWidth, -TitleBarHeight - BorderWidth);
    wl_surface_attach(m_borderSurface, buffer->buffer(), 0, 0);
    wl_surface_damage_buffer(m_borderSurface, 0, 0, width, height);
    wl_surface_commit(m_borderSurface);
    buffer->setBusy();
}

void ToplevelWindow::drawTitleBar()
{
    // The border goes first, ahead of the early returns, so it is updated or hidden on every call.
    drawBorder();
    if (!m_titleSurface)
        return;
    int const scale = m_connection.scale;
    if (!titleHeight()) {
        wl_surface_attach(m_titleSurface, nullptr, 0, 0);
        wl_surface_commit(m_titleSurface);
        return;
    }
    int const width = std::max(1, m_core.deviceWidth());
    int const height = TitleBarHeight * scale;
    // If all three are still being read, the old title bar stays up until the next call.
    ShmBuffer* const buffer = pickBuffer(m_titleBuffers, m_connection.shm, width, height, 3);
    if (!buffer)
        return;
    BufferTarget target(buffer->target(), float(scale));
    {
        // The painter lives in its own scope, so it is gone before the buffer is handed to the
        // compositor. It draws in logical units; the target supplies the scale.
        Painter painter(&target);
        int const logicalWidth = width / scale;
        painter.setBrush(TitleBarColour);
        painter.drawRectangle(0, 0, logicalWidth, TitleBarHeight, false);
        painter.setBrush(TitleBarEdge);
        painter.drawRectangle(0, TitleBarHeight - 1, logicalWidth, 1, false);
        painter.setPen(TitleTextColour);
        int const lineHeight = painter.textExtents(m_title.c_str()).height;
        painter.drawText(8, (TitleBarHeight - lineHeight) / 2, m_title.c_str());
        // The close box at the right end.
        int const boxX = logicalWidth - CloseBoxSize - 4;
        // For a window 400 units wide the box covers x from 380 up to 396 and y from 4 up to 20.
        // pointerButton() tests a press against the same horizontal range, so the two must change
        // together.
        int const boxY = (TitleBarHeight - CloseBoxSize) / 2;
        painter.setBrush(TitleBarEdge);
        painter.drawRectangle(boxX, boxY, CloseBoxSize, CloseBoxSize, false);
        painter.setBrush(TitleBarColour);
        painter.drawRectangle(boxX + 1, boxY + 1, CloseBoxSize - 2, CloseBoxSize - 2, false);
        painter.drawLine(boxX + 4, boxY + 4, boxX + CloseBoxSize - 5, boxY + CloseBoxSize - 5);
        painter.drawLine(boxX + CloseBoxSize - 5, boxY + 4, boxX + 4, boxY + CloseBoxSize - 5);
    }
    wl_subsurface_set_position(m_titleSubsurface, 0, -TitleBarHeight);
    wl_surface_attach(m_titleSurface, buffer->buffer(), 0, 0);
    wl_surface_damage_buffer(m_titleSurface, 0, 0, width, height);
    wl_surface_commit(m_titleSurface);
    // From the commit on the memory belongs to the compositor; the release event clears the flag.
    buffer->setBusy();
}

// --- presenting ----------------------------------------------------------------------

ShmBuffer* ToplevelWindow::freeBuffer()
{
    int const width = m_core.deviceWidth();
    int const height = m_core.deviceHeight();
    // Must come before pickBuffer(), which may delete a buffer of another size and leave m_shown
    // dangling. A null m_shown also tells present() that there is no frame to compare with.
    if (m_shown && (m_shown->width() != width || m_shown->height() != height))
        m_shown = nullptr;
    return pickBuffer(m_buffers, m_connection.shm, width, height, 4);
}

void ToplevelWindow::present(Rectangle const& requested)
{
    // Attaching a buffer before the first configure is acknowledged is a protocol error.
    if (m_destroyed || !m_configured || !m_pixels)
        return;
    int const width = m_core.deviceWidth();
    int const height = m_core.deviceHeight();
    TargetBuffer const back{m_pixels.get(), m_layout.stride, width, height, 32};
    // Clips the request to the window, since the comparison and the copy below do no bounds checks
    // of their own.
    int const left = std::max(0, requested.x), top = std::max(0, requested.y);
    int const right = std::min(width, requested.x + requested.width);
    int const bottom = std::min(height, requested.y + requested.height);
    if (right <= left || bottom <= top)
        return;
    Rectangle const rect{left, top, right - left, bottom - top};

    ShmBuffer* const buffer = freeBuffer();
    if (!buffer) {
        // Every buffer is still being read: the rectangle waits for the next frame.
        m_core.expose(rect);
        return;
    }
    // Only what differs from the frame on the screen is damage.
    Rectangle const changed = m_shown ? changedArea(back, m_shown->target(), rect) : rect;
    // Nothing visible changed, so there is no commit and no frame to wait for.
    if (m_shown && changed.width <= 0)
        return;
    // This buffer may be several frames behind, so it also takes what it missed. If it missed {0,
    // 0, 10, 10} and {20, 0, 5, 5} changes now, {0, 0, 25, 10} is copied, while only the second
    // rectangle is reported as damage. The comparison has to come before this copy, because the
    // buffer picked may be m_shown itself.
    copyPixels(back, buffer->target(), unite(buffer->stale, changed));
    buffer->stale = {0, 0, 0, 0};
    // The other buffers now lack this change; each collects such areas until its own turn.
    for (auto const& other : m_buffers) {
        if (other.get() != buffer)
            other->stale = unite(other->stale, changed);
    }
    // No shown buffer means a first frame or a new size, so the title bar is redrawn at the
    // current width. It is committed before the parent so that both appear together.
    if (m_titleSurface && titleHeight() && m_shown == nullptr)
        drawTitleBar();
    updateGeometry();
    wl_surface_attach(m_surface, buffer->buffer(), 0, 0);
    wl_surface_damage_buffer(m_surface, changed.x, changed.y, changed.width, changed.height);
    // A callback still waiting is replaced, so that at most one can reach frameDone().
    if (m_frameCallback)
        wl_callback_destroy(m_frameCallback);
    // The frame request belongs to the next commit, so it must be made before it.
    m_frameCallback = wl_surface_frame(m_surface);
    wl_callback_add_listener(m_frameCallback, &frameListener, this);
    wl_surface_commit(m_surface);
    buffer->setBusy();
    m_shown = buffer;
    m_framePending = true;
    wl_display_flush(m_connection.display);
}

void ToplevelWindow::frameDone()
{
    if (m_frameCallback) {
        // A wl_callback fires once, but its proxy remains the client's to destroy.
        wl_callback_destroy(m_frameCallback);
        m_frameCallback = nullptr;
    }
    // isPresentPending() now reports that another frame may be presented.
    m_framePending = false;
}

// --- input ---------------------------------------------------------------------------

void ToplevelWindow::pointerMotion(wl_surface* surface, double x, double y)
{
    if (m_destroyed)
        return;
    if (surface == m_titleSurface) {
        // Only x is kept: the close box test on a press looks at nothing else.
        m_titlePointerX = x;
        return;
    }
    if (surface == m_borderSurface) {
        m_borderPointerX = x;
        m_borderPointerY = y;
        return;
    }
    m_pointerX = x;
    m_pointerY = y;
    int const scale = m_connection.scale;
    // floor rounds down for negative positions too, which occur when a drag leaves the window on
    // the left or top: -0.5 becomes -1, where a plain cast would give 0. At scale 2, 10.75 becomes
    // device pixel 21 before the core converts it to its own units.
    m_core.pointer(m_core.toLogical(int(std::floor(x * scale))), m_core.toLogical(int(std::floor(y * scale))), m_buttons,
        modifiersNow(m_connection));
}

void ToplevelWindow::pointerButton(std::uint32_t button, bool pressed, std::uint32_t serial)
{
    if (m_destroyed)
        return;
    // The event itself names no surface, so the one under the pointer comes from the connection.
    // The second test stops two null pointers from matching. A press in the close box asks to
    // close; elsewhere on the bar it starts a move run by the compositor.
    if (m_connection.pointerSurface == m_titleSurface && m_titleSurface) {
        if (button != BTN_LEFT || !pressed)
            return;
        int const logicalWidth = m_core.deviceWidth() / m_connection.scale;
        if (m_titlePointerX >= logicalWidth - CloseBoxSize - 4 && m_titlePointerX < logicalWidth - 4) {
            if (m_core.closeRequested())
                m_core.close();
        }
        else
            xdg_toplevel_move(m_toplevel, m_connection.seat, serial);
        return;
    }
    if (m_connection.pointerSurface == m_borderSurface && m_borderSurface) {
        if (button != BTN_LEFT || !pressed)
            return;
        int const scale = m_connection.scale;
        // Size of the border surface in logical units, in which the stored pointer position is
        // also given.
        double const width = m_core.deviceWidth() / scale + 2 * BorderWidth;
        double const height = m_core.deviceHeight() / scale + TitleBarHeight + 2 * BorderWidth;
        double const x = m_borderPointerX, y = m_borderPointerY;
        bool const nearLeft = x < CornerReach, nearRight = x >= width - CornerReach;
        bool const nearTop = y < CornerReach, nearBottom = y >= height - CornerReach;
        // A corner reaches further along the edge than the border is thick. For a 412 x 336
        // border, a press at (15, 3) is on the top edge and within 20 of the left, so it resizes
        // top and left; (3, 15) gives the same corner by way of the line for top. At (100, 3) only
        // the top moves.
        bool const left = x < BorderWidth || (nearLeft && (y < BorderWidth || y >= height - BorderWidth));
        bool const right = x >= width - BorderWidth || (nearRight && (y < BorderWidth || y >= height - BorderWidth));
        bool const top = y < BorderWidth || (nearTop && (left || right));
        bool const bottom = y >= height - BorderWidth || (nearBottom && (left || right));
        // The protocol's corner values are the sums of their two edges, so the bits can be
        // combined directly.
        std::uint32_t const edge = (top ? XDG_TOPLEVEL_RESIZE_EDGE_TOP : 0) | (bottom ? XDG_TOPLEVEL_RESIZE_EDGE_BOTTOM : 0)
            | (left ? XDG_TOPLEVEL_RESIZE_EDGE_LEFT : 0) | (right ? XDG_TOPLEVEL_RESIZE_EDGE_RIGHT : 0);
        if (edge)
            xdg_toplevel_resize(m_toplevel, m_connection.seat, serial, edge);
        return;
    }
    int bit = 0;
    if (button == BTN_LEFT)
        bit = LeftButton;
    else if (button == BTN_MIDDLE)
        bit = MiddleButton;
    else if (button == BTN_RIGHT)
        bit = RightButton;
    // Other buttons are not passed on to the core.
    if (!bit)
        return;
    m_buttons = pressed ? m_buttons | bit : m_buttons & ~bit;
    // A button change reaches the core as a pointer event at the last known position, with the new
    // button state.
    pointerMotion(m_surface, m_pointerX, m_pointerY);
}

void ToplevelWindow::pointerLeft()
{
    // Buttons held while the pointer went away are up for the window now: the
    // compositor sends it no release.
    if (m_buttons && !m_destroyed) {
        m_buttons = 0;
        pointerMotion(m_surface, m_pointerX, m_pointerY);
    }
}

void ToplevelWindow::wheelNotches(int notches)
{
    // The core gets one call of 120 per notch, so -3 becomes three calls of -120. m_destroyed is
    // tested again each time because handling a notch may destroy the window.
    for (int i = 0; i < std::abs(notches) && !m_destroyed; ++i)
        m_core.wheel(notches > 0 ? 120 : -120);
}

void ToplevelWindow::key(int keysym, bool released, std::string const& text, int modifiers)
{
    if (!m_destroyed)
        m_core.key(keysym, released, text.c_str(), modifiers);
}

void ToplevelWindow::makeCurrent()
{
    if (m_gl && !m_destroyed)
        m_gl->makeCurrent();
}

void ToplevelWindow::swapBuffers()
{
    if (!m_gl || m_destroyed || !m_configured)
        return;
    // Before the swap, so that the geometry is part of the commit the swap makes.
    updateGeometry();
    // EGL attaches, damages and commits the surface, waiting for the compositor's
    // frame callback of the frame before.
    m_gl->swapBuffers();
}

void ToplevelWindow::setViewport(int width, int height)
{
    if (m_gl && !m_destroyed)
        m_gl->setViewport(width, height);
}

Clipboard* ToplevelWindow::clipboard()
{
    return m_destroyed ? nullptr : m_connection.clipboard.get();
}

// Releases the protocol objects, dependants before what they rest on. It may be called early and
// again by the destructor; the flag makes the second call do nothing. The object itself lives on,
// and methods called later find the flag or null pointers and return.
void ToplevelWindow::destroy()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    // The context goes before its surface.
    m_gl.reset();
    // The connection must not keep routing input to this window; dropping repeatAt ends a pending
    // key repeat as well.
    if (m_connection.pointerFocus == this) {
        m_connection.pointerFocus = nullptr;
        m_connection.pointerSurface = nullptr;
    }
    if (m_connection.keyboardFocus == this) {
        m_connection.keyboardFocus = nullptr;
        m_connection.repeatAt.reset();
    }
    if (m_frameCallback)
        wl_callback_destroy(m_frameCallback);
    m_frameCallback = nullptr;
    m_framePending = false;
    // The protocol demands this order: decoration, toplevel, xdg_surface, and the wl_surface only
    // after them.
    if (m_decoration)
        zxdg_toplevel_decoration_v1_destroy(m_decoration);
    if (m_toplevel)
        xdg_toplevel_destroy(m_toplevel);
    if (m_xdgSurface)
        xdg_surface_destroy(m_xdgSurface);
    if (m_borderSubsurface)
        wl_subsurface_destroy(m_borderSubsurface);
    if (m_borderSurface)
        wl_surface_destroy(m_borderSurface);
    m_borderSubsurface = nullptr;
    m_borderSurface = nullptr;
    m_borderBuffers.clear();
    if (m_titleSubsurface)
        wl_subsurface_destroy(m_titleSubsurface);
    if (m_titleSurface)
        wl_surface_destroy(m_titleSurface);
    if (m_surface)
        wl_surface_destroy(m_surface);
    m_decoration = nullptr;
    m_toplevel = nullptr;
    m_xdgSurface = nullptr;
    m_titleSubsurface = nullptr;
    m_titleSurface = nullptr;
    // m_shown points into m_buffers, so it is cleared with them. The buffers go after the surfaces
    // that had them attached.
    m_shown = nullptr;
    m_buffers.clear();
    m_titleBuffers.clear();
    if (m_surface) {
        // From here isFailed() reports true and show() does nothing. The flush sends the destroy
        // requests now instead of with some later one.
        m_surface = nullptr;
        wl_display_flush(m_connection.display);
    }
}

} // namespace Tavo::wayland
