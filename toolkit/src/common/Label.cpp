/*
 * Shows a bound string as a caption. Setting the property reaches textChanged, which asks for a
 * new layout, and sizeOptions measures the text as it stands when called.
 */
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
    painter.drawText(1, 1, m_textProperty->get());
}

} // namespace Tavo
