#pragma once
// The wayland backend of the window core (widgets/WindowCore.h): one connection to
// the compositor, the globals it offers, the seat's pointer and keyboard (through
// libxkbcommon), and the loop's side - reading events without waiting, sleeping in
// poll() until the connection, a clipboard transfer or a key repeat needs the loop.
//
// Needed from the compositor: wl_compositor, wl_shm and xdg_wm_base. Used where
// offered: wl_subcompositor (the title bar drawn here), zxdg_decoration_manager_v1
// (the compositor's own title bar instead), wl_seat, wl_data_device_manager,
// zwp_primary_selection_device_manager_v1, wl_output's scale (the largest output's,
// for every window). Not supported: fractional scales (wp_fractional_scale_v1), a
// window moving to an output of another scale, touch, tablets, input methods (their
// pre-edit; composed characters come from libxkbcommon's compose tables where the
// tree edits text, as on X11). OpenGL windows draw through EGL (EglContext.h).

#include "platform/WindowBackend.h"
#include "platform/posix/WakePipe.h"

#include <wayland-client.h>
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct xdg_wm_base;
struct zxdg_decoration_manager_v1;
struct zwp_primary_selection_device_manager_v1;
struct wl_cursor_theme;

namespace Tavo {
class WindowSystem;
}

namespace Tavo::wayland {

class ToplevelWindow;
class DataClipboard;
class EglDisplay;

// A pipe a clipboard transfer arrives through: read until it ends, then handed over.
struct PendingRead
{
    int fd = -1;
    std::string data;
    std::function<void(std::string const&)> done;
};

struct Connection
{
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_compositor* compositor = nullptr;
    wl_subcompositor* subcompositor = nullptr;
    wl_shm* shm = nullptr;
    xdg_wm_base* wmBase = nullptr;
    zxdg_decoration_manager_v1* decorations = nullptr;
    wl_seat* seat = nullptr;
    wl_pointer* pointer = nullptr;
    wl_keyboard* keyboard = nullptr;
    wl_data_device_manager* dataDeviceManager = nullptr;
    zwp_primary_selection_device_manager_v1* primarySelectionManager = nullptr;
    struct Output
    {
        wl_output* output;
        std::uint32_t name;
        int scale;
    };
    std::vector<Output> outputs;

    // The cursor shown over every window.
    wl_cursor_theme* cursorTheme = nullptr;
    wl_surface* cursorSurface = nullptr;

    // The keyboard.
    xkb_context* xkb = nullptr;
    xkb_keymap* keymap = nullptr;
    xkb_state* keyState = nullptr;
    // Composed characters (dead keys, the compose key) from the locale's table, made
    // the first time a tree that edits text takes a key.
    xkb_compose_table* composeTable = nullptr;
    xkb_compose_state* composeState = nullptr;
    bool composeTried = false;
    int repeatRate = 25; // keys a second; 0: keys do not repeat
    int repeatDelay = 600; // ms

    // Where input goes.
    ToplevelWindow* pointerFocus = nullptr;
    wl_surface* pointerSurface = nullptr;
    ToplevelWindow* keyboardFocus = nullptr;
    std::uint32_t pointerEnterSerial = 0;
    // The serial of the latest key or button press: copying and moving need one.
    std::uint32_t inputSerial = 0;

    // The key each held key code reported when it went down (a release reports the
    // same, although Shift may have gone up first); 0 for a key the composition took.
    std::map<std::uint32_t, int> pressedKeys;
    // This pointer frame's wheel motion came in notches; motion not yet a notch.
    bool wheelInNotches = false;
    double wheelMotion = 0;

    // The held key that repeats, and when it next does.
    std::uint32_t repeatCode = 0;
    std::optional<std::chrono::steady_clock::time_point> repeatAt;

    // The clipboard all windows share (one seat, one selection).
    std::unique_ptr<DataClipboard> clipboard;
    std::vector<std::unique_ptr<PendingRead>> reads;

    // EGL, from the first OpenGL window on.
    std::unique_ptr<EglDisplay> egl;

    // Device pixels per logical unit: the largest output scale, 1 when unknown.
    int scale = 1;

    Connection();
    ~Connection();
};

class Backend final : public WindowBackend
{
public:
    // Connects to the compositor WAYLAND_DISPLAY names; false with `why` (one clause)
    // when there is none or it lacks what windows need.
    bool connect(std::string& why);

    Connection connection;
    WindowSystem* system = nullptr;

    std::unique_ptr<NativeSurface> create(WindowCore& core, SurfaceRequest const& request) override;
    float scale() const override { return float(connection.scale); }
    void pollEvents() override;
    void waitForEvents(std::optional<std::chrono::steady_clock::time_point> deadline) override;
    void flush() override;
    void wake() override { m_wake.wake(); }
    void* openGlProcAddress(char const* name) override;

private:
    // What wake() writes to; waitForEvents() watches it beside the connection.
    posix::WakePipe m_wake;

    void readTransfers();
    void repeatKeys();
    void checkConnection();
};

// Starts reading a transfer from `fd` (the read end of a pipe, taken over).
void readTransfer(Connection& connection, int fd, std::function<void(std::string const&)> done);

// KeyModifier bits of the keyboard's state now (the pointer's records carry them too).
int modifiersNow(Connection const& connection);

// The window a surface of this backend belongs to, null for others.
ToplevelWindow* windowOf(wl_surface* surface);

} // namespace Tavo::wayland
