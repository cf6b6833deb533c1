#pragma once
// SelectionClipboard: a window's clipboard through the X selections. Copying takes
// ownership of CLIPBOARD (or PRIMARY for the selected text) and serves the text to
// whoever asks while the window owns it, as UTF8_STRING, STRING (Latin-1) or the
// TARGETS list; pasting asks the owner for UTF8_STRING (STRING when it offers no
// UTF-8) and hands the text over when the answer arrives. Text this window owns is
// answered at once, without a round trip.
//
// Not supported: incremental (INCR) transfers, in either direction - text larger than
// one request is refused when asked for and reads as empty when offered that way -
// and MULTIPLE requests. An owner that does not answer within two seconds is given up
// on: that paste gets the empty text and the next one waiting is asked for at once,
// so a stalled owner costs each paste at most those two seconds.

#include "platform/x11/Connection.h"
#include "widgets/Clipboard.h"

#include <X11/Xlib.h>

#include <chrono>
#include <deque>
#include <optional>

namespace Tavo::x11 {

class SelectionClipboard final : public Clipboard
{
public:
    // `lastEventTime` is the server time of the window's latest input event: the time
    // ownership is taken and requests are made at.
    SelectionClipboard(Connection& connection, ::Window window, Time const& lastEventTime);

    void setText(ClipboardKind kind, String const& text) override;
    void requestText(ClipboardKind kind, TextHandler done) override;

    // The window's selection events.
    void handleRequest(XSelectionRequestEvent const& request);
    void handleClear(XSelectionClearEvent const& clear);
    void handleNotify(XSelectionEvent const& notify);

    // The window is going: requests still waiting are dropped, their handlers never
    // called (what would receive the text may be half destroyed).
    void cancel();

    // When the request on its way is given up on, if one is; the event loop wakes
    // then and calls giveUpStalled.
    std::optional<std::chrono::steady_clock::time_point> deadline() const;
    // Gives up on the request on its way if its time is over at `now`, then asks for
    // the next one waiting.
    void giveUpStalled(std::chrono::steady_clock::time_point now);

private:
    struct Pending
    {
        ClipboardKind kind;
        TextHandler done;
        Atom target;
        std::chrono::steady_clock::time_point started;
    };

    Atom selectionAtom(ClipboardKind kind) const;
    int slot(ClipboardKind kind) const { return kind == ClipboardKind::Selection ? 1 : 0; }
    void convertFront();
    void finishFront(String const& text);
    // The text of a request's answer in the format asked for; false when refused.
    bool answer(XSelectionRequestEvent const& request, Atom property);

    Connection& m_connection;
    ::Window m_window;
    Time const& m_lastEventTime;
    Atom m_clipboard;
    Atom m_targets;
    Atom m_text;
    Atom m_transfer; // the property answers are put in
    String m_owned[2];
    bool m_owns[2] = {false, false};
    std::deque<Pending> m_pending; // the front one is on its way
};

} // namespace Tavo::x11
