/*
 * Moves text between a window and the X selections in both directions. Pastes wait in a queue of
 * which the front one is with an owner: convertFront() sends it, handleNotify() or giveUpStalled()
 * ends it through finishFront(), and convertFront() then takes up the next. For serving, setText()
 * keeps the text and an ownership flag per selection, handleRequest() replies from them and
 * handleClear() drops the flag.
 */
#include "platform/x11/SelectionClipboard.h"

#include "foundation/Unicode.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <cstring>

namespace Tavo::x11 {

namespace {

constexpr auto c_giveUpAfter = std::chrono::seconds(2);

// A Latin-1 byte is its own code point, so byte 0xE9 becomes U+00E9, two bytes in UTF-8. The data
// must stay unsigned: a negative char would turn into a huge code point.
std::string latin1ToUtf8(unsigned char const* data, std::size_t length)
{
    std::string out;
    for (std::size_t i = 0; i < length; ++i)
        unicode::appendUtf8(out, char32_t(data[i]));
    return out;
}

// Lossy above U+00FF: U+00E9 becomes the single byte 0xE9, while U+20AC becomes a question mark.
std::string utf8ToLatin1(String const& text)
{
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        char32_t const c = unicode::decodeUtf8(text.data(), text.size(), pos);
        out.push_back(c <= 0xFF ? char(c) : '?');
    }
    return out;
}

} // namespace

// The event time is kept as a reference, so the caller's variable must outlive this object; each
// claim or request reads its value at that moment.
SelectionClipboard::SelectionClipboard(Connection& connection, ::Window window, Time const& lastEventTime)
    : m_connection(connection), m_window(window), m_lastEventTime(lastEventTime)
{
    char* names[] = {const_cast<char*>("CLIPBOARD"), const_cast<char*>("TARGETS"), const_cast<char*>("TEXT"),
        const_cast<char*>("TAVO_SELECTION")};
    Atom atoms[4] = {};
    XInternAtoms(connection.display, names, 4, False, atoms);
    m_clipboard = atoms[0];
    m_targets = atoms[1];
    m_text = atoms[2];
    m_transfer = atoms[3];
}

Atom SelectionClipboard::selectionAtom(ClipboardKind kind) const
{
    return kind == ClipboardKind::Selection ? XA_PRIMARY : m_clipboard;
}

void SelectionClipboard::setText(ClipboardKind kind, String const& text)
{
    int const i = slot(kind);
    m_owned[i] = text;
    XSetSelectionOwner(m_connection.display, selectionAtom(kind), m_window, m_lastEventTime);
    // Read back because the server silently ignores a claim whose time is older than the current
    // owner's.
    m_owns[i] = XGetSelectionOwner(m_connection.display, selectionAtom(kind)) == m_window;
}

void SelectionClipboard::requestText(ClipboardKind kind, TextHandler done)
{
    if (!done)
        return;
    if (m_owns[slot(kind)]) {
        done(m_owned[slot(kind)]);
        return;
    }
    // An owner that never answered is given up on, so pastes do not queue forever
    // (the event loop does it too, when no paste comes).
    auto const now = std::chrono::steady_clock::now();
    m_pending.push_back({kind, std::move(done), m_connection.atoms.utf8String, now});
    // A queue of one means nothing was on its way, so this request goes out now. Otherwise it
    // waits its turn, unless the front one has already used up its time.
    if (m_pending.size() == 1)
        convertFront();
    else
        giveUpStalled(now);
}

std::optional<std::chrono::steady_clock::time_point> SelectionClipboard::deadline() const
{
    if (m_pending.empty())
        return std::nullopt;
    return m_pending.front().started + c_giveUpAfter;
}

// With a front request started at 10.0 s, a call at 11.9 s does nothing and one at 12.0 s ends it
// with empty text.
void SelectionClipboard::giveUpStalled(std::chrono::steady_clock::time_point now)
{
    if (m_pending.empty() || now < m_pending.front().started + c_giveUpAfter)
        return;
    finishFront("");
    convertFront();
}

void SelectionClipboard::convertFront()
{
    while (!m_pending.empty()) {
        Pending& front = m_pending.front();
        // The time runs from the moment a request's turn comes, so waiting behind others does not
        // count against it.
        front.started = std::chrono::steady_clock::now();
        // The window may have become the owner while this request was queued.
        if (m_owns[slot(front.kind)]) {
            finishFront(m_owned[slot(front.kind)]);
            continue;
        }
        if (XGetSelectionOwner(m_connection.display, selectionAtom(front.kind)) == None) {
            finishFront("");
            continue;
        }
        XConvertSelection(m_connection.display, selectionAtom(front.kind), front.target, m_transfer, m_window,
            m_lastEventTime);
        XFlush(m_connection.display);
        return;
    }
}

void SelectionClipboard::finishFront(String const& text)
{
    // Taken off first: the handler may paste again.
    TextHandler done = std::move(m_pending.front().done);
    m_pending.pop_front();
    done(text);
}

void SelectionClipboard::handleNotify(XSelectionEvent const& notify)
{
    if (m_pending.empty() || notify.requestor != m_window)
        return;
    Pending& front = m_pending.front();
    if (notify.selection != selectionAtom(front.kind))
        return;
    // None is the owner's refusal. The start time is left alone on the second try, so both formats
    // together share the two seconds.
    if (notify.property == None) {
        // No UTF-8 on offer: plain Latin-1 is the one other format every owner has.
        if (front.target == m_connection.atoms.utf8String) {
            front.target = XA_STRING;
            XConvertSelection(m_connection.display, notify.selection, XA_STRING, m_transfer, m_window,
                m_lastEventTime);
            XFlush(m_connection.display);
            return;
        }
        finishFront("");
        convertFront();
        return;
    }

    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    String text;
    // The length is in 4-byte units, large enough to take the whole property in one call. True
    // deletes the property once it is read to the end, leaving it free for the next answer.
    if (XGetWindowProperty(m_connection.display, m_window, notify.property, 0, 0x7FFFFFFF / 4, True,
            AnyPropertyType, &type, &format, &count, &after, &data)
            == Success
        && data && format == 8) {
        if (type == XA_STRING)
            text = latin1ToUtf8(data, count);
        else if (type == m_connection.atoms.utf8String || type == m_text)
            text = String(std::string(reinterpret_cast<char const*>(data), count));
        // Anything else (INCR among them) reads as empty.
    }
    if (data)
        XFree(data);
    finishFront(text);
    convertFront();
}

// The text itself stays in m_owned, but requestText() and answer() look at the flag first, so it
// is no longer handed out.
void SelectionClipboard::handleClear(XSelectionClearEvent const& clear)
{
    if (clear.selection == m_clipboard)
        m_owns[0] = false;
    else if (clear.selection == XA_PRIMARY)
        m_owns[1] = false;
}

bool SelectionClipboard::answer(XSelectionRequestEvent const& request, Atom property)
{
    int i = -1;
    if (request.selection == m_clipboard)
        i = 0;
    else if (request.selection == XA_PRIMARY)
        i = 1;
    if (i < 0 || !m_owns[i])
        return false;
    Display* const display = m_connection.display;
    if (request.target == m_targets) {
        // Xlib takes format 32 data as an array of longs, which is what Atom is, so the array can
        // be passed as it stands.
        Atom const targets[] = {m_targets, m_connection.atoms.utf8String, m_text, XA_STRING};
        XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
            reinterpret_cast<unsigned char const*>(targets), 4);
        return true;
    }
    std::string data;
    Atom type = None;
    // TEXT leaves the encoding to the owner; the type set on the property tells the requestor it
    // got UTF-8.
    if (request.target == m_connection.atoms.utf8String || request.target == m_text) {
        data = m_owned[i];
        type = m_connection.atoms.utf8String;
    } else if (request.target == XA_STRING) {
        data = utf8ToLatin1(m_owned[i]);
        type = XA_STRING;
    } else {
        return false;
    }
    // One request must carry it all: larger text would need INCR.
    long const limit = std::max(XExtendedMaxRequestSize(display), XMaxRequestSize(display)) * 4 - 256;
    if (long(data.size()) > limit)
        return false;
    XChangeProperty(display, request.requestor, property, type, 8, PropModeReplace,
        reinterpret_cast<unsigned char const*>(data.data()), int(data.size()));
    return true;
}

void SelectionClipboard::handleRequest(XSelectionRequestEvent const& request)
{
    // Old clients name no property: the target doubles as one.
    Atom const property = request.property != None ? request.property : request.target;
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = request.display;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    // The property is written before the notify goes out, since the requestor reads it on that
    // event. A refusal is sent too, with None, so the requestor is not left waiting.
    reply.property = answer(request, property) ? property : None;
    XSendEvent(m_connection.display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    XFlush(m_connection.display);
}

// With the queue empty, deadline() reports nothing and an answer that still arrives is ignored.
void SelectionClipboard::cancel()
{
    m_pending.clear();
}

} // namespace Tavo::x11
