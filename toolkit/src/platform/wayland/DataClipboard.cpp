/*
 * Puts text on the Wayland clipboard and the primary selection and takes text from them, with one
 * slot of state for each. Incoming offers pass through offered(), then offerType() for every type
 * named, then selection(), which makes one current and drops the leftovers; requestText() reads
 * from the current one through a pipe. Outgoing text stays in m_owned while its source lives:
 * setText() creates the source, sendText() serves readers, cancelled() ends it. Where a slot has
 * no device, both public calls go to memoryClipboard() instead.
 */
#include "platform/wayland/DataClipboard.h"

#include "primary-selection-unstable-v1-client.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace Tavo::wayland {

namespace {

// These values index m_selection, m_source and m_owned. The destructor's loop and the sweep in
// selection() use 0 and 1 directly, so they depend on these numbers too.
constexpr int ClipboardSlot = 0;
constexpr int SelectionSlot = 1;

// The types offered, the first the one every client knows.
char const* const textTypes[] = {"text/plain;charset=utf-8", "UTF8_STRING", "text/plain", "TEXT", "STRING"};

DataClipboard* self(void* data)
{
    return static_cast<DataClipboard*>(data);
}

wl_data_offer_listener const offerListener = {
    [](void* data, wl_data_offer* offer, char const* type) { self(data)->offerType(offer, type); },
    nullptr, // source_actions
    nullptr, // action
};

wl_data_device_listener const deviceListener = {
    [](void* data, wl_data_device*, wl_data_offer* offer) {
        // The listener has to be attached inside this event, because the type events of the new
        // offer follow at once. offered() records the offer before they arrive, since offerType()
        // ignores an offer it cannot find.
        wl_data_offer_add_listener(offer, &offerListener, data);
        self(data)->offered(offer, false);
    },
    // Drag and drop is not taken: the offer of a drag goes when it leaves.
    [](void*, wl_data_device*, std::uint32_t, wl_surface*, wl_fixed_t, wl_fixed_t, wl_data_offer*) {},
    [](void*, wl_data_device*) {},
    [](void*, wl_data_device*, std::uint32_t, wl_fixed_t, wl_fixed_t) {},
    [](void*, wl_data_device*) {},
    [](void* data, wl_data_device*, wl_data_offer* offer) { self(data)->selection(ClipboardSlot, offer); },
};

wl_data_source_listener const sourceListener = {
    [](void*, wl_data_source*, char const*) {},
    [](void* data, wl_data_source*, char const* type, std::int32_t fd) { self(data)->sendText(ClipboardSlot, type, fd); },
    [](void* data, wl_data_source* source) { self(data)->cancelled(ClipboardSlot, source); },
    nullptr,
    nullptr,
    nullptr,
};

zwp_primary_selection_offer_v1_listener const primaryOfferListener = {
    [](void* data, zwp_primary_selection_offer_v1* offer, char const* type) { self(data)->offerType(offer, type); },
};

zwp_primary_selection_device_v1_listener const primaryDeviceListener = {
    [](void* data, zwp_primary_selection_device_v1*, zwp_primary_selection_offer_v1* offer) {
        zwp_primary_selection_offer_v1_add_listener(offer, &primaryOfferListener, data);
        self(data)->offered(offer, true);
    },
    [](void* data, zwp_primary_selection_device_v1*, zwp_primary_selection_offer_v1* offer) {
        self(data)->selection(SelectionSlot, offer);
    },
};

zwp_primary_selection_source_v1_listener const primarySourceListener = {
    [](void* data, zwp_primary_selection_source_v1*, char const* type, std::int32_t fd) {
        self(data)->sendText(SelectionSlot, type, fd);
    },
    [](void* data, zwp_primary_selection_source_v1* source) { self(data)->cancelled(SelectionSlot, source); },
};

int slotOf(ClipboardKind kind)
{
    return kind == ClipboardKind::Selection ? SelectionSlot : ClipboardSlot;
}

// Writes all of `text` to `fd` and closes it. A reader that went away ends the
// transfer (the write fails instead of raising SIGPIPE).
void writeAll(int fd, std::string const& text)
{
    // The SIGPIPE setting belongs to the whole process, so the previous one is kept and put back
    // once the write ends.
    struct sigaction ignore{}, previous{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &previous);
    // Blocking: a reader that stops reading mid-way holds the program, as a slow
    // reader of a pipe does anywhere.
    int const flags = fcntl(fd, F_GETFL);
    // On a non-blocking pipe a full buffer would fail with EAGAIN, which the loop below takes as
    // the end, and the reader would get cut-off text.
    if (flags >= 0)
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    std::size_t done = 0;
    while (done < text.size()) {
        // A write may take only part of the text: if 4096 of 10000 bytes go through, done becomes
        // 4096 and the next call offers the remaining 5904.
        ssize_t const n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += std::size_t(n);
    }
    sigaction(SIGPIPE, &previous, nullptr);
    // Closing is what tells the reader that the text is complete.
    close(fd);
}

} // namespace

// The order of preference is that of the list here, not of the offer: {"text/plain",
// "UTF8_STRING"} gives "UTF8_STRING". An offer with only "text/plain", "TEXT" or "STRING" gives an
// empty result, as those names do not promise UTF-8. The comparison is exact, hence the two
// spellings of the charset.
std::string chooseTextType(std::vector<std::string> const& types)
{
    for (char const* wanted : {"text/plain;charset=utf-8", "UTF8_STRING", "text/plain;charset=UTF-8"}) {
        if (std::find(types.begin(), types.end(), wanted) != types.end())
            return wanted;
    }
    return {};
}

// The globals and the seat must be bound before this runs, since the devices are made only here.
// The listeners keep `this` as their data, so the object has to stay at its address while the
// devices live.
DataClipboard::DataClipboard(Connection& connection) : m_connection(connection)
{
    if (connection.dataDeviceManager && connection.seat) {
        m_device = wl_data_device_manager_get_data_device(connection.dataDeviceManager, connection.seat);
        wl_data_device_add_listener(m_device, &deviceListener, this);
    }
    if (connection.primarySelectionManager && connection.seat) {
        m_primaryDevice
            = zwp_primary_selection_device_manager_v1_get_device(connection.primarySelectionManager, connection.seat);
        zwp_primary_selection_device_v1_add_listener(m_primaryDevice, &primaryDeviceListener, this);
    }
}

DataClipboard::~DataClipboard()
{
    for (int slot = 0; slot < 2; ++slot) {
        cancelled(slot, m_source[slot]);
        destroyOffer(m_selection[slot]);
    }
    // destroyOffer() removes the entry it is given, so the list shrinks each round and the loop
    // ends.
    while (!m_offers.empty())
        destroyOffer(m_offers.back().offer);
    if (m_primaryDevice)
        zwp_primary_selection_device_v1_destroy(m_primaryDevice);
    if (m_device)
        wl_data_device_destroy(m_device);
}

DataClipboard::Offer* DataClipboard::find(void* offer)
{
    for (Offer& o : m_offers) {
        if (o.offer == offer)
            return &o;
    }
    return nullptr;
}

void DataClipboard::forget(void* offer)
{
    m_offers.erase(std::remove_if(m_offers.begin(), m_offers.end(), [&](Offer const& o) { return o.offer == offer; }),
        m_offers.end());
}

// Null and already destroyed offers do nothing, because only offers still listed in m_offers are
// destroyed. That lets callers pass a slot's pointer without checking it.
void DataClipboard::destroyOffer(void* offer)
{
    Offer const* const o = offer ? find(offer) : nullptr;
    if (!o)
        return;
    // Copied before forget(), which erases the entry that o points to.
    bool const primary = o->primary;
    forget(offer);
    if (primary)
        zwp_primary_selection_offer_v1_destroy(static_cast<zwp_primary_selection_offer_v1*>(offer));
    else
        wl_data_offer_destroy(static_cast<wl_data_offer*>(offer));
}

void DataClipboard::offered(void* offer, bool primary)
{
    m_offers.push_back({offer, primary, {}});
}

void DataClipboard::offerType(void* offer, char const* type)
{
    if (Offer* const o = find(offer))
        o->types.emplace_back(type);
}

void DataClipboard::selection(int slot, void* offer)
{
    if (m_selection[slot] != offer)
        destroyOffer(m_selection[slot]);
    // Stored before the sweep, which would otherwise count the new offer as a leftover. A null
    // offer means the selection is now empty.
    m_selection[slot] = offer;
    // Offers of drags that never became the selection are not needed any more.
    std::vector<void*> stale;
    // Collected first and destroyed afterwards, as destroyOffer() erases from m_offers and would
    // upset this loop. With A and B in the slots and A, C, B listed, only C goes.
    for (Offer const& o : m_offers) {
        if (o.offer != m_selection[0] && o.offer != m_selection[1])
            stale.push_back(o.offer);
    }
    for (void* o : stale)
        destroyOffer(o);
}

void DataClipboard::setText(ClipboardKind kind, String const& text)
{
    int const slot = slotOf(kind);
    if (slot == SelectionSlot && !m_primaryDevice) {
        memoryClipboard().setText(kind, text);
        return;
    }
    if (slot == ClipboardSlot && !m_device) {
        memoryClipboard().setText(kind, text);
        return;
    }
    // This has to come before m_owned is assigned: cancelled() clears the slot's text along with
    // the old source.
    cancelled(slot, m_source[slot]);
    m_owned[slot] = text;
    if (slot == ClipboardSlot) {
        wl_data_source* const source = wl_data_device_manager_create_data_source(m_connection.dataDeviceManager);
        wl_data_source_add_listener(source, &sourceListener, this);
        for (char const* type : textTypes)
            wl_data_source_offer(source, type);
        wl_data_device_set_selection(m_device, source, m_connection.inputSerial);
        m_source[slot] = source;
    } else {
        zwp_primary_selection_source_v1* const source
            = zwp_primary_selection_device_manager_v1_create_source(m_connection.primarySelectionManager);
        zwp_primary_selection_source_v1_add_listener(source, &primarySourceListener, this);
        for (char const* type : textTypes)
            zwp_primary_selection_source_v1_offer(source, type);
        zwp_primary_selection_device_v1_set_selection(m_primaryDevice, source, m_connection.inputSerial);
        m_source[slot] = source;
    }
    // Sends the requests now instead of leaving them in the buffer until the loop next flushes.
    wl_display_flush(m_connection.display);
}

void DataClipboard::requestText(ClipboardKind kind, TextHandler done)
{
    int const slot = slotOf(kind);
    if ((slot == SelectionSlot && !m_primaryDevice) || (slot == ClipboardSlot && !m_device)) {
        memoryClipboard().requestText(kind, std::move(done));
        return;
    }
    // The program's own text skips the pipe. Otherwise writeAll() could block on a full pipe that
    // this same loop is meant to empty.
    if (m_source[slot]) {
        done(String(m_owned[slot].c_str()));
        return;
    }
    Offer* const offer = find(m_selection[slot]);
    std::string const type = offer ? chooseTextType(offer->types) : std::string();
    int fds[2];
    // The pipe is made only once a type is found, so this early return leaves no descriptor open.
    // The handler is still called, with empty text.
    if (type.empty() || pipe2(fds, O_CLOEXEC) != 0) {
        done(String());
        return;
    }
    if (slot == SelectionSlot)
        zwp_primary_selection_offer_v1_receive(
            static_cast<zwp_primary_selection_offer_v1*>(offer->offer), type.c_str(), fds[1]);
    else
        wl_data_offer_receive(static_cast<wl_data_offer*>(offer->offer), type.c_str(), fds[1]);
    // libwayland duplicates a descriptor when it queues the request, so this copy can go before
    // the flush. If it stayed open, the read end would never see the end of the transfer.
    close(fds[1]);
    wl_display_flush(m_connection.display);
    readTransfer(m_connection, fds[0], [done = std::move(done)](std::string const& text) { done(String(text.c_str())); });
}

void DataClipboard::sendText(int slot, char const* type, int fd)
{
    bool known = false;
    for (char const* t : textTypes)
        known = known || std::strcmp(t, type) == 0;
    // A type that was not offered gets its pipe closed unwritten, so the asker sees an empty
    // transfer instead of waiting.
    if (known)
        writeAll(fd, m_owned[slot]);
    else
        close(fd);
}

void DataClipboard::cancelled(int slot, void* source)
{
    // The destructor and setText() pass null when the slot has no source. A source that is no
    // longer the slot's current one must not clear the newer text.
    if (!source || source != m_source[slot])
        return;
    if (slot == SelectionSlot)
        zwp_primary_selection_source_v1_destroy(static_cast<zwp_primary_selection_source_v1*>(source));
    else
        wl_data_source_destroy(static_cast<wl_data_source*>(source));
    m_source[slot] = nullptr;
    m_owned[slot].clear();
}

} // namespace Tavo::wayland
