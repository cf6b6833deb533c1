/*
 * Runs the toolkit's event loop over a Wayland connection. Backend::connect binds the compositor's
 * globals, and from then on the listeners here turn pointer, keyboard and output events into
 * Connection state and calls on the ToplevelWindow that has the focus. waitForEvents only sleeps;
 * reading and dispatching happen in pollEvents, which then finishes clipboard transfers and sends
 * due key repeats. The held keys, the repeat time and the serials live in the one Connection,
 * which the listeners get as their data pointer.
 */
#include "platform/wayland/Connection.h"

#include "foundation/Diagnostics.h"
#include "platform/wayland/DataClipboard.h"
#include "platform/wayland/EglContext.h"
#include "platform/wayland/ToplevelWindow.h"
#include "widgets/Event.h"
#include "widgets/Focus.h"
#include "widgets/Widget.h"
#include "widgets/WindowCore.h"

#include "primary-selection-unstable-v1-client.h"
#include "xdg-decoration-unstable-v1-client.h"
#include "xdg-shell-client.h"

#include <wayland-cursor.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>

namespace Tavo::wayland {

namespace {

char const* programName()
{
    return program_invocation_short_name && *program_invocation_short_name ? program_invocation_short_name : "tavo";
}

Connection& connectionOf(void* data)
{
    // Each listener that uses its data was registered with the Connection's address, so the
    // Connection must stay where it is while the display is open.
    return *static_cast<Connection*>(data);
}

// --- the window manager's ping ---------------------------------------------------------

xdg_wm_base_listener const wmBaseListener = {
    [](void*, xdg_wm_base* base, std::uint32_t serial) { xdg_wm_base_pong(base, serial); },
};

// --- outputs: their scale --------------------------------------------------------------

void outputScale(void* data, wl_output* output, std::int32_t factor)
{
    // The event names only the proxy, so the matching entry is searched for. connect() later takes
    // the largest of these factors as the connection's scale; the floor of 1 keeps divisions by it
    // valid.
    Connection& c = connectionOf(data);
    for (Connection::Output& o : c.outputs) {
        if (o.output == output)
            o.scale = std::max(1, int(factor));
    }
}

// In the order of the protocol's events: geometry, mode, done, scale, name, description. The last
// two belong to version 4 and cannot arrive, as global() binds outputs at version 2.
wl_output_listener const outputListener = {
    [](void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, char const*,
        char const*, std::int32_t) {},
    [](void*, wl_output*, std::uint32_t, std::int32_t, std::int32_t, std::int32_t) {},
    [](void*, wl_output*) {},
    &outputScale,
    nullptr,
    nullptr,
};

// --- the pointer ---------------------------------------------------------------------------

void setCursor(Connection& c)
{
    if (!c.pointer)
        return;
    // The theme the first time the pointer comes: loading one reads every cursor of
    // it, which a program's start need not wait for.
    if (!c.cursorSurface) {
        // The cursor surface doubles as the mark that loading was tried, so a theme that fails to
        // load is not read again at the next enter. The size is in buffer pixels: the default 24
        // at scale 2 loads 48-pixel images.
        char const* const theme = std::getenv("XCURSOR_THEME");
        char const* const size = std::getenv("XCURSOR_SIZE");
        int const cursorSize = (size && std::atoi(size) > 0 ? std::atoi(size) : 24) * c.scale;
        c.cursorTheme = wl_cursor_theme_load(theme, cursorSize, c.shm);
        c.cursorSurface = wl_compositor_create_surface(c.compositor);
    }
    wl_cursor* const cursor = c.cursorTheme ? wl_cursor_theme_get_cursor(c.cursorTheme, "left_ptr") : nullptr;
    if (!cursor || !c.cursorSurface || cursor->image_count < 1) {
        // A null surface hides the pointer image over our window.
        wl_pointer_set_cursor(c.pointer, c.pointerEnterSerial, nullptr, 0, 0);
        return;
    }
    wl_cursor_image* const image = cursor->images[0];
    wl_surface_set_buffer_scale(c.cursorSurface, c.scale);
    wl_surface_attach(c.cursorSurface, wl_cursor_image_get_buffer(image), 0, 0);
    wl_surface_damage(c.cursorSurface, 0, 0, int(image->width), int(image->height));
    wl_surface_commit(c.cursorSurface);
    // The hotspot is given in surface units while the image counts buffer pixels: a hotspot at 8
    // becomes 4 at scale 2.
    wl_pointer_set_cursor(c.pointer, c.pointerEnterSerial, c.cursorSurface, int(image->hotspot_x) / c.scale,
        int(image->hotspot_y) / c.scale);
}

void pointerEnter(void* data, wl_pointer*, std::uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y)
{
    Connection& c = connectionOf(data);
    // Stored before setCursor() runs, because the compositor ignores a cursor request that does
    // not carry the serial of the latest enter.
    c.pointerEnterSerial = serial;
    c.pointerFocus = windowOf(surface);
    // Motion events name no surface, so the one entered is kept for them. It is only kept along
    // with a window, since a surface that is not a window's has nobody to receive its events.
    c.pointerSurface = c.pointerFocus ? surface : nullptr;
    setCursor(c);
    if (c.pointerFocus)
        c.pointerFocus->pointerMotion(surface, wl_fixed_to_double(x), wl_fixed_to_double(y));
}

void pointerLeave(void* data, wl_pointer*, std::uint32_t, wl_surface*)
{
    Connection& c = connectionOf(data);
    if (c.pointerFocus)
        c.pointerFocus->pointerLeft();
    c.pointerFocus = nullptr;
    c.pointerSurface = nullptr;
}

void pointerMotion(void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y)
{
    Connection& c = connectionOf(data);
    if (c.pointerFocus)
        c.pointerFocus->pointerMotion(c.pointerSurface, wl_fixed_to_double(x), wl_fixed_to_double(y));
}

void pointerButton(void* data, wl_pointer*, std::uint32_t serial, std::uint32_t, std::uint32_t button, std::uint32_t state)
{
    Connection& c = connectionOf(data);
    bool const pressed = state == WL_POINTER_BUTTON_STATE_PRESSED;
    // Only presses count, from here and from keyboardKey alike: inputSerial is the serial of the
    // latest button or key press.
    if (pressed)
        c.inputSerial = serial;
    if (c.pointerFocus)
        c.pointerFocus->pointerButton(button, pressed, serial);
}

// The wheel: notches where the compositor counts them, else ten units of motion to a
// notch (one notch of a wheel mouse on most compositors). Positive motion is towards
// the user.
void pointerAxis(void* data, wl_pointer*, std::uint32_t, std::uint32_t axis, wl_fixed_t value)
{
    Connection& c = connectionOf(data);
    if (axis != WL_POINTER_AXIS_VERTICAL_SCROLL || c.wheelInNotches)
        return;
    // Small motions add up until they make a notch. Two events of 7.5 give 0 and then 1 notch,
    // with 5 units carried over; the cast rounds towards zero, so the other direction behaves the
    // same way.
    c.wheelMotion += wl_fixed_to_double(value);
    int const notches = int(c.wheelMotion / 10.0);
    c.wheelMotion -= notches * 10.0;
    if (notches && c.pointerFocus)
        c.pointerFocus->wheelNotches(-notches);
}

void pointerFrame(void* data, wl_pointer*)
{
    // A frame ends a group of events that belong together. The discrete count comes before the
    // axis event of its group, so the flag has to last exactly until here.
    connectionOf(data).wheelInNotches = false;
}

void pointerAxisDiscrete(void* data, wl_pointer*, std::uint32_t axis, std::int32_t discrete)
{
    Connection& c = connectionOf(data);
    if (axis != WL_POINTER_AXIS_VERTICAL_SCROLL)
        return;
    // Makes pointerAxis skip the motion that describes the same notches, which would otherwise
    // scroll twice. The carried remainder goes too, so it cannot add a stray notch later.
    c.wheelInNotches = true;
    c.wheelMotion = 0;
    if (c.pointerFocus)
        c.pointerFocus->wheelNotches(-discrete);
}

wl_pointer_listener const pointerListener = {
    &pointerEnter,
    &pointerLeave,
    &pointerMotion,
    &pointerButton,
    &pointerAxis,
    &pointerFrame,
    [](void*, wl_pointer*, std::uint32_t) {},                      // axis_source
    [](void*, wl_pointer*, std::uint32_t, std::uint32_t) {},       // axis_stop
    &pointerAxisDiscrete,
    nullptr, // axis_value120 (not bound)
};

// --- the keyboard --------------------------------------------------------------------------

} // namespace

int modifiersNow(Connection const& c)
{
    // Without a keymap there is no state to ask, and no modifier counts as held.
    if (!c.keyState)
        return 0;
    int modifiers = 0;
    // The query gives -1 when the keymap has no modifier of that name, hence the comparison with 0
    // instead of a plain truth test.
    if (xkb_state_mod_name_is_active(c.keyState, XKB_MOD_NAME_SHIFT, XKB_STATE_MODS_EFFECTIVE) > 0)
        modifiers |= ShiftModifier;
    if (xkb_state_mod_name_is_active(c.keyState, XKB_MOD_NAME_CTRL, XKB_STATE_MODS_EFFECTIVE) > 0)
        modifiers |= ControlModifier;
    if (xkb_state_mod_name_is_active(c.keyState, XKB_MOD_NAME_ALT, XKB_STATE_MODS_EFFECTIVE) > 0)
        modifiers |= AltModifier;
    return modifiers;
}

namespace {

// The character a keysym types, as UTF-8; empty for keys that type none (control
// characters included, as on the other builds).
std::string keysymText(xkb_keysym_t keysym)
{
    std::uint32_t const codePoint = xkb_keysym_to_utf32(keysym);
    if (codePoint < 0x20 || codePoint == 0x7F)
        return {};
    char buffer[8] = {};
    int const length = xkb_keysym_to_utf8(keysym, buffer, sizeof buffer);
    // The length includes the terminating null: "a" gives 2 and one byte is kept, "é" gives 3 and
    // two bytes are kept. Anything up to 1 means there is no text.
    return length > 1 ? std::string(buffer, std::size_t(length - 1)) : std::string();
}

// The compose state for a key of the focused window: only trees that edit text
// compose; elsewhere every key arrives exactly as pressed.
xkb_compose_state* composeFor(Connection& c)
{
    Widget* const widget = c.keyboardFocus ? c.keyboardFocus->core().widget() : nullptr;
    if (!widget || !isKeyboardFocusEnabled(*widget))
        return nullptr;
    if (!c.composeTried) {
        // Set before the attempt, so that a locale without a compose table is not looked up again
        // at every key.
        c.composeTried = true;
        char const* locale = std::getenv("LC_ALL");
        // The usual order of precedence for the character type, with an empty variable counting as
        // unset: an empty LC_ALL and LC_CTYPE leave the choice to LANG, and "C" stands in when
        // that is empty too.
        if (!locale || !*locale)
            locale = std::getenv("LC_CTYPE");
        if (!locale || !*locale)
            locale = std::getenv("LANG");
        c.composeTable = xkb_compose_table_new_from_locale(c.xkb, locale && *locale ? locale : "C",
            XKB_COMPOSE_COMPILE_NO_FLAGS);
        if (c.composeTable)
            c.composeState = xkb_compose_state_new(c.composeTable, XKB_COMPOSE_STATE_NO_FLAGS);
    }
    return c.composeState;
}

// A key going down (or repeating) as the toolkit's key event.
void pressKey(Connection& c, std::uint32_t code)
{
    // Shared by keyboardKey for real presses and by repeatKeys for repeats, so a repeated key goes
    // through composition and picks up the current modifiers just as a fresh one does.
    if (!c.keyState)
        return;
    xkb_keysym_t keysym = xkb_state_key_get_one_sym(c.keyState, code);
    std::string text = keysymText(keysym);
    // Modifier keys are ignored by the feed instead of accepted, so a Shift in the middle of a
    // sequence goes on to the window and leaves the sequence as it is. A dead acute followed by e
    // passes through here twice: first composing, then composed as "é".
    if (xkb_compose_state* const compose = composeFor(c);
        compose && xkb_compose_state_feed(compose, keysym) == XKB_COMPOSE_FEED_ACCEPTED) {
        switch (xkb_compose_state_get_status(compose)) {
        case XKB_COMPOSE_COMPOSING:
        case XKB_COMPOSE_CANCELLED:
            // Part of a composed character, or a sequence that makes none: the
            // keys go to the composition, not to the window.
            if (xkb_compose_state_get_status(compose) == XKB_COMPOSE_CANCELLED)
                xkb_compose_state_reset(compose);
            // Zero marks a key the composition swallowed; keyboardKey looks for it to swallow the
            // release as well.
            c.pressedKeys[code] = 0;
            return;
        case XKB_COMPOSE_COMPOSED: {
            char buffer[64] = {};
            int const length = xkb_compose_state_get_utf8(compose, buffer, sizeof buffer);
            // The length returned is that of the whole text, without the null, even when the
            // buffer cut it short. The clamp keeps it to the 63 bytes that can be there and turns
            // an error into empty text.
            text.assign(buffer, std::size_t(std::clamp(length, 0, int(sizeof buffer) - 1)));
            // A sequence may produce a string that has no single keysym; the last key's own keysym
            // then stays.
            if (xkb_keysym_t const composed = xkb_compose_state_get_one_sym(compose); composed != XKB_KEY_NoSymbol)
                keysym = composed;
            // Back to the start, so the next key begins a new sequence.
            xkb_compose_state_reset(compose);
            break;
        }
        case XKB_COMPOSE_NOTHING:
            break;
        }
    }
    // Remembered for the release, which must report the same keysym even if the modifiers have
    // changed by then.
    c.pressedKeys[code] = int(keysym);
    if (c.keyboardFocus)
        c.keyboardFocus->key(int(keysym), false, text, modifiersNow(c));
}

void keyboardKeymap(void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd, std::uint32_t size)
{
    Connection& c = connectionOf(data);
    if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
        // The descriptor is ours once the event arrives, so every path has to close it. The
        // mapping made below stays valid after the close.
        close(fd);
        return;
    }
    void* const text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (text == MAP_FAILED)
        return;
    // The size counts the terminating null, but the parser wants the text alone; strnlen also
    // stays inside the mapping if there is no null.
    xkb_keymap* const keymap = xkb_keymap_new_from_buffer(c.xkb, static_cast<char const*>(text),
        strnlen(static_cast<char const*>(text), size), XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    munmap(text, size);
    // A keymap that does not compile leaves the previous one and its state in use.
    if (!keymap)
        return;
    if (c.keyState)
        xkb_state_unref(c.keyState);
    if (c.keymap)
        xkb_keymap_unref(c.keymap);
    c.keymap = keymap;
    // The new state starts with no modifiers active; the next modifiers event fills them in.
    c.keyState = xkb_state_new(keymap);
}

void keyboardEnter(void* data, wl_keyboard*, std::uint32_t, wl_surface* surface, wl_array*)
{
    connectionOf(data).keyboardFocus = windowOf(surface);
}

void keyboardLeave(void* data, wl_keyboard*, std::uint32_t, wl_surface*)
{
    Connection& c = connectionOf(data);
    c.keyboardFocus = nullptr;
    // repeatKeys moves this time on only while a window has the focus. Left standing, it would
    // soon lie in the past and cut every waitForEvents to a zero timeout.
    c.repeatAt.reset();
}

void keyboardKey(void* data, wl_keyboard*, std::uint32_t serial, std::uint32_t, std::uint32_t key, std::uint32_t state)
{
    Connection& c = connectionOf(data);
    // Wayland numbers keys as the kernel does; XKB's codes are 8 higher.
    std::uint32_t const code = key + 8;
    if (state == WL_KEYBOARD_KEY_STATE_PRESSED) {
        c.inputSerial = serial;
        pressKey(c, code);
        // Modifiers and other keys that do not repeat leave a running repeat alone; a key that
        // does repeat takes over from the one before.
        if (c.repeatRate > 0 && c.keymap && xkb_keymap_key_repeats(c.keymap, code)) {
            c.repeatCode = code;
            c.repeatAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(c.repeatDelay);
        }
        return;
    }
    // Only the repeating key's own release stops the repeat: with a held, then b pressed, letting
    // go of a leaves b repeating.
    if (code == c.repeatCode)
        c.repeatAt.reset();
    auto const held = c.pressedKeys.find(code);
    bool const wasHeld = held != c.pressedKeys.end();
    // Prefer the keysym of the press: Shift+a released Shift first still ends as "A", not "a". A
    // key pressed before the focus came here has no entry and is looked up in the current state.
    int const keysym = wasHeld ? held->second : c.keyState ? int(xkb_state_key_get_one_sym(c.keyState, code)) : 0;
    if (wasHeld)
        c.pressedKeys.erase(held);
    // The release of a key the composition took is not the window's either.
    if (wasHeld && keysym == 0)
        return;
    if (c.keyboardFocus)
        c.keyboardFocus->key(keysym, true, std::string(), modifiersNow(c));
}

void keyboardModifiers(void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed, std::uint32_t latched,
    std::uint32_t locked, std::uint32_t group)
{
    Connection& c = connectionOf(data);
    if (c.keyState)
        xkb_state_update_mask(c.keyState, depressed, latched, locked, 0, 0, group);
}

void keyboardRepeat(void* data, wl_keyboard*, std::int32_t rate, std::int32_t delay)
{
    Connection& c = connectionOf(data);
    // The rate is in repeats per second and the delay in milliseconds. A rate of 0 turns repeating
    // off, including a repeat already under way.
    c.repeatRate = std::max(0, int(rate));
    c.repeatDelay = std::max(0, int(delay));
    if (c.repeatRate == 0)
        c.repeatAt.reset();
}

wl_keyboard_listener const keyboardListener = {
    &keyboardKeymap,
    &keyboardEnter,
    &keyboardLeave,
    &keyboardKey,
    &keyboardModifiers,
    &keyboardRepeat,
};

// --- the seat ------------------------------------------------------------------------------

void seatCapabilities(void* data, wl_seat* seat, std::uint32_t capabilities)
{
    Connection& c = connectionOf(data);
    bool const pointer = capabilities & WL_SEAT_CAPABILITY_POINTER;
    bool const keyboard = capabilities & WL_SEAT_CAPABILITY_KEYBOARD;
    // The event carries the full set of abilities and may come again with the same ones, so a
    // device is fetched only when there is none yet and released only when there is one.
    if (pointer && !c.pointer) {
        c.pointer = wl_seat_get_pointer(seat);
        wl_pointer_add_listener(c.pointer, &pointerListener, &c);
    } else if (!pointer && c.pointer) {
        wl_pointer_release(c.pointer);
        c.pointer = nullptr;
        c.pointerFocus = nullptr;
    }
    if (keyboard && !c.keyboard) {
        c.keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(c.keyboard, &keyboardListener, &c);
    } else if (!keyboard && c.keyboard) {
        wl_keyboard_release(c.keyboard);
        c.keyboard = nullptr;
        // No leave event follows once the device is released, so the focus and the repeat are
        // ended here as keyboardLeave would.
        c.keyboardFocus = nullptr;
        c.repeatAt.reset();
    }
}

wl_seat_listener const seatListener = {
    &seatCapabilities,
    [](void*, wl_seat*, char const*) {},
};

// --- the globals ---------------------------------------------------------------------------

template <typename T>
T* bind(wl_registry* registry, std::uint32_t name, wl_interface const& interface, std::uint32_t offered, std::uint32_t wanted)
{
    // Asking for more than the compositor offers is a protocol error, and asking for more than is
    // wanted would bring events the listeners have no handler for. An offer of 6 with 3 wanted
    // binds 3; an offer of 1 binds 1.
    return static_cast<T*>(wl_registry_bind(registry, name, &interface, std::min(offered, wanted)));
}

void global(void* data, wl_registry* registry, std::uint32_t name, char const* interface, std::uint32_t version)
{
    Connection& c = connectionOf(data);
    // Runs once for each global during connect() and again for those that appear later. Interfaces
    // that match no branch, or are too old for it, are left unbound; connect() checks the three it
    // cannot do without.
    std::string const which = interface;
    if (which == "wl_compositor" && version >= 4) {
        c.compositor = bind<wl_compositor>(registry, name, wl_compositor_interface, version, 4);
    } else if (which == "wl_subcompositor") {
        c.subcompositor = bind<wl_subcompositor>(registry, name, wl_subcompositor_interface, version, 1);
    } else if (which == "wl_shm") {
        c.shm = bind<wl_shm>(registry, name, wl_shm_interface, version, 1);
    } else if (which == "xdg_wm_base") {
        c.wmBase = bind<xdg_wm_base>(registry, name, xdg_wm_base_interface, version, 3);
        xdg_wm_base_add_listener(c.wmBase, &wmBaseListener, &c);
    } else if (which == "zxdg_decoration_manager_v1") {
        c.decorations = bind<zxdg_decoration_manager_v1>(registry, name, zxdg_decoration_manager_v1_interface, version, 1);
    } else if (which == "wl_seat" && !c.seat && version >= 5) {
        c.seat = bind<wl_seat>(registry, name, wl_seat_interface, version, 5);
        wl_seat_add_listener(c.seat, &seatListener, &c);
    } else if (which == "wl_data_device_manager") {
        c.dataDeviceManager = bind<wl_data_device_manager>(registry, name, wl_data_device_manager_interface, version, 3);
    } else if (which == "zwp_primary_selection_device_manager_v1") {
        c.primarySelectionManager = bind<zwp_primary_selection_device_manager_v1>(
            registry, name, zwp_primary_selection_device_manager_v1_interface, version, 1);
    } else if (which == "wl_output" && version >= 2) {
        auto* const output = bind<wl_output>(registry, name, wl_output_interface, version, 2);
        // Scale 1 holds until the output reports its own. The registry name is kept because
        // globalRemoved gets nothing else to go by.
        c.outputs.push_back({output, name, 1});
        wl_output_add_listener(output, &outputListener, &c);
    }
}

void globalRemoved(void* data, wl_registry*, std::uint32_t name)
{
    Connection& c = connectionOf(data);
    for (auto i = c.outputs.begin(); i != c.outputs.end(); ++i) {
        if (i->name == name) {
            wl_output_release(i->output);
            c.outputs.erase(i);
            // The erase invalidates the iterator, so the walk must stop; a name stands for one
            // global only.
            break;
        }
    }
}

wl_registry_listener const registryListener = {&global, &globalRemoved};

} // namespace

ToplevelWindow* windowOf(wl_surface* surface)
{
    // Only the windows' surfaces carry user data (the cursor's has none).
    return surface ? static_cast<ToplevelWindow*>(wl_surface_get_user_data(surface)) : nullptr;
}

void readTransfer(Connection& connection, int fd, std::function<void(std::string const&)> done)
{
    // Takes over the descriptor: readTransfers closes it at the end of the data, or the
    // Connection's destructor does. It must not block, since readTransfers reads until nothing is
    // left and runs on the event loop.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    auto read = std::make_unique<PendingRead>();
    read->fd = fd;
    read->done = std::move(done);
    connection.reads.push_back(std::move(read));
}

Connection::Connection() = default;

Connection::~Connection()
{
    // Transfers still open are dropped without calling their done functions.
    for (auto const& read : reads)
        close(read->fd);
    reads.clear();
    // The clipboard and EGL were built on the display and the globals, so they go before any of
    // those are destroyed.
    clipboard.reset();
    egl.reset();
    // The objects below are made only after the display opened, so without one there is nothing
    // more to free.
    if (!display)
        return;
    if (cursorSurface)
        wl_surface_destroy(cursorSurface);
    if (cursorTheme)
        wl_cursor_theme_destroy(cursorTheme);
    if (pointer)
        wl_pointer_release(pointer);
    if (keyboard)
        wl_keyboard_release(keyboard);
    if (composeState)
        xkb_compose_state_unref(composeState);
    if (composeTable)
        xkb_compose_table_unref(composeTable);
    if (keyState)
        xkb_state_unref(keyState);
    if (keymap)
        xkb_keymap_unref(keymap);
    if (xkb)
        xkb_context_unref(xkb);
    for (Output const& o : outputs)
        wl_output_release(o.output);
    if (primarySelectionManager)
        zwp_primary_selection_device_manager_v1_destroy(primarySelectionManager);
    if (dataDeviceManager)
        wl_data_device_manager_destroy(dataDeviceManager);
    if (seat)
        wl_seat_release(seat);
    if (decorations)
        zxdg_decoration_manager_v1_destroy(decorations);
    if (wmBase)
        xdg_wm_base_destroy(wmBase);
    if (shm)
        wl_shm_destroy(shm);
    if (subcompositor)
        wl_subcompositor_destroy(subcompositor);
    if (compositor)
        wl_compositor_destroy(compositor);
    if (registry)
        wl_registry_destroy(registry);
    // Sends the destroy requests still queued before the connection closes.
    wl_display_flush(display);
    wl_display_disconnect(display);
}

// --- the backend -------------------------------------------------------------------------

bool Backend::connect(std::string& why)
{
    Connection& c = connection;
    // Read only for the message: wl_display_connect(nullptr) looks at the variable itself and
    // falls back to wayland-0.
    char const* const name = std::getenv("WAYLAND_DISPLAY");
    c.display = wl_display_connect(nullptr);
    if (!c.display) {
        why = std::string("cannot connect to the Wayland display \"") + (name ? name : "wayland-0") + "\"";
        return false;
    }
    c.registry = wl_display_get_registry(c.display);
    wl_registry_add_listener(c.registry, &registryListener, &c);
    // The globals, then what they report when bound (output scales, seat abilities).
    wl_display_roundtrip(c.display);
    wl_display_roundtrip(c.display);
    // The rest is optional and stays null when not offered. The message names the first one
    // missing, in this order.
    if (!c.compositor || !c.shm || !c.wmBase) {
        why = std::string("the Wayland compositor offers no ")
            + (!c.compositor ? "wl_compositor (version 4)" : !c.shm ? "wl_shm" : "xdg_wm_base");
        return false;
    }
    // One scale for the whole connection, the largest found: outputs at 1 and 2 give 2.
    for (Connection::Output const& o : c.outputs)
        c.scale = std::max(c.scale, o.scale);
    // keyboardKeymap compiles with this context, so it must exist before the round trip below
    // brings in the keyboard's first events.
    c.xkb = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (c.seat && (c.dataDeviceManager || c.primarySelectionManager))
        c.clipboard = std::make_unique<DataClipboard>(c);
    wl_display_roundtrip(c.display);
    return true;
}

std::unique_ptr<NativeSurface> Backend::create(WindowCore& core, SurfaceRequest const& request)
{
    if (request.openGl) {
        // One EglDisplay serves all OpenGL windows. It is created with the first request, so
        // programs without OpenGL never start EGL.
        if (!connection.egl)
            connection.egl = std::make_unique<EglDisplay>();
        std::string why;
        if (!connection.egl->open(connection.display, why)) {
            diagErr("%s: no OpenGL windows on Wayland: %s; TAVO_PLATFORM=x11 runs this program through X11\n",
                programName(), why.c_str());
            return nullptr;
        }
    }
    auto window = std::make_unique<ToplevelWindow>(connection, core, request);
    if (window->isFailed()) {
        diagErr("%s: the Wayland compositor made no surface\n", programName());
        return nullptr;
    }
    return window;
}

void Backend::checkConnection()
{
    // A display error is permanent, since no later call on this connection can succeed. The
    // process therefore ends here and callers need not handle a failure.
    if (int const error = wl_display_get_error(connection.display)) {
        diagErr("%s: lost the connection to the Wayland compositor (%s)\n", programName(), std::strerror(error));
        std::exit(1);
    }
}

void Backend::pollEvents()
{
    wl_display* const display = connection.display;
    // Preparing to read fails while events are still queued, so they are dispatched first, and
    // again if handlers queue more. Once it succeeds, exactly one read or cancel has to follow.
    while (wl_display_prepare_read(display) != 0)
        wl_display_dispatch_pending(display);
    // Requests made by the handlers go out before looking for answers.
    wl_display_flush(display);
    pollfd fd{wl_display_get_fd(display), POLLIN, 0};
    // The zero timeout keeps this from blocking. An interrupted or failed poll also ends in the
    // cancel, so the preparation is never left open.
    if (poll(&fd, 1, 0) > 0)
        wl_display_read_events(display);
    else
        wl_display_cancel_read(display);
    wl_display_dispatch_pending(display);
    checkConnection();
    // A window closed from outside delivers no event of its own, but what it closed
    // with it (its dialogs) waits for the deferred deletions.
    runDeferredDeletions();
    if (system)
        system->freeClosedWindows();
    readTransfers();
    repeatKeys();
    // Done again because a finished transfer or a repeated key runs window code, which can close
    // windows too.
    if (system)
        system->freeClosedWindows();
}

void Backend::readTransfers()
{
    auto& reads = connection.reads;
    // The index moves only past transfers that are still waiting; erasing one brings the next into
    // its place.
    for (std::size_t i = 0; i < reads.size();) {
        PendingRead& r = *reads[i];
        char buffer[4096];
        ssize_t n;
        while ((n = read(r.fd, buffer, sizeof buffer)) > 0)
            r.data.append(buffer, std::size_t(n));
        // Nothing more for now: the text so far stays in the entry, and waitForEvents watches its
        // descriptor.
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            ++i;
            continue;
        }
        // Ended (or failed: what arrived is the text).
        std::unique_ptr<PendingRead> done = std::move(reads[i]);
        // Taken off the list before the callback runs, because the callback may start another
        // transfer and so change the list.
        reads.erase(reads.begin() + std::ptrdiff_t(i));
        close(done->fd);
        done->done(done->data);
    }
}

void Backend::repeatKeys()
{
    Connection& c = connection;
    auto const now = std::chrono::steady_clock::now();
    // A rate of 25 gives 40000 microseconds; the floor of 1 avoids dividing by zero.
    auto const interval = std::chrono::microseconds(1000000 / std::max(1, c.repeatRate));
    while (c.repeatAt && *c.repeatAt <= now && c.keyboardFocus) {
        // Far behind (the program was busy): one repeat now, the next an interval on.
        *c.repeatAt = *c.repeatAt + interval < now ? now + interval : *c.repeatAt + interval;
        pressKey(c, c.repeatCode);
    }
}

void Backend::waitForEvents(std::optional<std::chrono::steady_clock::time_point> limit)
{
    wl_display* const display = connection.display;
    // Events already read would not wake poll().
    if (wl_display_prepare_read(display) != 0)
        return;
    wl_display_flush(display);
    // A due key repeat must end the sleep as well, so the earlier of the two times counts.
    if (connection.repeatAt && (!limit || *connection.repeatAt < *limit))
        limit = connection.repeatAt;
    int timeout = -1;
    if (limit) {
        auto const left = *limit - std::chrono::steady_clock::now();
        // Rounded up, since 0.4 ms rounded down would give 0 and the loop would spin until the
        // time came. Times already past become 0, and the upper bound of a day keeps the value
        // within an int.
        auto const ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
        timeout = int(std::clamp<long long>(ms, 0, 24 * 60 * 60 * 1000));
    }
    // If there is no wake pipe its descriptor is -1, which poll() skips, leaving revents at 0.
    std::vector<pollfd> fds{{wl_display_get_fd(display), POLLIN, 0}, {m_wake.readEnd(), POLLIN, 0}};
    for (auto const& read : connection.reads)
        fds.push_back({read->fd, POLLIN, 0});
    // With no time left there is no poll, and a wake-up in the pipe stays there for the next wait.
    if (timeout != 0) {
        while (poll(fds.data(), nfds_t(fds.size()), timeout) < 0 && errno == EINTR) {
        }
    }
    if (fds[1].revents & POLLIN)
        m_wake.drain();
    // Ends the preparation made above without reading; whatever arrived stays in the socket for
    // pollEvents.
    wl_display_cancel_read(display);
}

void* Backend::openGlProcAddress(char const* name)
{
    // Null until the first OpenGL window has been asked for, as create() makes the EglDisplay only
    // then.
    return connection.egl ? reinterpret_cast<void*>(eglGetProcAddress(name)) : nullptr;
}

void Backend::flush()
{
    wl_display_flush(connection.display);
}

} // namespace Tavo::wayland
