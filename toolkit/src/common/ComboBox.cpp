#include "common/ComboBox.h"

#include "common/Images.h"
#include "common/ListView.h"
#include "common/Look.h"
#include "widgets/KeyCodes.h"

#include <algorithm>

namespace Tavo {

namespace {

constexpr int c_rowHeight = 20; // of the popup's list view
constexpr int c_popupExtraWidth = 40;

} // namespace

ComboBox::ComboBox(Widget* parent, AbstractProperty<int>& property)
    : AbstractValueWidget<int>(parent, property), m_itemList(property)
{
    // A new combo box selects the first item, notifying the property.
    property.setValue(0);
    // Empty text, enabled, not the default, no focus.
    m_itemList.m_selectedText.setValue("");
    m_disabled.setValue(false);
    m_default.setValue(false);
    m_focus.setValue(false);
    // Every state repaints when it changes.
    m_itemList.m_selectedText.connect(this, &ComboBox::refresh2);
    m_disabled.connect(this, &ComboBox::refresh2);
    m_default.connect(this, &ComboBox::refresh2);
    m_focus.connect(this, &ComboBox::refresh2);
    m_itemList.m_chosen.connect(this, &ComboBox::listChanged);
}

void ComboBox::addItem(String text)
{
    int const index = m_property->get();
    std::vector<String>& items = m_itemList.m_items;
    items.push_back(std::move(text));
    if (0 <= index && index < int(items.size()))
        m_itemList.m_selectedText.setValue(items[std::size_t(index)]);
}

void ComboBox::refresh2()
{
    repaint();
}

void ComboBox::listChanged()
{
    // The list view that chose is still handling its event: delete its holder later.
    if (m_popup)
        m_popup->delayDelete();
    m_popup = nullptr;
    m_popupOpen = false;
    repaint();
}

void ComboBox::sizeOptions(SizeOptions& options)
{
    int const n = int(m_itemList.m_selectedText.get().size());
    options = {8 * n, 24, 12 * n + 16, 24, c_noSizeLimit, 24};
}

// --- painting ----------------------------------------------------------------------

void ComboBox::paintEvent(PaintEvent&)
{
    int const w = width();
    int const h = height();
    String const& text = m_itemList.m_selectedText.get();

    // The visual state.
    bool const disabled = m_disabled.get();
    bool const focusMark = !disabled && m_focus.get();
    VisualState const state = look::controlState(disabled, m_inside, m_down, m_default.get() || m_focus.get());

    // Frame and face.
    Painter painter(this);
    painter.setBrush(look::edgeCols[state]);
    painter.drawRectangle(0, 0, w, h, false);
    painter.drawGradient(1, 1, look::faceGradient(look::bgA1Cols[state], look::bgB1Cols[state], h), w - 2, h - 2);

    // The selected text, centred vertically.
    painter.setPen(look::textCols[state]);
    look::setCaptionFont(painter);
    int const textHeight = painter.textExtents(text.c_str()).height;
    painter.drawText(4, (h - textHeight) / 2 + 2, text);

    // The arrow.
    int const arrowX = w - 14;
    if (look::useDoubleResolution(painter)) {
        auto pixels = expandBitmap(ComboBoxArrow);
        painter.drawPixelBuffer(arrowX, (h - 9) / 2, reinterpret_cast<unsigned char const*>(pixels.get()),
            ComboBoxArrow.width, ComboBoxArrow.height, 4);
    } else {
        painter.drawPixelBuffer(arrowX, (h - 3) / 2, g_comboBoxHandleImage.data(), g_comboBoxHandleImage.width,
            g_comboBoxHandleImage.height, 4);
    }

    // The focus mark.
    if (focusMark)
        painter.drawFocusRectangle(2, 2, w - 4, h - 4);
}

// --- input ---------------------------------------------------------------------------

void ComboBox::keyEvent(KeyEvent& e)
{
    if (e.released)
        return;
    // In 64 bits: a step from INT_MAX or INT_MIN (set by the application) must not
    // wrap around before the clamp.
    long long step = m_property->get();
    if (e.key == KeyCode::Up)
        --step;
    else if (e.key == KeyCode::Down)
        ++step;
    std::vector<String> const& items = m_itemList.m_items;
    int const index = int(std::max(0LL, std::min(step, static_cast<long long>(items.size()) - 1)));
    // Set even when unchanged: the property's delegates hear of every key press.
    m_property->setValue(index);
    if (!items.empty())
        m_itemList.m_selectedText.setValue(items[std::size_t(index)]);
    repaint();
}

void ComboBox::mouseEvent(MouseEvent& e)
{
    handleClick(*this, e, m_down, m_inside, m_disabled.get(), [this] { togglePopup(); });
}

void ComboBox::mouseEnterEvent(MouseEvent&)
{
    m_inside = true;
    repaint();
}

void ComboBox::mouseLeaveEvent(MouseEvent&)
{
    m_inside = false;
    repaint();
}

void ComboBox::childAdded(Object* child)
{
    if (m_openingPopup) {
        repaint();
        return;
    }
    Widget::childAdded(child);
}

void ComboBox::togglePopup()
{
    if (m_popupOpen) {
        m_popupOpen = false;
        // Nothing of the popup is handling this event (it went past the popup to
        // us), so it can go at once.
        delete m_popup;
        m_popup = nullptr;
        m_popupClosed.emit();
        return;
    }
    m_popupOpen = true;
    if (!m_popup)
        openPopup();
    m_popupOpened.emit();
}

// A holder below the combo box, 40 pixels wider, with one list view filling it. It is
// 20 pixels per item plus 3: the list's frame row above and below, and the row by
// which the list view's own view falls short of the holder's far edge.
void ComboBox::openPopup()
{
    int const w = width() + c_popupExtraWidth;
    int const h = c_rowHeight * int(m_itemList.m_items.size()) + 3;
    m_openingPopup = true;
    m_popup = new Widget(this, "Combo", LayoutPopup, -10, height(), w, h);
    m_openingPopup = false;
    m_popup->setOverlay(true);
    m_popup->m_margin.setValue(0);
    new ListView(m_popup, m_itemList);
    m_popup->setGeometry(0, height(), w, h);
}

} // namespace Tavo
