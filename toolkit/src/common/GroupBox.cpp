#include "common/GroupBox.h"

#include "common/Look.h"

namespace Tavo {

GroupBox::GroupBox(Widget* parent, AbstractProperty<String>& property)
    : AbstractValueWidget<String>(parent, property), m_titleProperty(&property), m_spacer(this)
{
    m_margin.setValue(15);
}

void GroupBox::paintEvent(PaintEvent&)
{
    String const& title = m_titleProperty->get();
    Painter painter(this);

    // The title.
    painter.setPen(0);
    look::setCaptionFont(painter);
    painter.drawText(15, 0, title);

    // The top edge runs through the middle of the title's line.
    TextExtents const extents = painter.textExtents(title.c_str());
    int const m = extents.height / 2;

    // The frame, leaving a gap for the title from x = 12 to x = tw + 17. Lines
    // leave out their end points.
    int const right = width() - 3;
    int const bottom = height() - 3;
    painter.setPen(look::c_groupFrame);
    painter.drawLine(3, m, 12, m);
    painter.drawLine(3, m, 3, bottom);
    painter.drawLine(3, bottom, right, bottom);
    painter.drawLine(right, m, right, bottom);
    painter.drawLine(extents.width + 18, m, right, m);
}

} // namespace Tavo
