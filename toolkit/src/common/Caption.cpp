#include "common/Caption.h"

#include "widgets/Widget.h"

namespace Tavo::look {

TextExtents captionExtents(Widget& widget, String const& text)
{
    Painter painter(&widget);
    setCaptionFont(painter);
    return painter.textExtents(text.c_str());
}

void relayoutForText(Widget& widget)
{
    Widget* top = &widget;
    while (Widget* up = top->parentWidget())
        top = up;
    if (!top->host())
        return;
    // No repaint of its own: the widget's binding asks for one where the text shows
    // at once, and every paint event repaints the whole tree anyway.
    top->updateLayout();
}

void drawMarkCaption(Painter& painter, String const& text, VisualState state, bool focusMark)
{
    painter.setPen(textCols[state]);
    setCaptionFont(painter);
    painter.drawText(18, 2, text);
    if (focusMark) {
        TextExtents const extents = painter.textExtents(text.c_str());
        painter.drawFocusRectangle(18, 2, extents.width + 1, extents.height);
    }
}

} // namespace Tavo::look
