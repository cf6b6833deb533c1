/*
 * Turns a widget's flags into a VisualState, the index into the header's colour tables, and sets
 * up the caption font, text field background and face gradient that widgets share.
 */
#include "common/Look.h"

#include "common/Placeholders.h"

namespace Tavo {

bool c_useRetina = false;

namespace look {

void setCaptionFont(Painter& painter)
{
    painter.setFontFamily(s_defaultFontFamily);
    painter.setFontSize(c_captionFontSize);
}

bool useDoubleResolution(Painter const& painter)
{
    return c_useRetina || painter.scale() >= 2.0f;
}

VisualState controlState(bool disabled, bool inside, bool down, bool highlighted)
{
    // Tested first, so a disabled control shows neither hover nor a press still held.
    if (disabled)
        return StateDisabled;
    if (inside)
        return down ? StatePressed : StateHovered;
    if (down)
        return StateHovered;
    return highlighted ? StateHighlighted : StateNormal;
}

VisualState fieldState(bool disabled, bool inside, bool focused)
{
    if (disabled)
        return StateDisabled;
    return inside || focused ? StateHighlighted : StateNormal;
}

void paintTextField(Painter& painter, int width, int height, VisualState state)
{
    painter.setBrush(edgeCols[state]);
    painter.drawRectangle(0, 0, width, height, false);
    // Painted over the edge colour, leaving one pixel of it: a 100 x 20 field gets 98 x 18 of
    // white.
    painter.setBrush(c_textField);
    painter.drawRectangle(1, 1, width - 2, height - 2, false);
}

Gradient faceGradient(unsigned upper, unsigned lower, int height)
{
    Gradient g;
    g.type = GT_VERTICAL;
    g.stops = {GradientStop{upper, 0.0f}, GradientStop{lower, 1.0f}};
    g.originX = 0;
    g.centerX = 1;
    g.startY = 0;
    g.radius = 1;
    // The last pixel row: a height of 20 runs from 0 to 19.
    g.endY = height - 1;
    return g;
}

} // namespace look

} // namespace Tavo
