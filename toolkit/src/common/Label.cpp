#include "common/Label.h"

#include "common/Caption.h"

namespace Tavo {

Label::Label(Widget* parent, AbstractProperty<String>& property)
    : AbstractValueWidget<String>(parent, property), m_textProperty(&property)
{
    m_flags.setValue(FillBackground); // the dispatcher fills the background before paintEvent
    m_disabled.setValue(false);       // nobody listens: no repaint
    connectBound(this, &Label::textChanged);
}

// The property is made first so that the bound constructor can take it; the label
// owns it from then on (it goes before the bindings are disarmed, which only touch
// the delegates).
Label::Label(Widget* parent, String text) : Label(parent, *new Property<String>(std::move(text)))
{
    m_ownText.reset(static_cast<Property<String>*>(m_textProperty));
    m_textAlignment = VerticalAlignment::Centre;
}

Label::~Label() = default;

void Label::setTextAlignment(VerticalAlignment alignment)
{
    m_textAlignment = alignment;
    repaint();
}

void Label::sizeOptions(SizeOptions& options)
{
    int const a = look::captionExtents(*this, m_textProperty->get()).width;
    // A caption 40 pixels wide gives 44 x 20, preferred 84 x 32, at most 124 x 48.
    options = {a + 4, 20, 2 * a + 4, 32, 3 * a + 4, 48};
}

void Label::paintEvent(PaintEvent&)
{
    Painter painter(this);
    painter.setPen(m_disabled.get() ? look::c_disabledCaptionText : look::c_captionText);
    look::setCaptionFont(painter);
    String const& text = m_textProperty->get();
    int y = 1;
    if (m_textAlignment == VerticalAlignment::Centre || m_textAlignment == VerticalAlignment::Bottom) {
        int const textHeight = painter.textExtents(text.c_str()).height;
        y = m_textAlignment == VerticalAlignment::Centre ? (height() - textHeight) / 2 : height() - textHeight - 1;
    }
    painter.drawText(1, y, text);
}

} // namespace Tavo
