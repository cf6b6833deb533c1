#pragma once
// ToplevelWindow: an xdg_toplevel, the wayland backend's surface under a WindowCore
// (widgets/WindowCore.h). It presents the back buffer through shared-memory buffers
// it takes turns with (each brought up to date with what changed since it was last
// shown, only the changed rectangle sent as damage), paced by frame callbacks; follows
// the compositor's configure events (size, fullscreen) and close requests (which the
// program may refuse); sets the title, the size limits and a dialog's parent (the
// compositor places it: a client cannot); and turns the pointer and keys the backend routes to it
// into the core's input calls.
//
// Decorations: the compositor's own where it offers them (zxdg_decoration_manager_v1
// in server-side mode), else a title bar drawn here in a subsurface above the client
// area, with the title and a close box; dragging it moves the window.

#include "platform/WindowBackend.h"
#include "platform/wayland/Connection.h"
#include "platform/wayland/EglContext.h"
#include "platform/wayland/ShmBuffer.h"
#include "widgets/WindowCore.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct xdg_surface;
struct xdg_toplevel;
struct zxdg_toplevel_decoration_v1;

namespace Tavo::wayland {

class ToplevelWindow final : public NativeSurface
{
public:
    ToplevelWindow(Connection& connection, WindowCore& core, SurfaceRequest const& request);
    ~ToplevelWindow() override;

    ToplevelWindow(ToplevelWindow const&) = delete;
    ToplevelWindow& operator=(ToplevelWindow const&) = delete;

    // No surface, or an OpenGL window without its context.
    bool isFailed() const { return m_surface == nullptr || m_failed; }
    WindowCore& core() const { return m_core; }
    wl_surface* surface() const { return m_surface; }
    wl_surface* titleSurface() const { return m_titleSurface; }
    wl_surface* borderSurface() const { return m_borderSurface; }

    // --- input the backend routes here (surface-local logical coordinates) ---------
    void pointerMotion(wl_surface* surface, double x, double y);
    void pointerButton(std::uint32_t button, bool pressed, std::uint32_t serial);
    void pointerLeft();
    void wheelNotches(int notches); // positive: turned away from the user
    void key(int keysym, bool released, std::string const& text, int modifiers);

    // --- NativeSurface --------------------------------------------------------------
    std::uint32_t* allocateBuffer(BackBufferLayout const& layout) override;
    void releaseBuffer() override;
    void setTitle(char const* utf8) override;
    void setLimits(WindowLimits const& limits) override;
    void setClientSize(int width, int height) override;
    void show() override;
    bool canPresent() const override { return m_configured && !m_destroyed; }
    // A frame was committed and the compositor has not yet asked for the next.
    bool isPresentPending() const override { return m_framePending; }
    void present(Rectangle const& rect) override;
    Clipboard* clipboard() override;
    void makeCurrent() override;
    void swapBuffers() override;
    void setViewport(int width, int height) override;
    void destroy() override;

    // --- protocol events --------------------------------------------------------------
    void toplevelConfigure(int width, int height, bool fullscreen, bool maximized);
    void surfaceConfigure(std::uint32_t serial);
    void frameDone();
    void decorationMode(bool serverSide);

private:
    int titleHeight() const; // logical units; 0 without a title bar of ours
    void applyLimits();
    void updateGeometry();
    void drawTitleBar();
    void drawBorder();
    ShmBuffer* freeBuffer();

    Connection& m_connection;
    WindowCore& m_core;
    wl_surface* m_surface = nullptr;
    xdg_surface* m_xdgSurface = nullptr;
    xdg_toplevel* m_toplevel = nullptr;
    zxdg_toplevel_decoration_v1* m_decoration = nullptr;
    wl_callback* m_frameCallback = nullptr;

    // Our own title bar.
    wl_surface* m_titleSurface = nullptr;
    wl_subsurface* m_titleSubsurface = nullptr;
    std::vector<std::unique_ptr<ShmBuffer>> m_titleBuffers;
    wl_surface* m_borderSurface = nullptr;
    wl_subsurface* m_borderSubsurface = nullptr;
    std::vector<std::unique_ptr<ShmBuffer>> m_borderBuffers;
    double m_borderPointerX = 0;
    double m_borderPointerY = 0;
    bool m_serverDecorations = false;
    bool m_fullscreen = false;
    std::string m_title;
    WindowLimits m_limits;
    int m_limitsTitle = 0; // the title bar height the limits were given with
    double m_titlePointerX = 0;

    // The back buffer the core draws into, and the buffers shown from it.
    std::unique_ptr<std::uint32_t[]> m_pixels;
    BackBufferLayout m_layout{0, 0, 0, 0};
    std::vector<std::unique_ptr<ShmBuffer>> m_buffers;
    ShmBuffer* m_shown = nullptr; // the buffer last attached

    int m_pendingWidth = 0; // logical, from the latest toplevel configure
    int m_pendingHeight = 0;
    bool m_pendingFullscreen = false;
    bool m_pendingMaximized = false;
    int m_buttons = 0;
    double m_pointerX = 0;
    double m_pointerY = 0;
    bool m_shownOnce = false;
    bool m_configured = false;
    bool m_framePending = false;
    bool m_destroyed = false;
    bool m_failed = false;
    std::unique_ptr<EglContext> m_gl;
};

} // namespace Tavo::wayland
