#pragma once
// DataClipboard: the seat's clipboard through wl_data_device. Copying offers the text
// as UTF-8 under the usual text types and serves it to whoever asks while it is the
// selection; pasting takes the selection's UTF-8 text through a pipe the loop reads
// (widgets/Clipboard.h: the handler is called once the text is there). Text this
// program offers is answered at once. The selected text (middle-button paste) is
// the compositor's primary selection where it offers
// zwp_primary_selection_device_manager_v1, else the process's own.

#include "platform/wayland/Connection.h"
#include "widgets/Clipboard.h"

#include <string>
#include <vector>

struct zwp_primary_selection_device_v1;
struct zwp_primary_selection_source_v1;
struct zwp_primary_selection_offer_v1;

namespace Tavo::wayland {

class DataClipboard final : public Clipboard
{
public:
    explicit DataClipboard(Connection& connection);
    ~DataClipboard() override;

    void setText(ClipboardKind kind, String const& text) override;
    void requestText(ClipboardKind kind, TextHandler done) override;

    // --- protocol events ------------------------------------------------------------
    struct Offer
    {
        void* offer; // wl_data_offer, or zwp_primary_selection_offer_v1 when primary
        bool primary;
        std::vector<std::string> types;
    };
    void offered(void* offer, bool primary);
    void offerType(void* offer, char const* type);
    void selection(int slot, void* offer);
    void sendText(int slot, char const* type, int fd);
    void cancelled(int slot, void* source);

private:
    Offer* find(void* offer);
    void forget(void* offer);
    void destroyOffer(void* offer);

    Connection& m_connection;
    wl_data_device* m_device = nullptr;
    zwp_primary_selection_device_v1* m_primaryDevice = nullptr;
    std::vector<Offer> m_offers;
    void* m_selection[2] = {nullptr, nullptr}; // the offers of the two selections
    void* m_source[2] = {nullptr, nullptr};    // what this program offers
    std::string m_owned[2];
};

// The type the text of an offer with `types` is best taken as; empty for none.
std::string chooseTextType(std::vector<std::string> const& types);

} // namespace Tavo::wayland
